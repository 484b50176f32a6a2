#pragma once
// What the engine takes from its surroundings, so tests and an offline
// render can replace it: the MIDI clock, the timer service a real clock runs
// on, the GUI updater's wait, and the synthesizer (at start and for every
// output device id set later).
// The time itself is the MIDI library's clock (midi_platform::SetClock),
// which a test installs for the process.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "midi/Sources/clocks/standard_midi_clock.h"
#include "midi/Sources/platform/synth_choice.h"
#include "midi/Sources/platform/timer_service.h"
#include "player_core/Sources/player/output_device.h"

namespace ke2 {

struct EngineEnvironment {
    // Makes the MIDI clock; empty: a StandardMidiClockImpl on `timers`.
    std::function<std::unique_ptr<StandardMidiClock>()> makeClock;
    // The timer service of the default clock; null: the process's.
    std::shared_ptr<midi_platform::TimerService> timers;
    // How the GUI updater waits between two updates, given milliseconds;
    // empty: the wall clock. A render that runs the clock faster than real
    // time gives one on its own clock, so the updater keeps up with the music.
    std::function<void(std::uint32_t milliseconds)> guiSleeper;
    // The synthesizer; empty: the player's output device id decides.
    midi_platform::SynthSinkFactory sink;
    // How an output device id set while the engine lives becomes a
    // synthesizer; empty: OutputDeviceFactory.
    std::function<midi_platform::SynthSinkFactory(const std::string& deviceId)> devices;
    // The outputs offered to the operator; empty: ListOutputDevices. The
    // ids it lists (and the built-in ones) are what `devices` is asked for.
    std::function<std::vector<zarn_audio::OutputDevice>()> listDevices;
};

}  // namespace ke2
