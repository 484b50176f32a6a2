#pragma once
// The concrete MIDI output: its ports play through the synthesizer
// (WinSynth over the platform layer's synth sink), the per-clock work sends
// one ring buffer per MIDI clock, and downbeats reach the GUI through an
// adjustable delay (DelayedGui, 0.22 s at first).
//
// Making one (the engine):
//   StandardMidiClockImpl clock;                 // or with a TestTimerService
//   std::recursive_mutex engineLock;
//   MidiOutputWin32 output(ports, fill, downbeat, stopped, clockIsActive,
//                          checkCaesura, clock, &engineLock);
//   output.Initialize(ports);
//   output.CreateSynthOutput();                  // MidiDeviceUnavailable: no synthesizer
// The synthesizer is midi_platform::OpenSynthSink(): FluidSynth live unless
// a factory is installed (synth_choice.h) or a test loopback backend is.
#include <memory>
#include <mutex>

#include "midi/Sources/clocks/delayed_gui.h"
#include "midi/Sources/output/midi_output.h"
#include "midi/Sources/ports/midi_output_ports_win32.h"
#include "midi/Sources/ports/win_synth.h"
#include "zarn_midi_export.h"

class ZARN_MIDI_API MidiOutputWin32 : public MidiOutput {
public:
    static constexpr double kInitialGuiDelaySeconds = 0.22;
    static constexpr double kGuiDelayStepSeconds = 0.01;
    static constexpr double kMaxGuiDelaySeconds = 0.25;

    // Installs ProcessMidiClock as the clock's per-clock callback.
    MidiOutputWin32(unsigned char portCount, FillCallback fill, DownbeatCallback downbeat, StoppedCallback stopped,
                    ClockIsActiveCallback clockIsActive, CheckCaesuraCallback checkCaesura, MidiClock& clock,
                    std::recursive_mutex* engineLock);
    // Ends the threads, then the GUI delay, then disconnects and closes the
    // synthesizer.
    ~MidiOutputWin32() override;

    // Opens a new synthesizer (after disconnecting and closing the old one)
    // and connects the ports to it. MidiDeviceUnavailable when it cannot be
    // opened: the output then has none, and plays nothing.
    void CreateSynthOutput() override;
    void CreateKeysOutput() override;
    void CreateAudioUnitOutput(const kit::ptr_map<unsigned short, zarn_midi::VoiceTrack>& tracks) override;
    // The base's disarm, then frees the quarantined blocks the synthesizer
    // gave back and drops pending downbeats.
    void DisarmPlayback() override;
    void ResetMidiOutput() override;
    // By 0.01 s within 0-0.25 s; sends the delay in whole milliseconds.
    void DecreaseGuiDelay() override;
    void IncreaseGuiDelay() override;
    MidiOutputPorts& GetPorts() override { return ports_; }
    MidiOutputPortsWin32& GetPortsWin32() { return ports_; }
    bool HasSynth();
    double GetGuiDelaySeconds() { return guiDelay_.GetSecondsDelay(); }

    // The per-clock work, on the clock's thread; exceptions are reported
    // through ZarnLogException and abandon only this clock.
    void ProcessMidiClock(double beatsPerMinute);

private:
    void PlayClock(double beatsPerMinute);
    void ChangeGuiDelay(double step);
    void CloseSynth();

    MidiOutputPortsWin32 ports_;
    std::unique_ptr<WinSynth> synth_;  // under the output's lock
    bool connected_ = false;           // the ports send into synth_
    DelayedGui guiDelay_;
};
