#include "engine/Sources/kestrun/engine_player.h"

#include <algorithm>
#include <chrono>
#include <cctype>
#include <cmath>
#include <exception>
#include <limits>
#include <stdexcept>
#include <vector>

#include "core/Sources/notifications/callback_dispatcher.h"
#include "core/Sources/notifications/gui_dispatcher.h"
#include "core/Sources/notifications/names.h"
#include "core/Sources/showdata/dovetone_show_data.h"
#include "core/Sources/showdata/voice_track.h"
#include "engine/Sources/kestrun/span_timing.h"
#include "kit/cout_buffer.h"
#include "midi/Sources/clocks/standard_midi_clock_impl.h"
#include "midi/Sources/platform/clock.h"
#include "midi/Sources/streams/dovetone_midi_stream_collection.h"
#include "midi/Sources/streams/parlune_midi_stream_collection.h"
#include "player_core/Sources/gui_update/gui_update.h"
#include "player_core/Sources/navigation/zarn_ext_errors.h"

namespace ke2 {

namespace {

// Every voice track of every song gets this trim: an untrimmed Dovetone
// track would be scaled to silence.
constexpr unsigned char kDovetoneTrim = 100;
// A buffer is one MIDI clock; a clock that keeps meeting control ticks gives
// up after this many steps (only a malformed log could do so).
constexpr int kMaxStepsPerBuffer = 64;

std::unique_ptr<MidiStreamCollection> MakeStreams(const zarn_midi::ShowData& show) {
    if (const auto* dovetone = dynamic_cast<const dt::DovetoneShowData*>(&show)) {
        auto streams = std::make_unique<DovetoneMidiStreamCollection>(*dovetone);
        std::map<unsigned short, unsigned char> trims;
        for (const auto& [number, song] : show.GetSongs()) {
            for (const auto& entry : song->GetVoiceData().GetTracks()) trims[entry.first] = kDovetoneTrim;
        }
        streams->SetAllTracksTrim(trims);
        return streams;
    }
    return std::make_unique<ParluneMidiStreamCollection>(show);
}

unsigned char PortCount(const zarn_midi::ShowData& show) {
    unsigned ports = 1;
    for (const auto& [number, song] : show.GetSongs()) {
        for (const auto& entry : song->GetVoiceData().GetTracks()) {
            // A track on a port past them is dropped by the buffers, said once.
            const unsigned port = MidiStream::PortOfTrack(entry.first);
            if (port < zarn_midi::kShowOutputPorts) ports = std::max(ports, port + 1);
        }
    }
    return static_cast<unsigned char>(ports);
}

// The runs' reporter: hands the flow control's statuses and vamp indications
// on to the observer a caller installed.
class ForwardingReporter : public FlowStepReporter {
public:
    explicit ForwardingReporter(const std::atomic<FlowControlObserver*>& target) : target_(target) {}
    void OnStatusQueued(const std::string& type, int count, unsigned int tick) override {
        if (FlowControlObserver* observer = target_.load()) observer->OnStatusQueued(type, count, tick);
    }
    void OnVampIndication(bool on) override {
        if (FlowControlObserver* observer = target_.load()) observer->OnVampIndication(on);
    }

private:
    const std::atomic<FlowControlObserver*>& target_;
};

signed char ClampTransposition(int semitones) { return static_cast<signed char>(std::clamp(semitones, -127, 127)); }

}  // namespace

EnginePlayer::EnginePlayer(const zarn_midi::ShowData& show, EngineEnvironment environment,
                           std::shared_ptr<zarn::PlayerOscCallback> oscCallback)
    : Player("Kestrun"),
      show_(show),
      environment_(std::move(environment)),
      flow_(GetActiveSongNumberRef(), show, GetUserControls()),
      fader_([this](double) { ApplyGain_(); }) {
    reporter_ = std::make_unique<ForwardingReporter>(flowObserver_);
    sfxTrack_ = std::make_unique<SfxCueTrack>(environment_.timers);
    if (oscCallback) flow_.SetOscCallback(std::move(oscCallback));
    streams_ = MakeStreams(show);
    if (environment_.makeClock) {
        clock_ = environment_.makeClock();
    } else if (environment_.timers) {
        clock_ = std::make_unique<StandardMidiClockImpl>(environment_.timers);
    } else {
        clock_ = std::make_unique<StandardMidiClockImpl>();
    }
    const unsigned char ports = PortCount(show);
    output_ = std::make_unique<MidiOutputWin32>(
        ports, [this](MidiBuffer& buffer) { Fill(buffer); }, [](unsigned int) {}, [this] { OnStopped(); },
        [this] { OnClockIsActive(); }, [](unsigned int) { return false; }, *clock_, &engineLock_);
    output_->Initialize(ports);
    try {
        OpenSynth_(environment_.sink ? environment_.sink : OutputDeviceFactory(GetOutputDeviceUid()));
    } catch (...) {
        startupError_ = std::current_exception();
    }
}

EnginePlayer::~EnginePlayer() { Shutdown(); }

void EnginePlayer::OpenSynth_(const midi_platform::SynthSinkFactory& factory) {
    const midi_platform::ScopedSynthSinkFactory scope(TapSinkFactory(factory, tap_));
    output_->CreateSynthOutput();
    ApplyGain_();
}

// ---- rendering ----------------------------------------------------------

unsigned int EnginePlayer::TicksPerClock_() {
    const std::string song = GetActiveSongNumberRef().Get();
    if (song.empty() || !show_.SongExists(song)) return 1;
    return std::max(1U, static_cast<unsigned int>(show_.GetSongData(song).GetPulsesPerQuarterNote()) / 24U);
}

MidiStream& EnginePlayer::Stream_() { return *stream_; }

void EnginePlayer::Fill(MidiBuffer& buffer) {
    const auto began = std::chrono::steady_clock::now();
    std::lock_guard render(renderLock_);
    FillBuffer_(buffer);
    lastFillNs_.store(std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - began).count());
    ++fills_;
}

