// The active change log and its reader/writer lock.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <stdexcept>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "core/Sources/changelog/active_change_log.h"
#include "core/Sources/changelog/change_log_exceptions.h"
#include "core/tests/changelog_file/changelog_file_support.h"
#include "kit/exceptions.h"
#include "kit/path.h"
#include "tests/support/changelogs/active_change_log_scope.h"

namespace {

using namespace changelog_file_test;

// Exercises the process-wide change log and the lock that guards it. ActiveChangeLogShared holds
// the lock for reading and ActiveChangeLogExclusive for writing; built plainly they lock at once,
// built with std::defer_lock they start unlocked. The lock tests go straight to the mutex and need
// no log, while the last test installs one and reads and edits it through the holders. Log and
// mutex outlive a single test, so holders must be released by the end of each one, which their
// destructors do.
const char kNoLog[] =
    "Accessing Changelog but it is null. Ensure static libs are not used in this case so that shared objects are "
    "only allocated once.";

// Whether both holders' Get() throw the text: run in a fresh process, where
// no test has installed a log yet.
bool BothSidesRefuseGetWithoutLog() {
    // No exception counts as not refusing, and so does a runtime_error with another text.
    const auto refuses = [](const std::function<void()>& get) {
        try {
            get();
        } catch (const std::runtime_error& e) {
            return std::string(e.what()) == kNoLog;
        }
        return false;
    };
    // Neither holder takes the lock here; the missing log is reported all the same.
    ActiveChangeLogShared reader(std::defer_lock);
    ActiveChangeLogExclusive writer(std::defer_lock);
    return refuses([&] { reader.Get(); }) && refuses([&] { writer.Get(); });
}

TEST(ActiveChangeLogDeathTest, GetBeforeAnyLogThrows) {
    // In this style the child process runs the test program afresh for this one test. A plain fork
    // would inherit a log installed by an earlier test.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The child reports through its exit code, 0 when both holders refused. _Exit ends it without
    // running static destructors.
    EXPECT_EXIT(std::_Exit(BothSidesRefuseGetWithoutLog() ? 0 : 1), testing::ExitedWithCode(0), "");
}

// Polls a condition for up to thirty seconds: only a failing test waits that
// long, and a busy machine may take seconds to start the other thread.
bool Eventually(const std::function<bool()>& condition) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    // The condition is tested before the deadline, so one that already holds returns without
    // sleeping.
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

TEST(ActiveChangeLogLockTest, ReadersShareAndAWaitingWriterDoesNotHoldBackNewReaders) {
    kit::shared_mutex& mutex = CL::detail::ActiveChangeLogMutex();
    ActiveChangeLogShared first;
    ActiveChangeLogShared second;
    EXPECT_TRUE(first.owns_lock());
    EXPECT_TRUE(second.owns_lock());

    // Written by the writer thread and read by this one, hence atomic.
    std::atomic<bool> writerIn{false};
    std::thread writer([&] {
        ActiveChangeLogExclusive exclusive;
        writerIn = true;
    });
    // Waits until the writer is really queued. Without this, the third reader could get in simply
    // because the writer had not arrived yet, and the test would prove nothing.
    ASSERT_TRUE(Eventually([&] { return mutex.waiting_writers_for_testing() == 1; }));
    EXPECT_FALSE(writerIn);

    ActiveChangeLogShared third(std::defer_lock);
    // Two readers hold the lock and a writer waits, and a new reader still gets in at once.
    EXPECT_TRUE(third.try_lock());
    third.unlock();
    first.unlock();
    EXPECT_FALSE(writerIn);  // the second reader still holds it
    second.unlock();
    // Joining first makes the check of writerIn certain: the thread has finished, so it must have
    // had the lock.
    writer.join();
    EXPECT_TRUE(writerIn);
    EXPECT_EQ(mutex.waiting_writers_for_testing(), 0u);
}

TEST(ActiveChangeLogLockTest, DeferredWriterTryLockFailsWhileAReaderHoldsIt) {
    ActiveChangeLogExclusive writer(std::defer_lock);
    {
        ActiveChangeLogShared reader;
        EXPECT_FALSE(writer.try_lock());
        EXPECT_FALSE(writer.owns_lock());
        // Readers are still let in while no writer holds it.
        std::shared_lock<kit::shared_mutex> another = GetActiveChangeLogSharedLock();
        // The function hands back a lock that is not yet held; the caller has to lock it.
        EXPECT_FALSE(another.owns_lock());
        EXPECT_TRUE(another.try_lock());
    }
    // The inner block has ended and released both readers, so the same deferred writer now
    // succeeds.
    EXPECT_TRUE(writer.try_lock());
    EXPECT_TRUE(writer.owns_lock());
    ActiveChangeLogShared reader(std::defer_lock);
    // The other way round: a writer keeps out both the reader holder and the plain shared lock.
    EXPECT_FALSE(reader.try_lock());
    std::shared_lock<kit::shared_mutex> another = GetActiveChangeLogSharedLock();
    EXPECT_FALSE(another.try_lock());
}

TEST(ActiveChangeLogLockTest, HoldersTakeTheLockTogetherWithOtherLocks) {
    std::mutex other;
    ActiveChangeLogShared reader(std::defer_lock);
    std::shared_lock<kit::shared_mutex> shared = GetActiveChangeLogSharedLock();
    // std::lock needs lock, try_lock and unlock from every argument, and backs off when one is
    // busy, so locks can be taken together without an agreed order.
    std::lock(other, reader, shared);
    EXPECT_TRUE(reader.owns_lock());
    EXPECT_TRUE(shared.owns_lock());
    // A bare mutex has to be unlocked by hand before it is destroyed; the two holders release
    // themselves.
    other.unlock();
}

// Reduces a misuse to one of two error codes. No exception, or a system_error with another code,
// gives the zero value, which matches neither expectation.
std::errc ErrorOf(const std::function<void()>& misuse) {
    try {
        misuse();
    } catch (const std::system_error& e) {
        if (e.code() == std::errc::resource_deadlock_would_occur) return std::errc::resource_deadlock_would_occur;
        if (e.code() == std::errc::operation_not_permitted) return std::errc::operation_not_permitted;
    }
    return std::errc{};
}

TEST(ActiveChangeLogLockTest, MisusedHoldersThrowLikeStandardLockHolders) {
    {
        ActiveChangeLogExclusive writer;
        // The holder already owns the lock. It must throw instead of waiting for itself, and must
        // still own the lock afterwards, as the unlock that follows depends on it.
        EXPECT_EQ(ErrorOf([&] { writer.lock(); }), std::errc::resource_deadlock_would_occur);
        EXPECT_EQ(ErrorOf([&] { writer.try_lock(); }), std::errc::resource_deadlock_would_occur);
        writer.unlock();
        EXPECT_EQ(ErrorOf([&] { writer.unlock(); }), std::errc::operation_not_permitted);
    }
    {
        ActiveChangeLogShared reader;
        EXPECT_EQ(ErrorOf([&] { reader.lock(); }), std::errc::resource_deadlock_would_occur);
        EXPECT_EQ(ErrorOf([&] { reader.try_lock(); }), std::errc::resource_deadlock_would_occur);
        reader.unlock();
        EXPECT_EQ(ErrorOf([&] { reader.unlock(); }), std::errc::operation_not_permitted);
    }
    // Deferred holders that never locked release nothing when they go.
    { ActiveChangeLogExclusive unused(std::defer_lock); }
    { ActiveChangeLogShared unused(std::defer_lock); }
    ActiveChangeLogExclusive writer(std::defer_lock);
    // Succeeds only if none of the misuse above left the mutex held.
    EXPECT_TRUE(writer.try_lock());
}

TEST(ActiveChangeLogTest, CreateInstallsAndAFailedCreateKeepsTheOldLog) {
    // Supplies the installed log, version 3.1, and the folder the files below go into; it has to
    // live as long as the test.
    const zarn::test::ActiveChangeLogScope scope(Minimal().Version(3, 1).Build());
    {
        ActiveChangeLogShared reader;
        // The holder converts to a const log, while the exclusive holder further down converts to
        // one that can be edited.
        const CL::ChangeLog& active = reader;
        EXPECT_EQ(active.GetVersion(), cmn::ZARNVersion(3, 1));
        EXPECT_EQ(active.GetFileName(), kit::path::basename(scope.path()));
    }

    std::vector<uint8_t> bad = MinimalImage();
    // Byte 8 is the major file version, and 9 is beyond what the reader accepts.
    bad[8] = 9;
    const std::string badPath = scope.folder().write("bad.logdata", AsText(bad));
    EXPECT_THROW(CreateChangeLog(badPath), CL::ChangeLogVersionError);
    EXPECT_THROW(CreateChangeLog(scope.folder().file("missing.logdata")), kit::IoError);

    ActiveChangeLogExclusive writer(std::defer_lock);
    ASSERT_TRUE(writer.try_lock());  // the failed creates released the lock
    CL::ChangeLog& active = writer;
    EXPECT_EQ(active.GetVersion(), cmn::ZARNVersion(3, 1));
    active.SetShowName("Edited");
    // Must come before the next line, whose reader takes the lock in its constructor and would
    // otherwise wait for this same thread.
    writer.unlock();
    // The temporary holder lives to the end of the full expression, so the name is compared while
    // the lock is still held.
    EXPECT_EQ(ActiveChangeLogShared().Get().GetShowName(), "Edited");
}

}  // namespace
