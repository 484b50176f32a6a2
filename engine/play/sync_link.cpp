/*
 * Connects the console player to a second machine so that both play the same show in step. The
 * link's session reads the player through ConsoleSyncedShow::State and steers it through Apply,
 * Trim and MoveTo; a move is prepared on the caller's thread and carried out by a mover thread at
 * its due time. The tempo trim, the pending move and the stop flag are shared between those
 * threads under one mutex. Cues take a separate way, as datagrams that the cue gate releases, and
 * DriftClock and TickRecorder serve to test how closely two players agree.
 */
#include "engine/play/sync_link.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "core/Sources/changelog/active_change_log.h"
#include "engine/play/show_run.h"
#include "player_core/Sources/player/player_state.h"
#include "player_core/Sources/player/volume_type.h"

namespace kestrun_play {

namespace {

// WaitUntil turns such a count back into a steady_clock time point, so it has to stay nanoseconds
// since that clock's own epoch.
std::int64_t SteadyNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// An OSC string ends in at least one zero byte and fills up to a multiple of four. "/zarn/cue" has
// 9 characters and gets 3 zeros; ",ssi" has 4 and still gets 4.
void PutString(std::string& out, const std::string& text) {
    out += text;
    out.append(4 - text.size() % 4, '\0');
}

}  // namespace

// FNV-1a: the same on every machine with the show.
std::uint64_t CueKey(const std::string& song, const CL::Osc& cue) {
    std::uint64_t hash = 1469598103934665603ull;
    // For song "12", cue "a" and tick 480 the hashed text is "12/a/480". Machines recognise each
    // other's cues by this key, so a change to the text must reach all of them together.
    const std::string text = song + "/" + cue.EventId() + "/" + std::to_string(cue.abs_time());
    // Read as unsigned, so that a byte above 127 hashes alike whether plain char is signed or not.
    for (const unsigned char c : text) {
        hash ^= c;
        hash *= 1099511628211ull;
    }
    // Zero is never given out as a key.
    return hash == 0 ? 1 : hash;
}

// With 100 ppm the rate is 1.0001: ten seconds after construction this clock is one millisecond
// ahead of the steady clock.
DriftClock::DriftClock(double ppm) : base_(SteadyNs()), rate_(1.0 + ppm * 1e-6) {}

std::int64_t DriftClock::NowNs() const {
    // Only the time since the base is scaled, which keeps the number small enough for a double to
    // hold it to the nanosecond.
    return base_ + static_cast<std::int64_t>(static_cast<double>(SteadyNs() - base_) * rate_);
}

std::int64_t DriftClock::ToSteady(std::int64_t ns) const {
    return base_ + static_cast<std::int64_t>(static_cast<double>(ns - base_) / rate_);
}

void DriftClock::WaitUntil(std::unique_lock<std::mutex>& lock, std::condition_variable& condition,
                           std::int64_t deadlineNs) const {
    // The deadline is on the drifting clock and must be converted before the wait. There is no
    // predicate, so the call can return early and the caller has to check its condition again.
    condition.wait_until(lock, std::chrono::steady_clock::time_point(std::chrono::nanoseconds(ToSteady(deadlineNs))));
}

ConsoleCues::ConsoleCues(const std::string& address, zarn::sync::CueGate& gate) : gate_(gate) {
    const auto peer = zarn::sync::ParsePeerAddress(address, 0);
    if (!peer) throw std::runtime_error("--cues-to \"" + address + "\" is not HOST:PORT");
    // Resolved once, here; each cue afterwards goes to this stored address without another lookup.
    to_ = zarn::sync::UdpLink::Resolve(*peer);
}

void ConsoleCues::Offer(const CL::Osc& cue, const std::string& song) {
    const std::uint64_t key = CueKey(song, cue);
    std::string datagram;
    PutString(datagram, "/zarn/cue");
    PutString(datagram, ",ssi");
    PutString(datagram, song);
    PutString(datagram, cue.EventId());
    const std::uint32_t tick = cue.abs_time();
    // Highest byte first, as OSC wants its integers: tick 480 goes out as 00 00 01 E0.
    for (int shift = 24; shift >= 0; shift -= 8) datagram += static_cast<char>((tick >> shift) & 0xFF);
    // The key and the datagram are captured by copy, so the action does not depend on this call's
    // locals. It does use this object, which must outlive any action the gate still holds.
    gate_.Offer(key, midi_platform::NowNs(), [this, key, datagram] {
        link_.Send(to_, datagram);
        // Loaded once into a local, so the null test and the call see the same session even if
        // SetSession runs in between.
        if (zarn::sync::SyncSession* session = session_.load()) session->CueSent(key);
    });
}

// A single cue comes without its song, so it is keyed under the song of the last
// EnqueueSongEvents, or under an empty name before the first one. The delay is not used here or in
// the other two entry points.
void ConsoleCues::ExecuteEvent(const CL::Osc& cue, unsigned int) { Offer(cue, lastSong_); }
void ConsoleCues::EnqueueEvent(const CL::Osc& cue, unsigned int) { Offer(cue, lastSong_); }

void ConsoleCues::EnqueueSongEvents(const std::vector<CL::Osc>& cues, unsigned int, const std::string& songNumber) {
    lastSong_ = songNumber;
    for (const CL::Osc& cue : cues) Offer(cue, songNumber);
}

int LoggedTransposition(const std::string& song, unsigned int tick) {
    // Held until return, because the log is read by reference.
    ActiveChangeLogShared lock;
    const CL::ChangeLog& log = lock.Get();
    if (!log.GetSongLogs().contains(song)) return 0;
    for (const auto& event : log.GetSongLog(song)->GetTranspositions()) {
        // The first transposition whose range holds the tick wins; later ones are not looked at.
        if (event.bounded(tick)) return event.int_value();
    }
    return 0;
}

TickRecorder::TickRecorder(const std::string& path, zarn::Ke2AudioInterface& player, const DriftClock* drift) {
    // Opened here and not in the thread, so that a bad path throws to the caller. From then on the
    // thread owns the descriptor and closes it.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) throw std::runtime_error("cannot write the tick record \"" + path + "\"");
    // The thread reads the player and the drift clock until the destructor joins it, so both must
    // outlive the recorder.
    thread_ = std::thread([this, fd, &player, drift] {
        ke2::EnginePlayer::HeardAt last;
        while (running_.load()) {
            const ke2::EnginePlayer::HeardAt now = player.Engine().GetHeardAt();
            // Polled each millisecond; an unchanged time stamp means the same tick as last time,
            // which is not written twice.
            if (now.ns != last.ns && now.sounding) {
                const std::int64_t steady = drift ? drift->ToSteady(now.ns) : now.ns;
                // Written at once: a process killed mid-show keeps its record.
                const std::string song = player.GetCurrentSongNumber();
                const std::string line = song + " " + std::to_string(now.tick) + " " + std::to_string(steady) + " " +
                                         std::to_string(LoggedTransposition(song, now.tick)) + "\n";
                // A failed write ends the recording but not the show; the destructor can still
                // join the finished thread.
                if (::write(fd, line.data(), line.size()) < 0) break;
                last = now;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        ::close(fd);
    });
}

TickRecorder::~TickRecorder() {
    running_.store(false);
    thread_.join();
}

// The mover is the last member declared, so the mutex, the condition and the stop flag exist
// before its thread starts to use them.
ConsoleSyncedShow::ConsoleSyncedShow(zarn::Ke2AudioInterface& player)
    : player_(player), mover_([this] { RunMoves_(); }) {}

ConsoleSyncedShow::~ConsoleSyncedShow() { Stop(); }

// May be called more than once: the destructor calls it again after an explicit stop, and the
// joinable test makes that harmless. A move still waiting in move_ is dropped.
void ConsoleSyncedShow::Stop() {
    {
        std::lock_guard lock(mutex_);
        // Set under the mutex, so the mover cannot miss it between testing its condition and going
        // to sleep.
        stopping_ = true;
    }
    moveChanged_.notify_all();
    if (mover_.joinable()) mover_.join();
}

std::int64_t ConsoleSyncedShow::NowNs() { return midi_platform::NowNs(); }

double ConsoleSyncedShow::TicksPerSecond_(unsigned int tick) {
    // Over a quarter note from the tick: the tempo there, times the scale.
    constexpr unsigned int kSpan = 480;
    ShowControl& flow = player_.Engine().GetShowControl();
    const double seconds = flow.ConvertTickIndexToSeconds(tick + kSpan) - flow.ConvertTickIndexToSeconds(tick);
    // Written as a negation so that a NaN also ends here instead of reaching the division.
    if (!(seconds > 0)) return 0.0;
    return kSpan / seconds * player_.Engine().GetUserControls().GetTempoScale();
}

zarn::sync::PlayState ConsoleSyncedShow::State() {
    // Tick and time come from this one reading and belong together; two separate readings could
    // pair a tick with another tick's moment.
    const ke2::EnginePlayer::HeardAt heard = player_.Engine().GetHeardAt();
    zarn::sync::PlayState state;
    state.song = player_.GetCurrentSongNumber();
    state.tick = heard.tick;
    state.tickNs = heard.ns;
    state.transport = player_.GetState();
    state.hold = player_.GetIsPaused();
    state.fadeGain = player_.Engine().GetFadeGain();
    state.transposition = player_.Engine().GetUserControls().GetTransposition();
    state.volume = player_.GetVolume();
    state.ticksPerSecond = TicksPerSecond_(heard.tick);
    std::lock_guard lock(mutex_);
    // The trim is this machine's own correction and is divided out, so the reported scale is the
    // operator's. The ticks per second above keep it, being the speed really played.
    state.tempoScale = player_.Engine().GetUserControls().GetTempoScale() / trim_;
    return state;
}

void ConsoleSyncedShow::Apply(const zarn::PlayerCommand& command) {
    if (command.kind == zarn::CommandKind::SetTempoScale) {
        std::lock_guard lock(mutex_);
        // The command carries the scale without the trim, so the trim is put back on; State
        // divides it out again.
        player_.Engine().GetUserControls().SetTempoScale(command.value * trim_);
        return;
    }
    // Stopped a clock apart (an edit's reload, a Stop), the two would start
    // a clock apart: from the leader's place, as it does.
    if (command.kind == zarn::CommandKind::Play && player_.GetIsStopped() &&
        command.at.song == player_.GetCurrentSongNumber() && command.at.tick != player_.GetTickIndex()) {
        // Stopped at tick 960 with a Play that names 970, the player first seeks to 970 and then
        // starts.
        player_.ApplyFromPeer(zarn::PlayerCommand::Of(zarn::CommandKind::Seek).WithTick(command.at.tick));
    }
    player_.ApplyFromPeer(command);
}

std::string ConsoleSyncedShow::ChangeLogBytes() {
    // Asked on the deciding thread (the window's, at an edit): a log that
    // cannot be written out is sent as nothing, which a follower refuses and
    // says so, rather than failing the edit here.
    try {
        const std::vector<uint8_t> bytes = player_.ChangeLogBytes();
        return {bytes.begin(), bytes.end()};
    } catch (const std::exception& failure) {
        PrintLine(std::string("sync: the change log cannot be sent: ") + failure.what());
        return "";
    }
}

// An empty answer means the log was taken; a refusal comes back as its text instead of as an
// exception.
std::string ConsoleSyncedShow::TakeChangeLog(const std::string& bytes) {
    try {
        player_.TakeChangeLogFromPeer({bytes.begin(), bytes.end()});
    } catch (const std::exception& refusal) {
        return refusal.what();
    }
    return "";
}

void ConsoleSyncedShow::Trim(double factor) {
    std::lock_guard lock(mutex_);
    UserControls& controls = player_.Engine().GetUserControls();
    // The old trim comes out before the new one goes in, or the trims would pile up. With scale
    // 1.1 and the trim going from 1.001 to 0.999, the control goes from 1.1011 to 1.0989. The
    // factor must not be zero, since the next call divides by it.
    const double scale = controls.GetTempoScale() / trim_;
    trim_ = factor;
    controls.SetTempoScale(scale * trim_);
}

std::uint32_t ConsoleSyncedShow::NextBarLine_(const std::string& song, double tick) {
    const TL::TimelineSequence<TL::BarsBeats> beats = player_.GetBarsBeats(song);
    std::optional<std::uint32_t> beat;
    for (const TL::BarsBeats& each : beats) {
        // Relies on the beats being in time order. From tick 500, with beats at 960, 1440 and a
        // bar line at 1920, the result is 1920; if the song ended after 1440 it would be 960, and
        // with no beats left the tick itself, rounded up.
        if (each.abs_time() < tick) continue;
        if (each.beat_number() == 1) return each.abs_time();
        if (!beat) beat = each.abs_time();
    }
    return beat.value_or(static_cast<std::uint32_t>(std::ceil(tick)));
}

std::int64_t ConsoleSyncedShow::MoveTo(const zarn::sync::PlayState& leader,
                                       const zarn::sync::LeaderTimeline& timeline, std::int64_t leadNs) {
    using zarn::CommandKind;
    using zarn::PlayerCommand;
    // Dropped first, so that an older move does not fire while the song and the place are being
    // changed.
    CancelMove();
    if (leader.song != player_.GetCurrentSongNumber()) {
        player_.ApplyFromPeer(PlayerCommand::Of(CommandKind::LoadSong).WithSong(leader.song));
    }
    // Goes through Apply and not straight to the player, so that this machine's trim stays in the
    // scale.
    Apply(PlayerCommand::Of(CommandKind::SetTempoScale).WithValue(leader.tempoScale));
    if (leader.transposition != player_.Engine().GetUserControls().GetTransposition()) {
        player_.ApplyFromPeer(PlayerCommand::Of(CommandKind::SetTransposition).WithValue(leader.transposition));
    }
    if (leader.volume != player_.GetVolume()) {
        // For a volume command the tick field says which volume is meant.
        player_.ApplyFromPeer(PlayerCommand::Of(CommandKind::SetVolume)
                                  .WithTick(static_cast<std::uint32_t>(zarn_audio::VolumeType::Output))
                                  .WithValue(leader.volume));
    }
    const std::int64_t now = NowNs();
    // Without a running timeline there is no moment to aim at: the player is halted if it was
    // playing, set to the leader's tick, and nothing is left for the mover.
    if (leader.transport != static_cast<std::int32_t>(PlayerState::Playing) || timeline.ticksPerSecond <= 0) {
        if (player_.GetIsPlaying()) {
            player_.ApplyFromPeer(PlayerCommand::Of(
                leader.transport == static_cast<std::int32_t>(PlayerState::Paused) ? CommandKind::Pause
                                                                                    : CommandKind::Stop));
        }
        player_.ApplyFromPeer(PlayerCommand::Of(CommandKind::Seek).WithTick(leader.tick));
        return now;
    }
    // Far enough ahead to be ready for it.
    constexpr std::int64_t kPrepareNs = 50'000'000;
    Move move;
    // Looks past the preparation time and the lead before choosing a bar. At 960 ticks a second
    // with a lead of 20 ms, that is 70 ms or about 67 ticks ahead of the leader's present place.
    move.tick = NextBarLine_(leader.song, timeline.TickAt(now + kPrepareNs + leadNs));
    move.soundNs = timeline.NsOf(move.tick);
    // Due before the tick sounds by the longer of the two leads, so the command is never planned
    // later than the run's own start needs.
    move.dueNs = move.soundNs - std::max(leadNs, zarn::kRunStartLeadNs);
    move.play = !player_.GetIsPlaying();
    // Not playing: the player stands at the bar already and only starts.
    if (move.play) player_.ApplyFromPeer(PlayerCommand::Of(CommandKind::Seek).WithTick(move.tick));
    PrintLine("sync: moving to the leader's place, song " + leader.song + " tick " + std::to_string(move.tick));
    {
        std::lock_guard lock(mutex_);
        move_ = move;
    }
    moveChanged_.notify_all();
    return move.dueNs;
}

// Reaches only a move still waiting; one the mover has already taken out is carried through.
void ConsoleSyncedShow::CancelMove() {
    std::lock_guard lock(mutex_);
    move_.reset();
}

void ConsoleSyncedShow::RunMoves_() {
    std::unique_lock lock(mutex_);
    for (;;) {
        // The mover sleeps here while there is no move; the timeout merely makes it look again.
        moveChanged_.wait_for(lock, std::chrono::milliseconds(50), [this] { return stopping_ || move_; });
        if (stopping_) return;
        if (!move_) continue;
        const std::int64_t wait = move_->dueNs - NowNs();
        // The long part of the wait is spent on the condition, which frees the mutex, and the move
        // is read afresh afterwards because it may have been replaced or dropped. With 30 ms to go
        // it sleeps 29 and leaves the last millisecond to the fine loop below.
        if (wait > 2'000'000) {
            // Woken early for a new or dropped move, or at the time.
            moveChanged_.wait_for(lock, std::chrono::nanoseconds(wait - 1'000'000));
            continue;
        }
        // Copied and cleared under the lock, then the lock is let go, so that State, Trim and
        // CancelMove are not held up by the fine wait or by the player's handling of the command.
        const Move move = *move_;
        move_.reset();
        lock.unlock();
        while (NowNs() < move.dueNs) std::this_thread::sleep_for(std::chrono::microseconds(100));
        // The run starts at the leader's moment of the tick however late
        // this thread gets here.
        zarn::PlayerCommand command = move.play ? zarn::PlayerCommand::Of(zarn::CommandKind::Play)
                                                : zarn::PlayerCommand::Of(zarn::CommandKind::Seek).WithTick(move.tick);
        command.at.ns = move.soundNs - zarn::kRunStartLeadNs;
        player_.ApplyFromPeer(command);
        lock.lock();
    }
}

void ConsoleSyncedShow::Said(const std::string& line) { PrintLine("sync: " + line); }

std::string ReadSyncKey(const std::string& path) {
    // Binary mode keeps the key's bytes as they are; both machines need the same ones.
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("the sync key file \"" + path + "\" cannot be read");
    std::string key{std::istreambuf_iterator<char>(in), {}};
    while (!key.empty() && (key.back() == '\n' || key.back() == '\r')) key.pop_back();
    // Tested after the line breaks are cut off, so a file holding nothing else is refused too.
    if (key.empty()) throw std::runtime_error("the sync key file \"" + path + "\" is empty");
    return key;
}

}  // namespace kestrun_play