void EnginePlayer::FillBuffer_(MidiBuffer& buffer) {
    if (runEnd_ != RunEnd::None || !stepper_ || stream_ == nullptr) {
        buffer.SetTickIndex(lastFillEnd_);
        EndRunIn_(buffer);
        return;
    }
    ++fillSeq_;
    if (!FillSpans_(buffer)) {
        EndRunIn_(buffer);
        return;
    }
    buffer.SetHasData(true);
}

void EnginePlayer::EndRunIn_(MidiBuffer& buffer) {
    buffer.SetIsLastBuffer(true);
    // The ring reuses its buffers: what this one held a ring ago was heard
    // then, and its last clock plays no music to place the listener by.
    std::lock_guard info(infoMutex_);
    bufferInfo_.erase(&buffer);
}

bool EnginePlayer::FillSpans_(MidiBuffer& buffer) {
    unsigned int ticksPerClock = TicksPerClock_();
    unsigned int played = 0;
    // Where the next span starts inside this buffer's clock.
    double playedMicroseconds = 0.0;
    // A tick's length where the last span ended, and whether the tempo map
    // changed inside a span, off the clock grid.
    double endMicrosecondsPerTick = 0.0;
    bool tempoChangedInside = false;
    bool started = false;
    unsigned int startTick = 0;
    std::vector<CL::Osc> cues;
    // Where the ticks from `from` play inside this buffer's clock, `from`
    // itself `offset` microseconds after the clock's start, at the clock's
    // length in force.
    const auto timingFrom = [&](unsigned int from, double offset) {
        return EventTiming{from, offset, lastClockTime_ * 1e6 / static_cast<double>(ticksPerClock)};
    };
    for (int steps = 0; played < ticksPerClock && steps < kMaxStepsPerBuffer; ++steps) {
        const FlowStepper::Step step = stepper_->StepOnce();
        if (step.outcome == FlowStepper::Outcome::Held) {
            const bool byOperator = GetUserCanceledCaesura();
            if (byOperator || flow_.GetFermataCanceledCaesura()) {
                // Cancelled by the operator or a fermata: the music goes on.
                flow_.ClearFermataCanceledCaesura();
                ResetForRecovery();
                if (byOperator) {
                    flow_.PlayThroughHold(step.from + ticksPerClock);
                } else {
                    flow_.FlowControlExit();
                }
                continue;
            }
            if (played > 0) break;  // the next buffer holds
            runEnd_ = RunEnd::Caesura;
            lastFillEnd_ = step.from;
            buffer.SetTickIndex(step.from);
            return false;
        }
        if (step.outcome == FlowStepper::Outcome::Ended) {
            if (step.musicEnded) {
                // The cues on the end tick itself: heard where the music
                // ends, after those of the last span and before any of an
                // attacca song.
                const bool bufferPlays = played > 0 || (CurrentSongIsAttacca() && !Neighbour_(+1).empty());
                if (bufferPlays || fillSeq_ < 2) {
                    // At the end's place in this buffer's clock.
                    sfxTrack_->OnMusicEnd(step.from, fillSeq_, timingFrom(step.from, playedMicroseconds));
                } else {
                    // This buffer plays nothing and is never heard: the end
                    // is where the buffer before it ends, a clock after its
                    // start.
                    sfxTrack_->OnMusicEnd(step.from, fillSeq_ - 1, timingFrom(step.from, lastClockTime_ * 1e6));
                }
                const unsigned int end = flow_.GetEndTickIndex();
                const std::vector<CL::Osc> endCues = flow_.OscCuesBetween(end, end + 1);
                cues.insert(cues.end(), endCues.begin(), endCues.end());
            }
            if (played > 0) break;
            // The cues so far are the song's that ends here.
            KeepUnheardCues_(cues);
            if (SwitchToAttaccaSong_()) {
                ticksPerClock = TicksPerClock_();
                continue;
            }
            runEnd_ = RunEnd::EndOfSong;
            lastFillEnd_ = step.from;
            buffer.SetTickIndex(step.from);
            // This last buffer plays nothing: the run's end, when it comes by
            // itself, hands its cues over.
            return false;
        }
        flow_.RequeueCaesuraCount(step.from);
        if (step.to <= step.from) continue;
        const std::vector<CL::Osc> spanCues = flow_.OscCuesBetween(step.from, step.to);
        cues.insert(cues.end(), spanCues.begin(), spanCues.end());

        int transposition = 0;
        double clockTime = 0.0;
        int clockNumber = 0;
        {
            std::lock_guard state(flow_.StateLock());
            HowToPlay& tracker = flow_.Tracker();
            try {
                tracker.AdvanceToTickIndex(step.from);
            } catch (const std::exception&) {
                // Past the tracker's last tick: the values of the end hold.
            }
            transposition = tracker.GetTranspositionValue();
            clockTime = tracker.GetClockTime();
            clockNumber = tracker.GetClockNumberAtTickIndex(step.from);
        }
        // A new tempo takes effect on the clock grid where this buffer plays.
        if (clockTime > 0.0 && clockTime != lastClockTime_) {
            clock_->SetClockTime(clockTime, runClockTick_);
            lastClockTime_ = clockTime;
        }
        if (!started) {
            started = true;
            startTick = step.from;
            buffer.SetClockNumber(clockNumber);
        }
        // Each event plays at its tick's place in the clock, at the tempo in
        // force at its tick.
        const EventTiming timing = SpanTiming(SongTempos_(), step.from, step.to, playedMicroseconds,
                                              timingFrom(step.from, 0.0).microsecondsPerTick);
        buffer.SetEventTiming(timing);
        // The span's effects start where its notes play, each at its tick.
        sfxTrack_->OnSpan(step.from, step.to, fillSeq_, timing);
        playedMicroseconds = timing.MicrosecondsAt(step.to);
        endMicrosecondsPerTick =
            timing.tempoChanges.empty() ? timing.microsecondsPerTick : timing.tempoChanges.back().microsecondsPerTick;
        tempoChangedInside = tempoChangedInside || !timing.tempoChanges.empty();
        const signed char semitones = ClampTransposition(transposition);
        const signed char previous = ClampTransposition(lastTransposition_);
        MidiStream& stream = Stream_();
        if (firstBuffer_) {
            if (stream.GetPosition() != step.from) stream.Seek(step.from);
            stream.EnqueueInitialEvents(step.to, semitones, buffer);
            firstBuffer_ = false;
        } else if (attaccaPending_) {
            stream.EnqueueAttacca(step.to, semitones, buffer);
            attaccaPending_ = false;
        } else if (step.jumped || semitones != previous) {
            if (step.jumped) stream.Seek(step.from);
            stream.EnqueueEventsWithPersistence(step.to, semitones, previous, buffer, step.jumped);
        } else {
            stream.EnqueueEvents(step.to, semitones, buffer, false);
        }
        lastTransposition_ = transposition;
        played += step.to - step.from;
        lastFillEnd_ = step.to;
    }
    if (!started) startTick = lastFillEnd_;
    buffer.SetTickIndex(startTick);
    {
        std::lock_guard info(infoMutex_);
        bufferInfo_[&buffer] = {startTick, lastFillEnd_, fillSeq_};
    }
    KeepUnheardCues_(cues);
    if (tempoChangedInside) {
        // This clock lasts as long as its ticks do, each at its own tempo, so
        // the next clock starts at its time in the tempo map; the next
        // buffer gives the clock the tempo it then plays at.
        const double remaining = played < ticksPerClock ? static_cast<double>(ticksPerClock - played) : 0.0;
        const double clockTime = (playedMicroseconds + remaining * endMicrosecondsPerTick) / 1e6;
        clock_->SetClockTime(clockTime, runClockTick_);
        lastClockTime_ = clockTime;
    }
    runClockTick_ += ticksPerClock;
    return true;
}

