#include "musical_ui/controllers/Sources/midi_source_failure.h"

#include <QRegularExpression>

namespace zarn::qt {

QString MidiSourceFailureReason(const std::exception& failure) {
    const QString what = QString::fromUtf8(failure.what()).trimmed();
    // The MIDI library's word for an index that is not among the sources now.
    if (what == QLatin1String("Invalid MIDI source.")) return QStringLiteral("It is no longer connected.");
    // "<platform call>: <code> <words>": the call and its number mean nothing
    // to the operator.
    static const QRegularExpression portError(QStringLiteral("^[A-Za-z_]+: -?\\d+ (.+)$"));
    const QRegularExpressionMatch match = portError.match(what);
    QString reason = match.hasMatch() ? match.captured(1).trimmed() : what;
    if (reason.isEmpty()) reason = QStringLiteral("The system gave no reason");
    reason[0] = reason[0].toUpper();
    if (!reason.endsWith(QLatin1Char('.'))) reason += QLatin1Char('.');
    return reason;
}

QString MidiSourceFailureText(const QString& source, const QString& reason) {
    return QStringLiteral("The MIDI source \"%1\" did not open. %2").arg(source, reason);
}

QString MidiSourceLeftOpenText(const std::optional<QString>& stillOpen) {
    if (stillOpen) return QStringLiteral("\"%1\" is still the MIDI source.").arg(*stillOpen);
    return QStringLiteral("No MIDI source is open, so MIDI commands and Learn do not work until one opens.");
}

}  // namespace zarn::qt
