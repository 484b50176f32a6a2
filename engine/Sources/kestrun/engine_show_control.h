#pragma once
// The engine's flow control: ShowControl over the engine's own position
// tracker, with the operations the renderer drives opened to it.
#include <string>
#include <vector>

#include "core/Sources/changelog/osc.h"
#include "core/Sources/showdata/show_data.h"
#include "midi/Sources/position/how_to_play.h"
#include "midi/Sources/position/user_controls.h"
#include "player_core/Sources/flow_control/show_control.h"
#include "zarn_kestrun_export.h"

namespace ke2 {

class ZARN_KESTRUN_API EngineShowControl : public ShowControl {
public:
    EngineShowControl(ActiveSongNumber& songNumber, const zarn_midi::ShowData& show, UserControls& controls);
    ~EngineShowControl() override;

    using ShowControl::GetCaesuraCountdown;
    using ShowControl::GetLastJumpTargetTickIndex;
    using ShowControl::RecoverySeek;

    // After an advance at the tick: while the front caesura counts down, the
    // status line shows its count at the last countdown beat reached (what
    // GetCaesuraCountdown said there), over the plain status the advance
    // queued at the tick; not on a pass of a loop that goes back before the
    // caesura.
    void RequeueCaesuraCount(unsigned int tick);

    // The operator cancelled the hold at the caesura the flow control holds
    // at: it is released, and the countdown still ends on its last value at
    // the caesura, the status line clearing (or showing the loop in force)
    // at nextClockTick.
    void PlayThroughHold(unsigned int nextClockTick);

    // DoOscProcessing's flag: off, the renderer hands over no cue.
    bool GetOscProcessing() const { return oscProcessing_.load(); }
    // The loaded song's OSC cues in [from, to), in tick order; none while
    // OSC processing is off.
    std::vector<CL::Osc> OscCuesBetween(unsigned int from, unsigned int to);
    // Hands cues of the song to the OSC callback to be sent at once (their
    // music is being heard); nothing while OSC processing is off.
    void HandOverHeardOscCues(const std::vector<CL::Osc>& cues, const std::string& songNumber);

    // The tracker the renderer reads tempo, clocks and transposition from.
    HowToPlay& Tracker() { return howToPlay_; }
    // Guards the tracker between the renderer and the GUI thread's reads.
    std::recursive_mutex& StateLock() { return stateLock_; }

protected:
    HowToPlay& GetHowToPlay() override { return howToPlay_; }

private:
    HowToPlay howToPlay_;
};

}  // namespace ke2