const TL::TimelineSequence<TL::Tempo>& EnginePlayer::SongTempos_() {
    static const TL::TimelineSequence<TL::Tempo> none;
    const std::string song = GetActiveSongNumberRef().Get();
    if (song.empty() || !show_.SongExists(song)) return none;
    return show_.GetSongData(song).GetTimeline().GetTempos();
}

void EnginePlayer::KeepUnheardCues_(std::vector<CL::Osc>& cues) {
    if (cues.empty()) return;
    const std::string song = GetActiveSongNumberRef().Get();
    std::lock_guard info(infoMutex_);
    unheardCues_.push_back({fillSeq_, song, std::move(cues)});
    cues.clear();
}

bool EnginePlayer::SwitchToAttaccaSong_() {
    if (!CurrentSongIsAttacca()) return false;
    const std::string next = Neighbour_(+1);
    if (next.empty()) return false;
    SetActiveSongNumber(next);
    flow_.LoadSong();
    ResetPlayerNoFillBuffers();
    stream_ = &streams_->GetStream(next);
    sfxTrack_->LoadSong(next);
    // The old stepper goes first: leaving, it uninstalls the reporter.
    stepper_.reset();
    stepper_ = std::make_unique<FlowStepper>(flow_, reporter_.get());
    // The fill collects the cues, handed over when heard.
    stepper_->SetTriggerOsc(false);
    stream_->Seek(stepper_->GetPosition());
    attaccaPending_ = true;
    {
        // The buffers filled before this one hold the old song; the window
        // and a stop place the new one at its start until its music is heard.
        std::lock_guard info(infoMutex_);
        attaccaFill_ = fillSeq_;
        heardEnd_.store(stepper_->GetPosition());
        StoreHeard_(stepper_->GetPosition());
    }
    const unsigned int ticksPerClock = TicksPerClock_();
    clock_->SetTicksPerClock(ticksPerClock);
    notify::guiDispatcher.SendSongLoaded(next);
    return true;
}

