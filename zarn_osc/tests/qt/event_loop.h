#pragma once
// Qt plumbing for the socket tests: one QCoreApplication for the program,
// bounded waits, and free loopback ports.
#include <QByteArray>
#include <QHostAddress>

#include "tests/support/qt/qt_event_loop.h"


namespace zarn::osc::test {

using zarn::test::EnsureApplication;
using zarn::test::WaitUntil;

// A UDP port on 127.0.0.1 that was free a moment ago.
quint16 FreeUdpPort();

// Sends one datagram from a socket bound to the given loopback address.
void SendFrom(const QHostAddress& from, const QByteArray& datagram, quint16 port);

}  // namespace zarn::osc::test
