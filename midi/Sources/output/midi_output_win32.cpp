/*
 * Plays one ring buffer per MIDI clock through the ports into the synthesizer. The clock's
 * callback enters ProcessMidiClock, which holds the engine lock while PlayClock waits for the play
 * buffer, sends it, passes a downbeat's tick to the delayed GUI and gives the buffer back for
 * refilling. A last buffer or a caesura ends the run: playback is disarmed first, then the stopped
 * thread is signalled. The synthesizer and its connection flag change only under the output's
 * lock, which the per-clock work takes after the engine lock.
 */
#include "midi/Sources/output/midi_output_win32.h"

#include <algorithm>
#include <cmath>
#include <exception>

#include "core/Sources/notifications/gui_dispatcher.h"
#include "core/Sources/notifications/zarn_log_exception.h"
#include "kit/cout_buffer.h"
#include "midi/Sources/midi_errors.h"

// downbeat is copied to the base, not moved, because guiDelay_ is built from it afterwards.
MidiOutputWin32::MidiOutputWin32(unsigned char portCount, FillCallback fill, DownbeatCallback downbeat,
                                 StoppedCallback stopped, ClockIsActiveCallback clockIsActive,
                                 CheckCaesuraCallback checkCaesura, MidiClock& clock,
                                 std::recursive_mutex* engineLock)
    : MidiOutput(std::move(fill), downbeat, std::move(stopped), std::move(clockIsActive), std::move(checkCaesura),
                 clock, engineLock),
      ports_(portCount),
      guiDelay_(downbeat, kInitialGuiDelaySeconds) {
    clock.SetMidiClockCallback([this](double beatsPerMinute) { ProcessMidiClock(beatsPerMinute); });
}

MidiOutputWin32::~MidiOutputWin32() {
    try {
        // Ended here because the base destructor runs only after ports_, synth_ and guiDelay_ are
        // gone.
        ExitThreads();
        guiDelay_.Reset();
        CloseSynth();
    } catch (const std::exception& e) {
        kit::CoutBuffer() << "WARNING: closing the MIDI output: " << e.what() << kit::endl;
    }
}

void MidiOutputWin32::CloseSynth() {
    std::lock_guard lock(GetMutex());
    // The ports let go of the synthesizer before it is destroyed, so no send can reach a dead one.
    if (synth_ && connected_) ports_.DisconnectSynth(*synth_);
    connected_ = false;
    synth_.reset();
}

void MidiOutputWin32::CreateSynthOutput() {
    CloseSynth();
    // Opened before the lock is taken, so senders do not wait for it. If this throws, synth_ is
    // already null and connected_ false.
    auto synth = std::make_unique<WinSynth>(ports_.GetPortCount());
    std::lock_guard lock(GetMutex());
    ports_.ConnectSynth(*synth);
    synth_ = std::move(synth);
    connected_ = true;
}

void MidiOutputWin32::CreateKeysOutput() {}

void MidiOutputWin32::CreateAudioUnitOutput(const kit::ptr_map<unsigned short, zarn_midi::VoiceTrack>&) {}

bool MidiOutputWin32::HasSynth() {
    std::lock_guard lock(GetMutex());
    return synth_ && connected_;
}

void MidiOutputWin32::DisarmPlayback() {
    MidiOutput::DisarmPlayback();
    {
        std::lock_guard lock(GetMutex());
        if (synth_) ports_.CleanUpQuarantinedDataBuffers(*synth_);
    }
    guiDelay_.Reset();
}

void MidiOutputWin32::ResetMidiOutput() {
    std::lock_guard lock(GetMutex());
    guiDelay_.Reset();
}