void EnginePlayer::OnClockIsActive() {
    if (!output_->PlaybackIsActive()) return;
    PlayThroughCancelledHold_();
    MidiBuffer& buffer = output_->GetPlayBuffer();
    if (!buffer.GetHasData()) return;
    BufferInfo info;
    std::vector<HeardCues> heard;
    bool placed = false;
    {
        std::lock_guard lock(infoMutex_);
        // Disarmed since this clock began: its buffer is not heard, and the
        // heard end the stop or jump went back to stays where it is.
        if (!hearing_) return;
        const auto found = bufferInfo_.find(&buffer);
        if (found == bufferInfo_.end()) return;
        info = found->second;
        // The last buffers of a song an attacca left behind are heard after
        // the next song took over: their ticks are the old song's and would
        // place the new song there (the window, a Pause's seek back).
        placed = info.fill >= attaccaFill_;
        if (placed) {
            heardEnd_.store(info.end);
            // Stored under the lock, so a stop or song change that disarms
            // after this clock began keeps the position it set.
            StoreHeard_(info.tick, true);
        }
        // A buffer filled too late for its clock was played at the next one
        // unseen: its cues go now, with this one's.
        heard = TakeCuesHeardBy_(info.fill);
    }
    if (placed) EnsureGuiIsCurrent();
    HandOver_(heard);
    sfxTrack_->Heard(info.fill);
}

std::vector<EnginePlayer::HeardCues> EnginePlayer::TakeCuesHeardBy_(std::uint64_t fill) {
    std::vector<HeardCues> heard;
    while (!unheardCues_.empty() && unheardCues_.front().fill <= fill) {
        UnheardCues& front = unheardCues_.front();
        if (heard.empty() || heard.back().song != front.song) heard.push_back({front.song, {}});
        heard.back().cues.insert(heard.back().cues.end(), front.cues.begin(), front.cues.end());
        unheardCues_.pop_front();
    }
    return heard;
}

void EnginePlayer::HandOver_(const std::vector<HeardCues>& heard) {
    for (const HeardCues& group : heard) flow_.HandOverHeardOscCues(group.cues, group.song);
}

void EnginePlayer::PlayThroughCancelledHold_() {
    if (!GetUserCanceledCaesura()) return;
    std::lock_guard render(renderLock_);
    if (runEnd_ != RunEnd::Caesura || !flow_.HasPendingCaesura() || !stepper_) return;
    ResetForRecovery();
    flow_.PlayThroughHold(flow_.GetCaesuraTickIndex() + TicksPerClock_());
    runEnd_ = RunEnd::None;
    // Stopping and starting again would cost the clocks of a new run; the
    // ring's buffers after the hold hold no music yet and have not played.
    for (int places = 0; places < MidiOutput::kRingSize; ++places) {
        MidiBuffer& buffer = output_->GetQueuedBuffer(places);
        if (!buffer.GetHasData() || !buffer.GetIsLastBuffer()) continue;
        buffer.SetIsLastBuffer(false);
        FillBuffer_(buffer);
    }
}

void EnginePlayer::StoreHeard_(unsigned int tick, bool sounding) {
    {
        std::lock_guard lock(heardAtMutex_);
        heardAt_ = {tick, midi_platform::NowNs(), sounding};
    }
    heardTick_.store(tick);
    heardChanged_.store(true);
}

void EnginePlayer::SetHeard_(unsigned int tick) {
    StoreHeard_(tick);
    // Every change of position or song ends here. While nothing plays the
    // updater rests, so the window would keep showing the old place: one
    // update carries the new one at once, as the clock would while playing.
    EnsureGuiIsCurrent();
}

EnginePlayer::HeardAt EnginePlayer::GetHeardAt() {
    std::lock_guard lock(heardAtMutex_);
    return heardAt_;
}

bool EnginePlayer::ReadHeardTick(unsigned int* tick) {
    if (!heardChanged_.exchange(false)) return false;
    *tick = heardTick_.load();
    return true;
}

