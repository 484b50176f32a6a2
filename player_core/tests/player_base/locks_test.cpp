// The lock handles the flow control passes on, and the active song number's
// reader side taken together with other locks.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <mutex>
#include <system_error>
#include <thread>

#include "kit/lock_collection.h"
#include "player_core/Sources/player/active_song_number.h"

namespace {

// True when another thread can take the mutex right now.
template <class Mutex>
bool FreeForOthers(Mutex& mutex) {
    // The probe needs a thread of its own: a recursive mutex lets its owner in again, so trying
    // from the caller would succeed even while it is held. The async policy rules out a deferred
    // run on the calling thread.
    return std::async(std::launch::async, [&] {
               if (!mutex.try_lock()) return false;
               // Released on the thread that took it, so the probe leaves the mutex as it found
               // it.
               mutex.unlock();
               return true;
           })
        .get();
}

TEST(LockCollection, TakesBothLocksAndReleasesThemThroughTheInterface) {
    std::recursive_mutex seek;
    std::recursive_mutex state;
    {
        kit::LockCollectionImpl locks(kit::TwoLocks(seek, state));
        // Locking and unlocking go through a const reference, so code handed only the interface
        // can still release and retake both mutexes.
        const kit::LockInterface& handle = locks;
        EXPECT_TRUE(handle.owns_lock());
        EXPECT_FALSE(FreeForOthers(seek));
        EXPECT_FALSE(FreeForOthers(state));

        handle.unlock();
        EXPECT_FALSE(handle.owns_lock());
        EXPECT_TRUE(FreeForOthers(seek));
        EXPECT_TRUE(FreeForOthers(state));
        EXPECT_THROW(handle.unlock(), std::system_error) << "releasing what it does not hold";

        handle.lock();
        EXPECT_FALSE(FreeForOthers(state));
        // The mutexes are recursive and would allow a second hold, but the collection tracks its
        // own ownership and refuses one. The failed call leaves the first hold in place for the
        // destructor to release.
        EXPECT_THROW(handle.lock(), std::system_error) << "taking what it holds";
    }
    EXPECT_TRUE(FreeForOthers(seek)) << "released at the end of its scope";
    EXPECT_TRUE(FreeForOthers(state));

    {
        kit::LockCollectionImpl locks(kit::TwoLocks(seek, state));
        locks.unlock();
    }
    EXPECT_TRUE(FreeForOthers(state)) << "a released collection does not release again";
}

TEST(LockCollection, WorksWhileTheCallerAlreadyHoldsOneOfTheRecursiveLocks) {
    std::recursive_mutex seek;
    std::recursive_mutex state;
    // State is now held once; the collection raises that to two, its unlock drops it to one, its
    // lock raises it again and its destructor returns it to one. Seek goes back to zero.
    std::lock_guard held(state);
    {
        kit::LockCollectionImpl locks(kit::TwoLocks(seek, state));
        locks.unlock();
        locks.lock();
    }
    EXPECT_FALSE(FreeForOthers(state)) << "the caller's own hold stays";
    EXPECT_TRUE(FreeForOthers(seek));
}

TEST(LockCollection, OppositeOrdersOnTwoThreadsDoNotDeadlock) {
    std::recursive_mutex a;
    std::recursive_mutex b;
    // A plain int, guarded only by the two locks: two threads of 20000 increments give 40000 only
    // if none is lost.
    int shared = 0;
    auto work = [&](bool reversed) {
        for (int i = 0; i < 20000; ++i) {
            if (reversed) {
                // If each thread could keep its first mutex while waiting for its second, these
                // opposite orders would soon hang the test.
                kit::LockCollectionImpl locks(kit::TwoLocks(b, a));
                ++shared;
            } else {
                kit::LockCollectionImpl locks(kit::TwoLocks(a, b));
                ++shared;
            }
        }
    };
    std::thread first(work, false);
    std::thread second(work, true);
    first.join();
    second.join();
    EXPECT_EQ(shared, 40000);
}

TEST(LockReference, ReleasesAndRetakesTheCallersLock) {
    std::recursive_mutex state;
    std::unique_lock held(state);
    // The handle works on the caller's unique_lock itself, so ownership changes show in both and
    // the unique_lock still does the final release.
    const kit::LockReference handle(held);
    handle.unlock();
    EXPECT_FALSE(held.owns_lock());
    EXPECT_TRUE(FreeForOthers(state));
    handle.lock();
    EXPECT_TRUE(held.owns_lock());
    EXPECT_TRUE(handle.owns_lock());
}

TEST(ActiveSongNumber, ReadersShareItWhileItIsHeldWithOtherLocks) {
    ActiveSongNumber number;
    number.Set("12");
    std::recursive_mutex state;
    auto reader = number.GetSharedLock();
    // Takes both without a fixed order between them; the reader must arrive here not yet locked.
    std::lock(state, reader);
    EXPECT_EQ(number.GetWhileLocked(), "12");
    auto other = std::async(std::launch::async, [&] { return number.Get(); });
    // The wait is bounded so that a blocked reader is reported as a failure.
    ASSERT_EQ(other.wait_for(std::chrono::seconds(30)), std::future_status::ready) << "a second reader was held back";
    EXPECT_EQ(other.get(), "12");
    // The reader side is given up before the number is set again, as a writer has to wait for
    // readers to leave.
    reader.unlock();
    state.unlock();
    number.Set("12a");
    EXPECT_EQ(number.Get(), "12a");
}

}  // namespace
