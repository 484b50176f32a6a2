#include "sfx/Sources/cross_platform/sfx_worker.h"

#include <exception>
#include <stdexcept>

#include "kit/log_exception.h"

namespace zarn::audio {

SfxWorker::SfxWorker() = default;

SfxWorker::~SfxWorker() {
    RequestStop();
    Wait();
}

void SfxWorker::Start() {
    std::lock_guard lock(threadMutex_);
    if (started_) throw std::logic_error("A worker starts only once");
    started_ = true;
    thread_ = std::thread([this] {
        try {
            Run();
        } catch (const std::exception& error) {
            kit::LogException(error.what(), __FILE__, __LINE__);
        } catch (...) {
            kit::LogException("unknown exception", __FILE__, __LINE__);
        }
    });
}

bool SfxWorker::Running() const {
    std::lock_guard lock(threadMutex_);
    return thread_.joinable();
}

void SfxWorker::Wait() {
    std::lock_guard lock(threadMutex_);
    // The worker's own thread cannot wait for itself.
    if (thread_.joinable() && thread_.get_id() != std::this_thread::get_id()) thread_.join();
}

}  // namespace zarn::audio