void EnginePlayer::OnStopped() {
    std::lock_guard transport(transportLock_);
    if (shutDown_.load() || !running_.load()) return;
    // The output disarmed itself before it reported; armed again, it plays a
    // run that the transport started while this report waited for it (a seek
    // as the music ended). That run is not over.
    if (output_->PlaybackIsActive()) return;
    RunEnd end = RunEnd::None;
    {
        std::lock_guard render(renderLock_);
        end = runEnd_;
    }
    running_.store(false);
    // The run ended by itself: every buffer before its last one was played,
    // one filled too late for its clock included.
    std::vector<HeardCues> heard;
    {
        std::lock_guard lock(infoMutex_);
        heard = TakeCuesHeardBy_(std::numeric_limits<std::uint64_t>::max());
    }
    sfxTrack_->Heard(std::numeric_limits<std::uint64_t>::max());
    if (end != RunEnd::EndOfSong) HandOver_(heard);
    if (end == RunEnd::Caesura) {
        if (GetUserCanceledCaesura() && flow_.HasPendingCaesura()) {
            // Paused during the countdown after the buffer that stops here was
            // queued: released as the fill releases it, and played on.
            ResetForRecovery();
            flow_.PlayThroughHold(flow_.GetCaesuraTickIndex() + TicksPerClock_());
            StartRun_();
            return;
        }
        if (!flow_.HasPendingCaesura()) {
            // Cancelled after its buffer was filled: play on at once.
            StartRun_();
            return;
        }
        // The last buffer silenced the first port only.
        SilenceAllPorts_();
        PublishClockReport_();
        flow_.OnCaesuraStop();
        // A Pause that came between the test above and the hold finds the
        // music held, which is what it asked for; its flag must not cancel
        // the next caesura.
        ResetForRecovery();
        SetHeard_(flow_.GetTickIndex());
        SetPlayerState(PlayerState::Paused);
        notify::guiDispatcher.SendPlaybackPaused();
        return;
    }
    if (end == RunEnd::EndOfSong) {
        SilenceAllPorts_();
        PublishClockReport_();
        SetPlayerState(PlayerState::Stopped);
        // The music was heard to the end: the window shows the song's end
        // (its last bar line), not the start of the last clock shown, also
        // when no song follows. Stopped first, so the position goes out now.
        SetHeard_(flow_.GetTickIndex());
        // The player goes on to the next song on this thread, before Notify
        // returns; that song change is the music's, not the operator's.
        songEndedByItself_ = true;
        try {
            notify::callbackDispatcher.Notify(notify::names::stopped_at_end_of_song, nullptr);
        } catch (...) {
            songEndedByItself_ = false;
            throw;
        }
        songEndedByItself_ = false;
        // After the song change: a command among them to this program finds
        // the show on the song the end went on to, whenever it arrives.
        HandOver_(heard);
    }
}

// ---- transport ----------------------------------------------------------

void EnginePlayer::Disarm_() {
    running_.store(false);
    if (output_) output_->DisarmPlayback();
    std::lock_guard lock(infoMutex_);
    hearing_ = false;
    unheardCues_.clear();
}

void EnginePlayer::SilenceAllPorts_() {
    // The output's burst covers every channel of every port.
    output_->AllNotesOff();
}

void EnginePlayer::PublishClockReport_() {
    if (auto* clock = dynamic_cast<StandardMidiClockImpl*>(clock_.get())) clock->GetChrono().PublishReport();
}

void EnginePlayer::StartRun_() {
    if (GetChangeLogReloaded()) {
        ClearChangeLogReloaded();
        OnNewChangeLog();
    }
    unsigned int tick = 0;
    double clockTime = 0.0;
    int clocksPerClick = 24;
    int clockNumber = 0;
    {
        std::lock_guard render(renderLock_);
        if (stream_ == nullptr) return;
        stepper_.reset();
        stepper_ = std::make_unique<FlowStepper>(flow_, reporter_.get());
        // The fill collects the cues, handed over when heard.
        stepper_->SetTriggerOsc(false);
        tick = stepper_->GetPosition();
        firstBuffer_ = true;
        attaccaPending_ = false;
        runEnd_ = RunEnd::None;
        fillSeq_ = 0;
        runClockTick_ = tick;
        lastFillEnd_ = tick;
        {
            std::lock_guard info(infoMutex_);
            bufferInfo_.clear();
            unheardCues_.clear();
            attaccaFill_ = 0;
            hearing_ = true;
        }
        {
            std::lock_guard state(flow_.StateLock());
            HowToPlay& tracker = flow_.Tracker();
            try {
                tracker.AdvanceToTickIndex(tick);
            } catch (const std::exception&) {
            }
            clockTime = tracker.GetClockTime();
            clocksPerClick = tracker.GetClocksPerClick();
            clockNumber = tracker.GetClockNumberAtTickIndex(tick);
            lastTransposition_ = tracker.GetTranspositionValue();
        }
        lastClockTime_ = clockTime;
    }
    SetHeard_(tick);
    heardEnd_.store(tick);
    std::unique_lock engine(engineLock_);
    output_->PrimeBuffers(engine);
    if (!output_->ArmPlayback()) return;
    clock_->ArmPlayback(TicksPerClock_(), clocksPerClick, clockTime, tick, clockNumber);
    running_.store(true);
    engine.unlock();
    clock_->ContinuousModeFrom(nextRunAtNs_.exchange(0));
}

unsigned int EnginePlayer::HeardEnd_() { return heardEnd_.load(); }

