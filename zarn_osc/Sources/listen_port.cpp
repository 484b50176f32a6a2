#include "zarn_osc/Sources/listen_port.h"

namespace zarn::osc {

QString ListenPortProblem(long long port) {
    if (port < kLowestListenPort || port > kHighestListenPort) {
        return QStringLiteral("The port must be between %1 and %2.").arg(kLowestListenPort).arg(kHighestListenPort);
    }
    return {};
}

namespace {

std::optional<long long> WholeNumber(const QString& text) {
    bool ok = false;
    const long long number = text.trimmed().toLongLong(&ok, 10);
    if (!ok) return std::nullopt;
    return number;
}

}  // namespace

QString ListenPortTextProblem(const QString& text) {
    const std::optional<long long> number = WholeNumber(text);
    if (!number) return QStringLiteral("The port must be a whole number.");
    return ListenPortProblem(*number);
}

std::optional<unsigned short> ListenPortFromText(const QString& text) {
    if (!ListenPortTextProblem(text).isEmpty()) return std::nullopt;
    return static_cast<unsigned short>(*WholeNumber(text));
}

}  // namespace zarn::osc
