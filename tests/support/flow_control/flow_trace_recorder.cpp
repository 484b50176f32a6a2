/*
 * Turns the stepper's callbacks into lines of text, kept in separate lists for the trace, the
 * statuses and the vamp indication. One mutex guards all of them, and the getters return copies,
 * so a list already fetched does not change while stepping goes on.
 */
#include "tests/support/flow_control/flow_trace_recorder.h"

namespace zarn::test {

void FlowTraceRecorder::OnSpan(unsigned int from, unsigned int to) {
    std::lock_guard lock(mutex_);
    const std::string prefix = "play " + std::to_string(spanStart_) + "-";
    // Spans merge only when they touch: after 1920-2400, a span 2400-3840 rewrites the entry to
    // "play 1920-3840", while one from 2880 starts a new entry. Testing spanOpen_ first also keeps
    // back() off an empty trace.
    if (spanOpen_ && trace_.back() == prefix + std::to_string(from)) {
        trace_.back() = prefix + std::to_string(to);
        return;
    }
    spanOpen_ = true;
    spanStart_ = from;
    trace_.push_back("play " + std::to_string(from) + "-" + std::to_string(to));
}

void FlowTraceRecorder::OnJump(unsigned int from, unsigned int to, JumpKind kind) {
    std::lock_guard lock(mutex_);
    const char* word = kind == JumpKind::Loop ? "loop " : kind == JumpKind::Seek ? "seek " : "cut ";
    trace_.push_back(word + std::to_string(from) + ">" + std::to_string(to));
    // Closes the span, so the next one gets its own entry even if it starts where the last one
    // ended.
    spanOpen_ = false;
}

void FlowTraceRecorder::OnHold(unsigned int tick) {
    std::lock_guard lock(mutex_);
    trace_.push_back("hold " + std::to_string(tick));
    spanOpen_ = false;
}

void FlowTraceRecorder::OnEnd(unsigned int tick) {
    std::lock_guard lock(mutex_);
    trace_.push_back("end " + std::to_string(tick));
    spanOpen_ = false;
}

void FlowTraceRecorder::OnStatusQueued(const std::string& type, int count, unsigned int tick) {
    std::lock_guard lock(mutex_);
    const std::string text = type + " " + std::to_string(count);
    statusesAt_.push_back(text + "@" + std::to_string(tick));
    // "Repeat 1" queued at 1920 and again at 3840 gives one entry here but two in statusesAt_.
    if (statuses_.empty() || statuses_.back() != text) statuses_.push_back(text);
}

void FlowTraceRecorder::OnVampIndication(bool on) {
    std::lock_guard lock(mutex_);
    // The indication starts as off, so an "off" before the first "on" leaves no entry.
    if (on == vampOn_) return;
    vampOn_ = on;
    vamp_.push_back(on ? "on" : "off");
}

std::vector<std::string> FlowTraceRecorder::Trace() const {
    std::lock_guard lock(mutex_);
    return trace_;
}

std::vector<std::string> FlowTraceRecorder::Statuses() const {
    std::lock_guard lock(mutex_);
    return statuses_;
}

std::vector<std::string> FlowTraceRecorder::StatusesAt() const {
    std::lock_guard lock(mutex_);
    return statusesAt_;
}

std::vector<std::string> FlowTraceRecorder::Vamp() const {
    std::lock_guard lock(mutex_);
    return vamp_;
}

void FlowTraceRecorder::Clear() {
    std::lock_guard lock(mutex_);
    trace_.clear();
    // Must be reset along with the trace, since OnSpan reads the last entry whenever this is set.
    spanOpen_ = false;
    statuses_.clear();
    statusesAt_.clear();
    vamp_.clear();
    vampOn_ = false;
}

}  // namespace zarn::test
