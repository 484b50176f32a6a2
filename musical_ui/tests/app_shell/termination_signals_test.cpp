#include <gtest/gtest.h>

#include <signal.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <vector>

#include "musical_ui/Sources/termination_signals.h"

namespace zarn {
namespace {

// Each close request reaches the event loop as the signal it was, in order:
// a hangup (a closed terminal) as well as Ctrl+C and `kill`.
TEST(TerminationSignals, EachSignalReachesTheEventLoopByItsNumber) {
    CatchTerminationSignals();
    ::raise(SIGTERM);  // before the notifier exists: it waits in the pipe
    TerminationSignalNotifier notifier;
    std::vector<int> numbers;
    QObject::connect(&notifier, &TerminationSignalNotifier::requested,
                     [&numbers](int signalNumber) { numbers.push_back(signalNumber); });
    ::raise(SIGINT);
    ::raise(SIGHUP);
    QElapsedTimer timer;
    timer.start();
    while (numbers.size() < 3 && timer.elapsed() < 5000) QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    EXPECT_EQ(numbers, (std::vector<int>{SIGTERM, SIGINT, SIGHUP}));
}

}  // namespace
}  // namespace zarn