bool EnginePlayer::IsQuiet() {
    if (!output_) return true;
    // An armed run always has its next clock's timer set, except before its
    // first clock and after its last one.
    auto* clock = dynamic_cast<StandardMidiClockImpl*>(clock_.get());
    if (running_.load() && clock != nullptr && !clock->HasTimerSet()) return false;
    const bool armed = output_->PlaybackIsActive();
    if (armed && !output_->GetFillBuffer().GetHasData()) return false;
    // The output disarmed itself at the run's last buffer; its stopped
    // thread has yet to wind the run up.
    if (running_.load() && !armed) return false;
    // A wind-up under way holds the transport.
    std::unique_lock transport(transportLock_, std::try_to_lock);
    return transport.owns_lock();
}

void EnginePlayer::Play() {
    std::lock_guard transport(transportLock_);
    if (shutDown_.load()) return;
    if (running_.load()) {
        // Faded out while the music runs on: the volume in force comes back
        // at once, as it does for a run that starts.
        if (!fader_.IsFading() && fader_.GetGain() <= 0.0) {
            const bool wasFaded = GetPlayerState() == PlayerState::Faded;
            fader_.Set(1.0);
            SetPlayerState(PlayerState::Playing);
            if (wasFaded) notify::guiDispatcher.SendPlaybackStarted();
        }
        return;
    }
    if (fader_.GetGain() <= 0.0) fader_.Set(1.0);
    SetPlayerState(PlayerState::Playing);
    StartRun_();
    notify::guiDispatcher.SendPlaybackStarted();
    gui::GetGuiUpdate().Unpause();
}

void EnginePlayer::Pause(bool /*flag*/) {
    std::lock_guard transport(transportLock_);
    if (shutDown_.load()) return;
    // Nothing to hold: a stopped player stays stopped (every edit pauses
    // first, and a show just loaded must not look paused).
    if (IsStopped()) return;
    const bool wasRunning = running_.load();
    Disarm_();
    SilenceAllPorts_();
    PublishClockReport_();
    sfxTrack_->Cancel();
    SetPlayerState(PlayerState::Paused);
    notify::guiDispatcher.SendPlaybackPaused();
    if (wasRunning) {
        // The ring ran ahead of the music: go back to where the listener is.
        const unsigned int tick = HeardEnd_();
        flow_.Seek(tick);
        SetHeard_(flow_.GetTickIndex());
    }
}

void EnginePlayer::Stop() {
    std::lock_guard transport(transportLock_);
    if (shutDown_.load()) return;
    Disarm_();
    SilenceAllPorts_();
    PublishClockReport_();
    sfxTrack_->Cancel();
    fader_.Set(1.0);
    ResetPlayerNoFillBuffers();
    SetPlayerState(PlayerState::Stopped);
    SetHeard_(flow_.GetTickIndex());
}

bool EnginePlayer::StopIfPlaying() {
    std::lock_guard transport(transportLock_);
    if (shutDown_.load() || !IsPlaying()) return false;
    const bool wasRunning = running_.load();
    Disarm_();
    SilenceAllPorts_();
    PublishClockReport_();
    sfxTrack_->Cancel();
    SetPlayerState(PlayerState::Stopped);
    if (wasRunning) {
        flow_.Seek(HeardEnd_());
        SetHeard_(flow_.GetTickIndex());
    }
    return true;
}

bool EnginePlayer::Seek(unsigned int tick) {
    std::lock_guard transport(transportLock_);
    if (shutDown_.load()) return false;
    const bool wasRunning = running_.load();
    if (wasRunning) {
        Disarm_();
        // The effects of the music left behind stop with it, and one cued
        // for music rendered ahead but never heard does not fire after the
        // jump, as when the window's jump pauses around its seek.
        sfxTrack_->Cancel();
    }
    // What sounds (a run, or a hold at a caesura) ends before the music at
    // the new position plays; the stream then chases the new position.
    if (wasRunning || !IsStopped()) SilenceAllPorts_();
    const bool inCut = flow_.Seek(tick);
    SetHeard_(flow_.GetTickIndex());
    if (wasRunning) StartRun_();
    return inCut;
}

void EnginePlayer::JumpOverCut(unsigned int tick) {
    flow_.RecoverySeek(tick);
    SetHeard_(flow_.GetTickIndex());
}

void EnginePlayer::SeekLeft() { Seek(flow_.GetSeekLeft()); }
void EnginePlayer::SeekRight() {
    unsigned int target = 0;
    try {
        target = flow_.GetSeekRight();
    } catch (const zarn_ext::NoNextMarker&) {
        // No marker after the playhead: it stays where it is. Pressed on a
        // MIDI device, nothing else may come of it on the input's thread.
        return;
    }
    Seek(target);
}

void EnginePlayer::LoadSong(const std::string& songNumber) {
    std::lock_guard transport(transportLock_);
    if (shutDown_.load()) return;
    Disarm_();
    SilenceAllPorts_();
    LoadSong_(songNumber);
}

