// The link's threads hand the window's thread the work that changes what the
// window's views point into, and wait for it; a link that closes meanwhile
// must not leave a thread waiting for a window thread that waits for it.
#include <gtest/gtest.h>

#include <QObject>
#include <QThread>
#include <atomic>
#include <future>
#include <thread>

#include "musical_ui/controllers/Sources/gui_handoff.h"
#include "tests/support/qt/qt_event_loop.h"

namespace zarn::qt {
namespace {

TEST(GuiHandoff, WorkRunsOnTheWindowsThreadWhileTheHandingThreadWaits) {
    QObject window;
    GuiHandoff handoff(&window);
    std::atomic<bool> ranOnWindow{false};
    auto handed = std::async(std::launch::async, [&] {
        return handoff.Run([&] { ranOnWindow = QThread::currentThread() == window.thread(); });
    });
    ASSERT_TRUE(zarn::test::WaitUntil([&] {
        return handed.wait_for(std::chrono::milliseconds(0)) == std::future_status::ready;
    }));
    EXPECT_TRUE(handed.get());
    EXPECT_TRUE(ranOnWindow);
    // On the window's own thread it runs at once.
    bool ranHere = false;
    EXPECT_TRUE(handoff.Run([&] { ranHere = true; }));
    EXPECT_TRUE(ranHere);
}

TEST(GuiHandoff, ClosingReleasesAWaitingThreadAndTheWorkNeverRuns) {
    QObject window;
    GuiHandoff handoff(&window);
    std::atomic<bool> ran{false};
    std::atomic<bool> handing{false};
    auto handed = std::async(std::launch::async, [&] {
        handing = true;
        return handoff.Run([&] { ran = true; });
    });
    // The window's thread is busy elsewhere (its loop does not turn) while
    // the link closes: the thread that handed the work is let go.
    while (!handing) std::this_thread::yield();
    handoff.Close();
    EXPECT_FALSE(handed.get());
    // The work still queued for the window's thread is dropped.
    zarn::test::WaitUntil([] { return false; }, std::chrono::milliseconds(100));
    EXPECT_FALSE(ran);
    // Closed, nothing is handed; open again, it is.
    EXPECT_FALSE(std::async(std::launch::async, [&] { return handoff.Run([&] { ran = true; }); }).get());
    handoff.Open();
    auto again = std::async(std::launch::async, [&] { return handoff.Run([&] { ran = true; }); });
    ASSERT_TRUE(zarn::test::WaitUntil([&] {
        return again.wait_for(std::chrono::milliseconds(0)) == std::future_status::ready;
    }));
    EXPECT_TRUE(again.get());
    EXPECT_TRUE(ran);
}

}  // namespace
}  // namespace zarn::qt
