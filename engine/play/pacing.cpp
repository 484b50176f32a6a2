#include "engine/play/pacing.h"

#include <thread>
#include <utility>

namespace kestrun_play {

Pacing::~Pacing() = default;

double WallPacing::Seconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

void WallPacing::Wait(std::chrono::milliseconds time) {
    std::this_thread::sleep_for(time);
    if (afterWait_) afterWait_();
}

RenderPacing::RenderPacing(ke2::RenderClock& clock, std::function<void()> catchUp)
    : clock_(clock), catchUp_(std::move(catchUp)) {}

double RenderPacing::Seconds() { return static_cast<double>(clock_.NowNs()) / 1e9; }

void RenderPacing::Wait(std::chrono::milliseconds time) {
    clock_.Advance(std::chrono::duration_cast<std::chrono::nanoseconds>(time).count());
    if (catchUp_) catchUp_();
}

}  // namespace kestrun_play