void EnginePlayer::LoadSong_(const std::string& songNumber) {
    const std::string actual = show_.GetActualSongNumber(songNumber);
    SetActiveSongNumber(actual);
    // What the music started at its end plays out; any other song change
    // stops the effects with the song.
    if (songEndedByItself_) {
        sfxTrack_->HandOver();
    } else {
        sfxTrack_->Cancel();
    }
    flow_.LoadSong();
    sfxTrack_->LoadSong(actual);
    ResetPlayerNoFillBuffers();
    {
        std::lock_guard render(renderLock_);
        stream_ = &streams_->GetStream(actual);
        stepper_.reset();
        runEnd_ = RunEnd::None;
    }
    fader_.Set(1.0);
    SetPlayerState(PlayerState::Stopped);
    // The window takes the new song before its position and values.
    notify::guiDispatcher.SendSongLoaded(actual);
    SetHeard_(flow_.GetTickIndex());
}

std::string EnginePlayer::Neighbour_(int direction) {
    std::vector<std::string> numbers = show_.GetSongNumbers();
    std::sort(numbers.begin(), numbers.end(), kit::NumericStringCompare());
    const std::string current = GetActiveSongNumberRef().Get();
    auto at = std::find(numbers.begin(), numbers.end(), current);
    if (at == numbers.end()) return {};
    if (direction > 0) {
        for (auto it = at + 1; it != numbers.end(); ++it) {
            if (flow_.SongIsNotSkip(*it)) return *it;
        }
    } else {
        for (auto it = std::make_reverse_iterator(at); it != numbers.rend(); ++it) {
            if (flow_.SongIsNotSkip(*it)) return *it;
        }
    }
    return {};
}

void EnginePlayer::ChangeSong_(const std::string& songNumber) {
    const bool wasStopped = IsStopped();
    Disarm_();
    SilenceAllPorts_();
    if (!wasStopped) {
        // As the operator's Stop would: the GUI hears of the stop, and its
        // updater rests, before the new song is announced.
        notify::guiDispatcher.SendPlaybackStopped();
        gui::GetGuiUpdate().Pause();
    }
    LoadSong_(songNumber);
}

bool EnginePlayer::NextSong() {
    std::lock_guard transport(transportLock_);
    if (shutDown_.load()) return true;
    const std::string next = Neighbour_(+1);
    if (next.empty()) return true;
    ChangeSong_(next);
    return false;
}

void EnginePlayer::PrevSong() {
    std::lock_guard transport(transportLock_);
    if (shutDown_.load()) return;
    const std::string previous = Neighbour_(-1);
    if (previous.empty()) return;
    ChangeSong_(previous);
}

void EnginePlayer::Halt() {
    std::lock_guard transport(transportLock_);
    if (shutDown_.load()) return;
    Disarm_();
    SilenceAllPorts_();
    sfxTrack_->Cancel();
}

void EnginePlayer::PrepareForExit() {
    if (output_) output_->PrepareForExit();
}

void EnginePlayer::Shutdown() {
    {
        std::lock_guard transport(transportLock_);
        if (shutDown_.exchange(true)) return;
        Disarm_();
        if (output_) SilenceAllPorts_();
    }
    sfxTrack_->Shutdown();
    fader_.Stop();
    // Outside the transport lock: the output joins its stopped thread, whose
    // callback takes that lock.
    output_.reset();
    clock_.reset();
    streams_.reset();
}

void EnginePlayer::ThrowIfThreadExceptions() {
    if (startupError_) std::rethrow_exception(startupError_);
}

void EnginePlayer::OnNewChangeLog() {
    // The flow control was rebuilt: the tracker's transposition and tempo
    // are read afresh at the next buffer, and the stream follows the seek.
    sfxTrack_->LoadSong(GetActiveSongNumberRef().Get());
    std::lock_guard render(renderLock_);
    firstBuffer_ = true;
}

double EnginePlayer::GetElapsedTime() { return flow_.ConvertTickIndexToSeconds(heardTick_.load()); }

std::vector<zarn_audio::OutputDevice> EnginePlayer::GetOutputDevices() {
    return environment_.listDevices ? environment_.listDevices() : ListOutputDevices();
}

bool EnginePlayer::KnowsOutputDevice_(const std::string& deviceId) {
    if (!environment_.listDevices) return IsKnownOutputDevice(deviceId);
    return IsBuiltInOutputDevice(deviceId) || IsListedOutputDevice(environment_.listDevices(), deviceId);
}

void EnginePlayer::SetOutputDeviceUid(const char* deviceId) {
    const std::string chosen = deviceId == nullptr ? std::string() : std::string(deviceId);
    std::string id = chosen;
    if (!KnowsOutputDevice_(id)) {
        if (!IsPlainDeviceName(id)) throw std::invalid_argument("The output device id is not a device name.");
        // A device of another machine (a copied settings file) or one that
        // is away for the moment: the automatic choice plays, as at start.
        kit::CoutBuffer() << "WARNING: unknown output device \"" << id << "\"; choosing one" << kit::endl;
        id.clear();
    }
    // JACK without a server would only be silence: the output stays as it is.
    if (id == kJackOutputId) {
        if (const std::string problem = JackOutputProblem(); !problem.empty()) {
            throw OutputUnavailable("JACK cannot play: " + problem + " The output stays as it was.");
        }
    }
    midi_platform::SynthSinkFactory factory =
        environment_.devices ? environment_.devices(id) : OutputDeviceFactory(id);  // throws before anything changes
    // The operator's choice is kept even when another device plays for now.
    Player::SetOutputDeviceUid(chosen.c_str());
    std::lock_guard transport(transportLock_);
    if (shutDown_.load()) return;
    const bool wasRunning = running_.load();
    Disarm_();
    std::exception_ptr refused;
    try {
        OpenChosenSynth_(factory);
    } catch (const OutputUnavailable&) {
        refused = std::current_exception();  // a silent sink is open: the music goes on
    }
    if (wasRunning) {
        flow_.Seek(HeardEnd_());
        StartRun_();
    }
    if (refused) std::rethrow_exception(refused);
}

