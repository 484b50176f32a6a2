#include "player_core/Sources/flow_control/flow_stepper.h"

#include <algorithm>
#include <mutex>

void FlowStepReporter::OnSpan(unsigned int /*from*/, unsigned int /*to*/) {}
void FlowStepReporter::OnJump(unsigned int /*from*/, unsigned int /*to*/, JumpKind /*kind*/) {}
void FlowStepReporter::OnHold(unsigned int /*tick*/) {}
void FlowStepReporter::OnEnd(unsigned int /*tick*/) {}

namespace {

// A cut ending in another cut is skipped with one recovery seek; a step gives
// up after this many jumps past cuts that each lead onto yet another cut
// start (only a malformed log could do so).
constexpr int kMaxCutJumpsPerStep = 64;

}  // namespace

FlowStepper::FlowStepper(ShowControl& flow, FlowStepReporter* reporter) : flow_(flow), reporter_(reporter) {
    {
        std::lock_guard lock(flow_.stateLock_);
        position_ = flow_.tickIndex_;
        flow_.jump_ = false;
        flow_.jumpForVampRepeatOrCut_ = false;
    }
    if (reporter_ != nullptr) flow_.SetObserver(reporter_);
}

FlowStepper::~FlowStepper() {
    if (reporter_ != nullptr && flow_.GetObserver() == reporter_) flow_.SetObserver(nullptr);
}

unsigned int FlowStepper::GetTicksPerBlock() const {
    std::lock_guard lock(flow_.stateLock_);
    const unsigned int ppqn = flow_.songData_ == nullptr ? 24U : flow_.songData_->GetPulsesPerQuarterNote();
    return std::max(1U, ppqn / 24U);
}

bool FlowStepper::FollowJump_(FlowStepReporter::JumpKind kindWithoutLoop) {
    unsigned int target = 0;
    bool loop = false;
    {
        std::lock_guard lock(flow_.stateLock_);
        if (!flow_.jump_) return false;
        target = flow_.tickIndex_;
        loop = flow_.jumpForVampRepeatOrCut_;
        flow_.jump_ = false;
        flow_.jumpForVampRepeatOrCut_ = false;
    }
    const unsigned int from = position_;
    position_ = target;
    const FlowStepReporter::JumpKind kind = loop ? FlowStepReporter::JumpKind::Loop : kindWithoutLoop;
    // Music reached by a seek was not played up to.
    if (kind == FlowStepReporter::JumpKind::Seek) playedSinceSeek_ = false;
    if (reporter_ != nullptr) reporter_->OnJump(from, target, kind);
    return true;
}

bool FlowStepper::SyncTick_() {
    {
        std::lock_guard lock(flow_.stateLock_);
        if (!flow_.jump_) {
            flow_.tickIndex_ = position_;
            return false;
        }
    }
    return FollowJump_(FlowStepReporter::JumpKind::Seek);
}

unsigned int FlowStepper::BlockEnd_(unsigned int tick, const FindNextControlEventResult& result) {
    const unsigned int block = GetTicksPerBlock();
    unsigned int end = (tick / block + 1) * block;
    if (result.controlEventAhead && result.nextControlTickIndex > tick) {
        end = std::min(end, result.nextControlTickIndex);
    }
    std::lock_guard lock(flow_.stateLock_);
    end = std::min(end, std::max(flow_.endTickIndex_, tick));
    // A loop end must be the first tick of a step, where it is processed.
    if (!flow_.loopEvents_.IsEmpty()) {
        const unsigned int loopEnd = flow_.loopEvents_.GetFirstLoopEvent().endTick;
        if (loopEnd > tick) end = std::min(end, loopEnd);
    }
    return end;
}

FlowStepper::Step FlowStepper::StepOnce() {
    Step step;
    step.jumped = SyncTick_();
    // Held where the advance reached a caesura or a seek landed on one, until
    // Continue releases it, the engine's stop consumes it or a seek leaves.
    if (flow_.HasPendingCaesura() && flow_.GetCaesuraTickIndex() == position_) {
        if (!held_ && reporter_ != nullptr) reporter_->OnHold(position_);
        held_ = true;
        step.outcome = Outcome::Held;
        step.from = step.to = position_;
        return step;
    }
    held_ = false;

    for (int cutJumps = 0; cutJumps <= kMaxCutJumpsPerStep; ++cutJumps) {
        // A region may end at the song's end: its loop end comes first.
        flow_.ProcessLoopEventsAtCurrentTickIndex();
        step.jumped |= FollowJump_(FlowStepReporter::JumpKind::Seek);
        step.jumped |= SyncTick_();
        if (position_ >= flow_.GetEndTickIndex()) {
            if (!endReported_) {
                // Any loop ending here has been processed above and has let
                // the music go on: it really ends now.
                step.musicEnded = playedSinceSeek_;
                if (step.musicEnded && triggerOsc_.load()) {
                    // The cues on the end tick itself, which no span held.
                    const unsigned int end = flow_.GetEndTickIndex();
                    flow_.TriggerOsc_(end, end + 1, oscDelay_);
                }
                if (reporter_ != nullptr) reporter_->OnEnd(position_);
            }
            endReported_ = true;
            playedSinceSeek_ = false;
            step.outcome = Outcome::Ended;
            step.from = step.to = position_;
            return step;
        }
        endReported_ = false;

        const unsigned int tick = position_;
        const unsigned int block = GetTicksPerBlock();
        flow_.FindNextControlEventOnAdvance(tick, (tick / block + 1) * block);
        const FindNextControlEventResult result = flow_.GetFindNextControlEventResult();
        if (result.caesuraHere) {
            held_ = true;
            if (reporter_ != nullptr) reporter_->OnHold(tick);
            step.outcome = Outcome::Held;
            step.from = step.to = tick;
            return step;
        }
        if (result.cutHere) {
            flow_.RecoverySeek(result.nextControlTickIndex);
            step.jumped |= FollowJump_(FlowStepReporter::JumpKind::Cut);
            step.jumped |= SyncTick_();
            continue;
        }

        const unsigned int end = BlockEnd_(tick, result);
        if (triggerOsc_.load()) flow_.TriggerOsc_(tick, end, oscDelay_);
        if (reporter_ != nullptr && end > tick) reporter_->OnSpan(tick, end);
        if (end > tick) playedSinceSeek_ = true;
        position_ = end;
        step.from = tick;
        step.to = end;
        return step;
    }
    step.from = step.to = position_;
    return step;
}

FlowStepper::Outcome FlowStepper::Run(std::size_t maxSteps) {
    for (std::size_t i = 0; i < maxSteps; ++i) {
        const Step step = StepOnce();
        if (step.outcome != Outcome::Played) return step.outcome;
    }
    return Outcome::Played;
}
