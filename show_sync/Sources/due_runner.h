#pragma once
// Runs each task at its moment of the MIDI library's clock (the one the
// music follows), on a thread of its own, in the order of their moments.
// A follower carries out the leader's decisions with it at the moment they
// take effect on the leader.
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <thread>

namespace zarn::sync {

class DueRunner {
public:
    DueRunner();
    // Tasks not yet due are dropped.
    ~DueRunner();
    DueRunner(const DueRunner&) = delete;
    DueRunner& operator=(const DueRunner&) = delete;

    // A moment already past runs at once.
    void At(std::int64_t dueNs, std::function<void()> task);
    void Clear();

private:
    void Run_();
    std::mutex mutex_;
    std::condition_variable changed_;
    std::multimap<std::int64_t, std::function<void()>> tasks_;
    bool stopping_ = false;
    std::thread thread_;
};

}  // namespace zarn::sync
