#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <shared_mutex>
#include <thread>

#include "kit/shared_mutex.h"

namespace {

using namespace std::chrono_literals;

// Constant initialisation: usable during other libraries' static start-up.
constinit kit::shared_mutex processWideLock;

bool WaitUntil(const std::function<bool()>& condition) {
    // Only a failing test waits this long; a busy machine may start the
    // other thread late.
    const auto deadline = std::chrono::steady_clock::now() + 30s;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(1ms);
    }
    return true;
}

TEST(KitSharedMutex, ReaderIsAdmittedWhileAWriterWaits) {
    std::shared_lock firstReader(processWideLock);
    std::atomic<bool> writerHasLock{false};
    std::thread writer([&] {
        std::unique_lock lock(processWideLock);
        writerHasLock = true;
    });
    ASSERT_TRUE(WaitUntil([] { return processWideLock.waiting_writers_for_testing() == 1; }));

    std::shared_lock secondReader(processWideLock, std::try_to_lock);
    EXPECT_TRUE(secondReader.owns_lock()) << "a waiting writer must not hold back readers";
    EXPECT_FALSE(writerHasLock);

    firstReader.unlock();
    EXPECT_FALSE(writerHasLock) << "the writer waits for every reader";
    secondReader.unlock();
    writer.join();
    EXPECT_TRUE(writerHasLock);
}

TEST(KitSharedMutex, TryLocksRespectTheOtherSide) {
    kit::shared_mutex m;
    {
        std::shared_lock reader(m);
        EXPECT_FALSE(m.try_lock());
        EXPECT_TRUE(m.try_lock_shared());
        m.unlock_shared();
    }
    ASSERT_TRUE(m.try_lock());
    EXPECT_FALSE(m.try_lock_shared());
    EXPECT_FALSE(m.try_lock());
    m.unlock();
    EXPECT_TRUE(m.try_lock_shared());
    m.unlock_shared();
}

}  // namespace
