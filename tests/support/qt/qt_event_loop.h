#pragma once
// Qt plumbing shared by the tests that need an event loop: queued signals,
// sockets and timers only run with an application object and a turning loop.
#include <chrono>
#include <functional>

namespace zarn::test {

// Creates the program's one QCoreApplication on first use.
void EnsureApplication();

// Processes events until done() holds or the timeout passes; returns done(),
// so a test fails instead of hanging when what it waits for never comes.
bool WaitUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout = std::chrono::seconds(10));

}  // namespace zarn::test
