#pragma once
// Which numbers and texts may be the OSC listening port: a UDP port is 16
// bits and 0 would open a random port no peer knows, so only 1-65535.
#include <QString>
#include <optional>

namespace zarn::osc {

inline constexpr int kLowestListenPort = 1;
inline constexpr int kHighestListenPort = 65535;

// Why `port` cannot be listened on, or empty when it can.
QString ListenPortProblem(long long port);
// Why the typed text is no listening port, or empty when it is one.
QString ListenPortTextProblem(const QString& text);
// The port the text names, when it names a usable one.
std::optional<unsigned short> ListenPortFromText(const QString& text);

}  // namespace zarn::osc
