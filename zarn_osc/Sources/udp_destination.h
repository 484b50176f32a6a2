#pragma once
// Where an outgoing cue may go: a literal IPv4 or IPv6 address (a cue never
// starts a name lookup) and a port by the rule of the listening port. The
// destination window refuses anything else, and a stored destination that
// breaks the rule is never sent to.
#include <QHostAddress>
#include <QString>
#include <optional>

namespace zarn::osc {

// Why the text is no IPv4 or IPv6 address, or empty when it is one.
QString DestinationAddressProblem(const QString& text);
// The address the text names, when it names a usable one.
std::optional<QHostAddress> DestinationAddress(const QString& text);
// Why cues cannot be sent to this address and port, or empty when they can.
QString DestinationProblem(const QString& address, long long port);

}  // namespace zarn::osc
