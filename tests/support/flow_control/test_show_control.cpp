/*
 * Opens the inner state of ShowControl to tests. The accessors take stateLock_ and return copies,
 * so a result is a snapshot that the flow control may already have moved past.
 */
#include "tests/support/flow_control/test_show_control.h"

#include <mutex>

namespace zarn::test {

TestShowControl::TestShowControl(ActiveSongNumber& songNumber, const zarn_midi::ShowData& show,
                                 UserControls& controls)
    : ShowControl(songNumber, show), howToPlay_(controls) {}

// Writes the tick alone; the queues, loop events and flags stay as they were.
void TestShowControl::SetCurrentTick(unsigned int tick) {
    std::lock_guard lock(stateLock_);
    tickIndex_ = tick;
}

std::vector<unsigned int> TestShowControl::CaesuraQueueTicks() {
    std::lock_guard lock(stateLock_);
    std::vector<unsigned int> ticks;
    for (const CountdownCaesura& caesura : caesuraQueue_) ticks.push_back(caesura.GetTickIndex());
    return ticks;
}

std::vector<LoopEvent> TestShowControl::LoopEvents() {
    std::lock_guard lock(stateLock_);
    return loopEvents_.GetEvents();
}

std::vector<unsigned int> TestShowControl::ControlEventTicks() {
    std::lock_guard lock(stateLock_);
    std::vector<unsigned int> ticks;
    for (const auto& entry : controlEventMap_) ticks.push_back(entry.first);
    return ticks;
}

std::vector<std::string> TestShowControl::ControlEventsAt(unsigned int tick) {
    std::vector<std::string> texts;
    // Takes no lock here, because ControlEventListAt locks for itself and returns its own list to
    // walk.
    for (const auto& event : ControlEventListAt(tick)) {
        // A caesura is shown with the tick it is listed under instead of its start(). Other events
        // keep their own start, so one spanning 1920 to 3840 reads "1920-3840" after its code,
        // whichever tick was asked for.
        const unsigned int start = event->code() == CL::Caesura::evt_code ? tick : event->start();
        texts.push_back(std::string(1, static_cast<char>(event->code())) + " " + std::to_string(start) + "-" +
                        std::to_string(event->end()));
    }
    return texts;
}

ShowControl::ControlEventList TestShowControl::ControlEventListAt(unsigned int tick) {
    std::lock_guard lock(stateLock_);
    // Uses find because operator[] would add an empty entry for an unknown tick, which
    // ControlEventTicks would then report.
    const auto it = controlEventMap_.find(tick);
    return it == controlEventMap_.end() ? ControlEventList{} : it->second;
}

bool TestShowControl::CaesuraReached() {
    std::lock_guard lock(stateLock_);
    return caesuraReached_;
}

bool TestShowControl::CaesuraPost() {
    std::lock_guard lock(stateLock_);
    return caesuraPost_;
}

bool TestShowControl::FermataActive() {
    std::lock_guard lock(stateLock_);
    return fermataActive_;
}

bool TestShowControl::SeekToCaesura() {
    std::lock_guard lock(stateLock_);
    return seekToCaesura_;
}

}  // namespace zarn::test