void MidiOutputWin32::ChangeGuiDelay(double step) {
    // Whole hundredths, so that repeated steps do not drift off the grid.
    const double current = guiDelay_.GetSecondsDelay();
    // From 0.22 a step up gives round(23) / 100 = 0.23 and sends 230; at 0.25 a further step is
    // clamped and sends 250 again.
    const double next = std::clamp(std::round((current + step) * 100.0) / 100.0, 0.0, kMaxGuiDelaySeconds);
    guiDelay_.SetSecondsDelay(next);
    notify::guiDispatcher.SendGuiDelayMessage(static_cast<int>(std::lround(next * 1000.0)));
}

void MidiOutputWin32::IncreaseGuiDelay() { ChangeGuiDelay(kGuiDelayStepSeconds); }
void MidiOutputWin32::DecreaseGuiDelay() { ChangeGuiDelay(-kGuiDelayStepSeconds); }

void MidiOutputWin32::ProcessMidiClock(double beatsPerMinute) {
    std::lock_guard engine(GetEngineLock());
    try {
        PlayClock(beatsPerMinute);
    } catch (const std::exception& e) {
        ZarnLogException(e.what(), __FILE__, __LINE__);
    } catch (...) {
        ZarnLogException("Unknown exception.", __FILE__, __LINE__);
    }
}

void MidiOutputWin32::PlayClock(double beatsPerMinute) {
    DoClockIsActiveCallback();
    if (!PlaybackIsActive()) return;
    MidiBuffer& buffer = GetPlayBuffer();
    if (!buffer.WaitUntilReadyForOutput()) {
        // Not filled in time: this clock plays nothing, the next tries again.
        CountMissedClock();
        return;
    }
    unsigned int tick = 0;
    {
        std::unique_lock outputLock(GetMutex(), std::defer_lock);
        std::unique_lock bufferLock(buffer.GetMutex(), std::defer_lock);
        // std::lock takes both without deadlock, whatever order another thread uses.
        std::lock(outputLock, bufferLock);
        // Looked at again because playback may have been disarmed during the wait for the buffer.
        if (!IsArmed()) return;
        const int clockNumber = buffer.GetClockNumber();
        if (buffer.GetIsLastBuffer()) {
            {
                std::lock_guard silence(GetAllNotesOffBuffer().GetMutex());
                ports_.SendMidiBuffer(GetAllNotesOffBuffer());
            }
            // Both locks go before the disarm, which waits for the queue thread to park: holding
            // them could keep that thread from getting there.
            bufferLock.unlock();
            outputLock.unlock();
            DisarmPlayback();
            SignalAsyncStoppedCallback();
            return;
        }
        // Silencing goes out ahead of the buffer's own events; when both flags are set, only the
        // notes-off buffer is sent.
        if (buffer.GetShouldSendAllNotesOff()) {
            std::lock_guard silence(GetAllNotesOffBuffer().GetMutex());
            ports_.SendMidiBuffer(GetAllNotesOffBuffer());
        } else if (buffer.GetShouldSendAllCCsOff()) {
            std::lock_guard silence(GetAllCCsOffBuffer().GetMutex());
            ports_.SendMidiBuffer(GetAllCCsOffBuffer());
        }
        // Caught here so that a bad event does not skip the steps below, which hand the buffer
        // back and advance the ring.
        try {
            ports_.SendMidiBuffer(buffer);
        } catch (const InvalidVoiceEvent&) {
            kit::CoutBuffer() << "InvalidVoiceEvent " << "MidiOutputWin32::ProcessMidiClock" << kit::endl;
        }
        buffer.SendProgramChanges();
        tick = buffer.GetTickIndex();
        SetBpmAtTickIndex(beatsPerMinute, tick);
        if (clockNumber == 0) guiDelay_.SignalDelayedCallback(tick);
        // Comes after the last read of the buffer: once it is unlocked, the queue thread may
        // refill it.
        buffer.SetHasData(false);
        IncrementPlayBufferIndex();
    }
    // Uses the copied tick, since the buffer may already hold a later clock. The tick's own buffer
    // has been sent by now.
    if (DoCheckCaesuraCallback(tick)) {
        DisarmPlayback();
        SignalAsyncStoppedCallback();
    }
}