void EnginePlayer::OpenChosenSynth_(const midi_platform::SynthSinkFactory& factory) {
    // The device's own reason is what the operator can act on; it is taken
    // from the factory itself, so only a device that refused gives way to a
    // silent sink, and any other failure of the output goes on as it is.
    std::string refusal;
    const midi_platform::SynthSinkFactory opening = [&factory, &refusal] {
        try {
            return factory();
        } catch (const std::exception& error) {
            refusal = error.what();
            throw;
        }
    };
    try {
        OpenSynth_(opening);
    } catch (const std::exception& failure) {
        if (refusal.empty()) throw;
        const auto ending = [](unsigned char c) { return c == '.' || std::isspace(c); };
        while (!refusal.empty() && ending(static_cast<unsigned char>(refusal.back()))) refusal.pop_back();
        kit::CoutBuffer() << "WARNING: the chosen output did not open: " << failure.what() << kit::endl;
        // The music goes on silently, and the window says why while it does.
        const std::string said = "The audio output could not be opened: " + refusal + ".";
        OpenSynth_([said] { return OpenSilence(said); });
        throw OutputUnavailable(said);
    }
}

// ---- fades and volume ---------------------------------------------------

bool EnginePlayer::IsFading() { return fader_.IsFading(); }

std::uint64_t EnginePlayer::Fade(std::function<void()> done, float seconds) {
    return FadeTo(std::move(done), seconds, 0.0f);
}

std::uint64_t EnginePlayer::FadeTo(std::function<void()> done, float seconds, float target) {
    std::lock_guard transport(transportLock_);
    if (shutDown_.load()) return 0;
    // Paused or stopped, the level still moves, but the transport must keep
    // showing the pause or the stop rather than a fade.
    if (IsPlaying()) notify::guiDispatcher.SendPlaybackFading();
    // The fader's generation is the fade's id: Stop, a song change, Play
    // bringing the level back and a cancel all set or cancel the fader, and
    // so retire the fade.
    return fader_.Start(target, seconds, [this, done = std::move(done)](double gain, std::uint64_t fade) {
        // The ramp ended, but a Stop or a newer fade may have come before
        // this thread got here: only the current fade may say it is done.
        std::lock_guard completing(transportLock_);
        if (shutDown_.load() || !fader_.IsCurrent(fade)) return;
        if (IsPlaying()) {
            SetPlayerState(gain <= 0.0 ? PlayerState::Faded : PlayerState::Playing);
            // A fade that holds an audible level leaves the song playing: the
            // window, which greyed Fade for the ramp, offers it again.
            if (gain > 0.0) notify::guiDispatcher.SendPlaybackStarted();
        }
        if (done) done();
    });
}

bool EnginePlayer::WhileFadeIsCurrent(std::uint64_t fade, const std::function<void()>& body) {
    std::lock_guard transport(transportLock_);
    if (shutDown_.load() || !fader_.IsCurrent(fade)) return false;
    body();
    return true;
}

void EnginePlayer::CancelFade(bool /*immediately*/) { fader_.Cancel(); }

bool EnginePlayer::SetVolume(double volume, zarn_audio::VolumeType type) {
    if (type != zarn_audio::VolumeType::Output && type != zarn_audio::VolumeType::Cue) return false;
    // The sink plays no gain above full: a louder (or a negative, or no)
    // number is refused rather than taken as something else.
    if (!(volume >= 0.0 && volume <= 1.0)) return false;
    double master = 0.0;
    {
        std::lock_guard lock(volumeMutex_);
        if (type == zarn_audio::VolumeType::Output) {
            outputVolume_ = volume;
        } else {
            cueVolume_ = volume;
        }
        master = outputVolume_;
    }
    ApplyGain_();
    if (type == zarn_audio::VolumeType::Output) notify::guiDispatcher.SendVolume(static_cast<float>(master));
    return true;
}

double EnginePlayer::GetVolume(zarn_audio::VolumeType type) {
    std::lock_guard lock(volumeMutex_);
    return type == zarn_audio::VolumeType::Output ? outputVolume_ : cueVolume_;
}

void EnginePlayer::ApplyGain_() {
    double gain = 0.0;
    {
        std::lock_guard lock(volumeMutex_);
        gain = outputVolume_ * cueVolume_;
    }
    tap_->SetGain(static_cast<float>(std::clamp(gain * fader_.GetGain(), 0.0, 1.0)));
}

}  // namespace ke2
