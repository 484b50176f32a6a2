#include "player_core/Sources/osc/initializing_osc_callback.h"

#include <stdexcept>

InitializingOscCallback::InitializingOscCallback() = default;

InitializingOscCallback::InitializingOscCallback(const InitializingOscCallback& other)
    : zarn::PlayerOscCallback(other), stored_(other.GetStoredCues()) {}

InitializingOscCallback& InitializingOscCallback::operator=(const InitializingOscCallback& other) {
    if (this == &other) return *this;
    std::vector<StoredCue> cues = other.GetStoredCues();
    std::lock_guard lock(mutex_);
    stored_ = std::move(cues);
    return *this;
}

InitializingOscCallback::~InitializingOscCallback() = default;

void InitializingOscCallback::ExecuteEvent(const CL::Osc& /*cue*/, unsigned int /*delay*/) {
    throw std::runtime_error("Osc command is not supported during initialization");
}

void InitializingOscCallback::EnqueueEvent(const CL::Osc& cue, unsigned int delay) {
    std::lock_guard lock(mutex_);
    stored_.emplace_back(cue, delay);
}

std::vector<InitializingOscCallback::StoredCue> InitializingOscCallback::GetStoredCues() const {
    std::lock_guard lock(mutex_);
    return stored_;
}
