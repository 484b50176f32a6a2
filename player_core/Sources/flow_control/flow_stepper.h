#pragma once
// Plays the engine's part of the flow control in blocks of at most one MIDI
// clock, so the rules of when to process a loop end, follow a jump, advance,
// skip a cut and hold at a caesura live in one place. The engine's renderer
// and the tests both drive a ShowControl through it.
//
//   FlowStepper stepper(flow, &reporter);   // after flow.LoadSong()
//   for (;;) {
//       const FlowStepper::Step step = stepper.StepOnce();
//       if (step.outcome == FlowStepper::Outcome::Ended) break;
//       if (step.outcome == FlowStepper::Outcome::Held) { wait; continue; }
//       if (step.jumped) reposition the voices to step.from;
//       render [step.from, step.to);
//   }
//
// One step:
//   1. follows a jump flagged since the last step (a seek, Continue in a skip
//      region, the jump past a cut) and clears the jump flags;
//   2. while a caesura is pending at the position (the advance reached it or
//      a seek landed on it), answers Held until Continue releases it,
//      OnCaesuraStop consumes it or a seek moves the playhead;
//   3. sets the flow control's current tick, processes loop ends there and
//      follows the loop jump they make;
//   4. advances: a caesura here holds (Held); a cut here is jumped over with
//      RecoverySeek and the step goes on from the tick reached;
//   5. plays up to the next MIDI clock, ending early at a control event, a
//      loop end or the song's end, and triggers the OSC cues of that span
//      (unless cue triggering is switched off).
// At or after the song's end tick a step answers Ended. The first time it
// does so after playing up to the end (not after a seek there), the music
// has ended by itself: the cues on the end tick itself, which no span
// [from, end) holds, are triggered then, once, after those of the last
// span, and the step says so (musicEnded).
//
// A step runs on the engine's thread; seeks, Continue and reloads may come
// from other threads at any time and take effect at the next step.
#include <atomic>
#include <cstddef>
#include <cstdint>

#include "player_core/Sources/flow_control/flow_control_observer.h"
#include "player_core/Sources/flow_control/show_control.h"
#include "zarn_player_core_export.h"

// What a stepper did, as it happens. As a FlowControlObserver it also gets
// the flow control's statuses and vamp indications while the stepper lives.
class ZARN_PLAYER_CORE_API FlowStepReporter : public FlowControlObserver {
public:
    enum class JumpKind {
        // The end of a vamp or repeat sent the playhead back to its start.
        Loop,
        // A seek moved the playhead (the transport, Continue in a skip region).
        Seek,
        // The playhead jumped past a cut.
        Cut,
    };

    // The ticks [from, to) were played.
    virtual void OnSpan(unsigned int from, unsigned int to);
    virtual void OnJump(unsigned int from, unsigned int to, JumpKind kind);
    // The music holds at a caesura at the tick (once per hold).
    virtual void OnHold(unsigned int tick);
    // The song's end was reached (once).
    virtual void OnEnd(unsigned int tick);
};

class ZARN_PLAYER_CORE_API FlowStepper {
public:
    enum class Outcome { Played, Held, Ended };

    struct Step {
        Outcome outcome = Outcome::Played;
        // The ticks played by this step, [from, to); from == to when nothing
        // was played.
        unsigned int from = 0;
        unsigned int to = 0;
        // The span does not follow on from the last one: a jump came first.
        bool jumped = false;
        // Ended, for the first time since the music played up to the end:
        // the cues on the end tick are due now.
        bool musicEnded = false;
    };

    // Starts at the flow control's current tick; a jump already flagged is
    // taken as that start and cleared. With a reporter, it is installed as
    // the flow control's observer until the stepper is destroyed.
    explicit FlowStepper(ShowControl& flow, FlowStepReporter* reporter = nullptr);
    ~FlowStepper();
    FlowStepper(const FlowStepper&) = delete;
    FlowStepper& operator=(const FlowStepper&) = delete;

    Step StepOnce();
    // Steps until the music holds, the song ends, or maxSteps steps were
    // made (then Played).
    Outcome Run(std::size_t maxSteps);

    // Where the next step starts.
    unsigned int GetPosition() const { return position_; }
    bool IsHeld() const { return held_; }
    // Ticks per block: one MIDI clock of the loaded song (ppqn / 24, at least 1).
    unsigned int GetTicksPerBlock() const;
    // The delay handed with every OSC cue, in milliseconds (0 by default).
    void SetOscDelay(int milliseconds) { oscDelay_ = milliseconds; }
    // Whether a step hands its span's OSC cues to the flow control's
    // callback (on by default). Off, the cues passed are not delivered
    // later either. May be set from any thread.
    void SetTriggerOsc(bool on) { triggerOsc_.store(on); }
    bool GetTriggerOsc() const { return triggerOsc_.load(); }

private:
    // Follows a flagged jump; true when there was one.
    bool FollowJump_(FlowStepReporter::JumpKind kindWithoutLoop);
    // Sets the flow control's current tick to the position, unless a jump
    // has moved it since; then follows that jump.
    bool SyncTick_();
    unsigned int BlockEnd_(unsigned int tick, const FindNextControlEventResult& result);

    ShowControl& flow_;
    FlowStepReporter* reporter_;
    unsigned int position_ = 0;
    int oscDelay_ = 0;
    std::atomic<bool> triggerOsc_{true};
    bool held_ = false;
    bool endReported_ = false;
    // Music was played since the start or the last seek; a loop's jump back
    // or a cut's jump forward keeps it, as the music goes on from there.
    bool playedSinceSeek_ = false;
};
