#pragma once
// Qt plumbing for the socket tests: one QCoreApplication for the program,
// bounded waits, and free loopback ports.
#include <QByteArray>
#include <QHostAddress>

#include <chrono>
#include <functional>

namespace zarn::osc::test {

// Creates the application object on first use.
void EnsureApplication();

// Runs the event loop until done() holds or the timeout passes; returns done().
bool WaitUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout = std::chrono::seconds(5));

// A UDP port on 127.0.0.1 that was free a moment ago.
quint16 FreeUdpPort();

// Sends one datagram from a socket bound to the given loopback address.
void SendFrom(const QHostAddress& from, const QByteArray& datagram, quint16 port);

}  // namespace zarn::osc::test
