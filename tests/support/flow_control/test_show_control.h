#pragma once
// The flow control as the engine derives it, over a real position tracker,
// with its protected operations and its state open to tests.
#include <string>
#include <vector>

#include "core/Sources/showdata/show_data.h"
#include "midi/Sources/position/how_to_play.h"
#include "midi/Sources/position/user_controls.h"
#include "player_core/Sources/flow_control/loop_event.h"
#include "player_core/Sources/flow_control/show_control.h"

namespace zarn::test {

class TestShowControl : public ShowControl {
public:
    TestShowControl(ActiveSongNumber& songNumber, const zarn_midi::ShowData& show, UserControls& controls);

    // The engine's operations.
    using ShowControl::AdvanceToCaesura;
    using ShowControl::DoSkipAhead;
    using ShowControl::ExpireOutOfRangeCaesuras;
    using ShowControl::FindNextControlEventOnAdvance;
    using ShowControl::FindNextControlEventOnSeek;
    using ShowControl::GetCaesuraCountdown;
    using ShowControl::GetFirstCaesuraStackTickIndex;
    using ShowControl::GetLastJumpTargetTickIndex;
    using ShowControl::GetPreJumpTickIndex;
    using ShowControl::HasCaesuraAtTickIndex;
    using ShowControl::HasCutAtTickIndex;
    using ShowControl::RecoverySeek;
    using ShowControl::ResetControlVariables;
    using ShowControl::TriggerOsc_;

    // The current tick, under the state lock.
    void SetCurrentTick(unsigned int tick);

    // Snapshots, each taken under the state lock.
    std::vector<unsigned int> CaesuraQueueTicks();
    // Every loop event, cancelled ones included, in list order.
    std::vector<LoopEvent> LoopEvents();
    // The map's keys.
    std::vector<unsigned int> ControlEventTicks();
    // "<code> <start>-<end>" of the events keyed at the tick, in list order
    // (a caesura as "N <first countdown tick>-<caesura tick>").
    std::vector<std::string> ControlEventsAt(unsigned int tick);
    // The map entry's events themselves (shared copies).
    ControlEventList ControlEventListAt(unsigned int tick);
    bool CaesuraReached();
    bool CaesuraPost();
    bool FermataActive();
    bool SeekToCaesura();

    HowToPlay& Tracker() { return howToPlay_; }

protected:
    HowToPlay& GetHowToPlay() override { return howToPlay_; }

private:
    HowToPlay howToPlay_;
};

}  // namespace zarn::test
