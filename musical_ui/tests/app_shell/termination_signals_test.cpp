#include <gtest/gtest.h>

#include <signal.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <vector>

#include "musical_ui/Sources/termination_signals.h"

namespace zarn {
namespace {

TEST(TerminationSignals, EachSignalReachesTheEventLoopCounted) {
    CatchTerminationSignals();
    ::raise(SIGTERM);  // before the notifier exists: it waits in the pipe
    TerminationSignalNotifier notifier;
    std::vector<int> counts;
    QObject::connect(&notifier, &TerminationSignalNotifier::requested, [&counts](int count) { counts.push_back(count); });
    ::raise(SIGINT);
    QElapsedTimer timer;
    timer.start();
    while (counts.size() < 2 && timer.elapsed() < 5000) QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    EXPECT_EQ(counts, (std::vector<int>{1, 2}));
}

}  // namespace
}  // namespace zarn
