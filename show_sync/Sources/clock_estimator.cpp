#include "show_sync/Sources/clock_estimator.h"

namespace zarn::sync {

bool ClockEstimator::Add(std::int64_t t1, std::int64_t t2, std::int64_t t3, std::int64_t t4) {
    if (t4 < t1 || t3 < t2) return false;
    const std::int64_t delay = (t4 - t1) - (t3 - t2);
    if (delay < 0) return false;
    const std::int64_t offset = ((t2 - t1) + (t3 - t4)) / 2;
    samples_.push_back({offset, delay});
    if (samples_.size() > kKept) samples_.pop_front();
    return true;
}

const ClockEstimator::Sample* ClockEstimator::Best() const {
    const Sample* best = nullptr;
    for (const Sample& sample : samples_) {
        if (best == nullptr || sample.delay <= best->delay) best = &sample;  // ties: the newest
    }
    return best;
}

std::optional<std::int64_t> ClockEstimator::Offset() const {
    const Sample* best = Best();
    if (best == nullptr) return std::nullopt;
    return best->offset;
}

std::optional<std::int64_t> ClockEstimator::Delay() const {
    const Sample* best = Best();
    if (best == nullptr) return std::nullopt;
    return best->delay;
}

}  // namespace zarn::sync
