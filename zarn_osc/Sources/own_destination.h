#pragma once
// Whether an outgoing cue's destination is this program itself. Decided
// when the cue goes out, from the address and port alone: a destination is
// never rewritten, so the same cue goes to the peer again once the listening
// port moves away from its port.
#include <QHostAddress>
#include <QList>
#include <optional>

namespace zarn::osc {

// True when `port` is this program's own listening port (`listeningPort`,
// empty while it does not listen) and `address` reaches this machine alone:
// loopback, the unspecified address (which the system delivers here), or an
// address one of this machine's interfaces holds (`machineAddresses`). A
// broadcast or multicast address reaches others too: it is not this program.
bool IsThisProgram(const QHostAddress& address, quint16 port, std::optional<quint16> listeningPort,
                   const QList<QHostAddress>& machineAddresses);

// The same with the addresses this machine's interfaces hold now.
bool IsThisProgram(const QHostAddress& address, quint16 port, std::optional<quint16> listeningPort);

}  // namespace zarn::osc
