/*
 * Runs one machine's end of the link on its own thread, which alternates between reading datagrams
 * and timed work. Receive_ checks address, signature, message number and show before Handle_ acts
 * on a message. Heartbeats and the passing of time go through roles_, and Changed_ carries each
 * change of role to the player and the cue gate. A follower corrects its position at heartbeats
 * and schedules the leader's commands at their moment on its own clock. State shared with callers
 * such as Announce and Status is under mutex_, which Header_ and Send_ lock themselves, so they
 * are called with it released.
 */
#include "show_sync/Sources/sync_session.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <random>

#include "kit/thread_priority.h"
#include "player_core/Sources/player/player_state.h"
#include "show_sync/Sources/sync_codec.h"

namespace zarn::sync {

SyncedShow::~SyncedShow() = default;

namespace {

// How long after the last accepted message the other machine still counts as there, for the status
// only; the takeover has its own, shorter limit in RoleKeeper.
constexpr std::int64_t kPeerPresentNs = 1'000'000'000;
constexpr std::int64_t kMismatchShownNs = 2'000'000'000;
// A follower in another song or transport state than its leader takes the
// leader's after this long: a decision on its way comes first.
constexpr std::int64_t kMatchAfterNs = 250'000'000;
// The wait for a round's first datagram, so on a quiet link Tick_ still runs about every 5 ms.
constexpr int kReceiveWaitMs = 5;
constexpr int kDatagramsPerRound = 64;

// Two 32-bit draws make the 64 bits, and the clock is mixed in. A restarted process needs a new
// id: its numbers begin again at 1, and the other side's ReplayWindow starts afresh only when the
// sender changes.
std::uint64_t RandomId() {
    std::random_device random;
    return (std::uint64_t{random()} << 32) ^ random() ^ static_cast<std::uint64_t>(
        std::chrono::steady_clock::now().time_since_epoch().count());
}

}  // namespace

// The first case that holds wins, so the order is a ranking: a different show hides everything
// else, then a refused change log, then the role. Errors are shown as whole milliseconds without
// sign, so -3.6 reads as 4.
std::string StatusText(const SessionStatus& status) {
    const char* const who = status.backup ? "BACKUP" : "MAIN";
    const auto ms = [&](double value) { return std::to_string(static_cast<long>(std::lround(std::abs(value)))); };
    if (status.showMismatch) {
        return status.backup ? "BACKUP: the main plays another show - not following"
                             : "MAIN: the backup holds another show";
    }
    if (status.logRefused) return std::string(who) + ": the leader's edited change log does not load here";
    if (status.role == Role::Leader) {
        if (status.tookOver && status.backup) return "BACKUP: main lost - this machine now leads";
        if (!status.peerPresent) return status.backup ? "BACKUP: leading, no main" : "MAIN: no backup";
        return std::string(who) + ": backup in step (" + ms(status.stepErrorMs) + " ms)";
    }
    // A main listens for a moment at start for a backup that leads.
    if (status.waiting) return status.backup ? "BACKUP: waiting for main" : "MAIN: starting";
    if (!status.backup) return "MAIN: following the backup, which leads (" + ms(status.stepErrorMs) + " ms)";
    return "BACKUP: following main (" + ms(status.stepErrorMs) + " ms)";
}

std::string RefusedText(std::uint64_t refused) {
    if (refused == 0) return "";
    return std::to_string(refused) + (refused == 1 ? " message refused" : " messages refused");
}

// The initialisers read settings_, not the parameter, which has been moved from by then.
SyncSession::SyncSession(SessionSettings settings, SyncedShow& show, CueGate& cues)
    : settings_(std::move(settings)),
      show_(show),
      cues_(cues),
      signer_(settings_.key),
      link_(settings_.port),
      self_(RandomId()),
      roles_(settings_.backupOf.has_value(), self_, show.NowNs()) {
    if (settings_.backupOf) {
        // A backup knows its peer from the start. A main has no peer_ until Receive_ accepts a
        // first message, and until then Send_ drops what it is given.
        main_ = UdpLink::Resolve(*settings_.backupOf);
        peer_ = main_;
    }
}

SyncSession::~SyncSession() { Stop(); }

void SyncSession::Start() {
    // Done before the thread exists, so the first heartbeat is built after the log has been
    // refreshed.
    RefreshLog_();
    // Set before the thread starts; otherwise Run_ could see false and return at once.
    running_.store(true);
    thread_ = std::thread([this] { Run_(); });
}

// Can be called again, as the destructor does after an explicit Stop: a joined thread is no longer
// joinable. It waits for the round in progress to finish.
void SyncSession::Stop() {
    running_.store(false);
    if (thread_.joinable()) thread_.join();
}

// True only while this machine leads; a follower's decisions come from its leader through Handle_.
bool SyncSession::AdmitLocal(const PlayerCommand&) {
    std::lock_guard lock(mutex_);
    return roles_.role() == Role::Leader && !roles_.Waiting();
}

void SyncSession::Announce(const PlayerCommand& command) {
    // The edit itself first: a follower has it whole when the decision is due.
    if (command.kind == CommandKind::ChangeLogEdited) {
        RefreshLog_();
        SendLog_();
    }
    SyncMessage message = Header_(MessageKind::Command);
    message.command = command;
    {
        std::lock_guard lock(mutex_);
        // After an edit this is the refreshed log's hash, by which the follower matches the
        // command to the parts sent just before.
        message.logHash = logHash_;
    }
    Send_(std::move(message));
}

void SyncSession::CueSent(std::uint64_t key) {
    SyncMessage message = Header_(MessageKind::Cue);
    message.cue = key;
    Send_(std::move(message));
}

// Only leaves a request. Tick_ picks it up, so the role changes on the link thread alone.
void SyncSession::TakeOver() { takeOverAsked_.store(true); }

SessionStatus SyncSession::Status() const {
    std::lock_guard lock(mutex_);
    SessionStatus status;
    const std::int64_t now = show_.NowNs();
    status.backup = settings_.backupOf.has_value();
    status.role = roles_.role();
    status.waiting = roles_.Waiting();
    status.tookOver = roles_.TookOver();
    // peerSeenNs_ is also set by a peer with another show, so presence and mismatch can both be
    // true.
    status.peerPresent = now - peerSeenNs_ < kPeerPresentNs;
    status.showMismatch = now - mismatchNs_ < kMismatchShownNs;
    // A leader has no error of its own to show, so it gives the one its follower last reported.
    status.stepErrorMs = roles_.role() == Role::Leader ? peerStepErrorMs_ : stepErrorMs_;
    // Holds only while the leader still names the refused log; a newer edit there clears it
    // without a reset.
    status.logRefused = !refusedLogHash_.empty() && refusedLogHash_ == leaderLogHash_ && roles_.role() == Role::Follower;
    status.refused = refused_;
    status.epoch = roles_.epoch();
    return status;
}

SyncMessage SyncSession::Header_(MessageKind kind) {
    SyncMessage message;
    message.kind = kind;
    message.sender = self_;
    message.show = settings_.show;
    std::lock_guard lock(mutex_);
    // Counted under the lock because callers and the link thread both send, and a number used
    // twice would be refused. Two threads may still send out of order, which the receiver's window
    // of 64 allows for.
    message.seq = ++seq_;
    message.epoch = roles_.epoch();
    message.role = roles_.role();
    message.autoLead = roles_.role() == Role::Leader && roles_.AutoLead();
    return message;
}

void SyncSession::Send_(SyncMessage message) {
    std::optional<sockaddr_in> to;
    {
        std::lock_guard lock(mutex_);
        to = peer_;
    }
    if (!to) return;
    // Stamped just before encoding rather than in Header_, because it travels as the time tag and
    // is a pong's t3: time spent waiting in between would distort the clock measurement.
    message.sentNs = show_.NowNs();
    if (message.kind == MessageKind::Pong) message.t3 = message.sentNs;
    link_.Send(*to, EncodeMessage(message, signer_));
}

void SyncSession::Run_() {
    // Light work, but a link thread that a busy machine holds back for
    // 300 ms makes a backup take over from a main that is well.
    kit::TryRealTimePriority();
    while (running_.load()) {
        // What came in while this thread was held up (by the player, or by a
        // busy machine) is read before the leader's silence is judged: a
        // heartbeat waiting in the socket is no lost leader. Bounded, so a
        // flood of datagrams cannot keep this machine's own heartbeat back.
        for (int read = 0; read < kDatagramsPerRound; ++read) {
            // Only the first read waits; the others take what has already arrived and end the loop
            // when there is nothing.
            std::optional<UdpLink::Datagram> datagram = link_.Receive(read == 0 ? kReceiveWaitMs : 0);
            if (!datagram) break;
            Receive_(*datagram, show_.NowNs());
        }
        Tick_(show_.NowNs());
    }
}

void SyncSession::Receive_(const UdpLink::Datagram& datagram, std::int64_t nowNs) {
    const auto refuse = [this] {
        std::lock_guard lock(mutex_);
        ++refused_;
    };
    // A backup follows its main's address alone.
    if (main_ && !SameAddress(*main_, datagram.from)) return refuse();
    const Decoded decoded = DecodeMessage(datagram.bytes.data(), datagram.bytes.size(), signer_);
    if (decoded.status != DecodeStatus::Ok) return refuse();
    {
        std::lock_guard lock(mutex_);
        // Comes after the signature check, so only messages made with the shared key can move the
        // window or use up a number.
        if (!replay_.Accept(decoded.message.sender, decoded.message.seq)) {
            ++refused_;
            return;
        }
        peerSeenNs_ = nowNs;
        // The main answers wherever the last accepted message came from, so a backup that returns
        // at another address is found again.
        if (!main_) peer_ = datagram.from;
        // Stops before Handle_: a machine with another show is neither followed nor answered, not
        // even a ping.
        if (!(decoded.message.show == settings_.show)) {
            mismatchNs_ = nowNs;
            return;
        }
    }
    Handle_(decoded.message, nowNs);
}

void SyncSession::Handle_(const SyncMessage& message, std::int64_t nowNs) {
    switch (message.kind) {
        case MessageKind::Ping: {
            SyncMessage pong = Header_(MessageKind::Pong);
            pong.t1 = message.t1;
            // The receive time taken before decoding, so the decoding is not counted as travel
            // time.
            pong.t2 = nowNs;
            Send_(std::move(pong));
            return;
        }
        case MessageKind::Pong: {
            std::lock_guard lock(mutex_);
            // t1 and nowNs are on this machine's clock, t2 and t3 on the answerer's.
            clock_.Add(message.t1, message.t2, message.t3, nowNs);
            return;
        }
        case MessageKind::Cue: {
            std::lock_guard lock(mutex_);
            // A cue from an older epoch comes from a machine that has lost the lead and must not
            // replace the current leader's key.
            if (message.role == Role::Leader && message.epoch >= roles_.epoch()) leadersLastCue_ = message.cue;
            return;
        }
        case MessageKind::LogRequest: {
            bool leading = false;
            {
                std::lock_guard lock(mutex_);
                leading = roles_.role() == Role::Leader;
            }
            if (leading) SendLog_();
            return;
        }
        case MessageKind::LogPart: {
            std::optional<std::string> whole;
            bool takeNow = false;
            {
                std::lock_guard lock(mutex_);
                if (roles_.role() != Role::Follower || message.role != Role::Leader || message.epoch < roles_.epoch()) return;
                // Empty until the last missing part is in, so the parts before it end at the
                // return below.
                whole = assembler_.Add(message.logHash, message.part, message.parts, message.bytes);
                if (!whole) return;
                readyLog_.emplace(message.logHash, *whole);
                // Its decision came first, or passed unheard (the leader's
                // heartbeat names it): taken at once.
                takeNow = message.logHash == pendingLogHash_ ||
                          (message.logHash == leaderLogHash_ && message.logHash != awaitedLogHash_);
            }
            if (takeNow) FollowLog_(message.logHash, nowNs);
            return;
        }
        case MessageKind::Command: {
            bool follow = false;
            std::int64_t due = nowNs;
            PlayerCommand command = message.command;
            {
                std::lock_guard lock(mutex_);
                // A machine still waiting has not followed a leader's heartbeat yet and takes no
                // commands before that.
                follow = roles_.role() == Role::Follower && message.role == Role::Leader &&
                         message.epoch >= roles_.epoch() && !roles_.Waiting();
                // Its moment on this machine's clock, which the music here
                // keeps to; unknown before the first measurement.
                command.at.ns = 0;
                if (clock_.Offset() && message.command.at.ns != 0) {
                    due = command.at.ns = clock_.ToOurs(message.command.at.ns);
                }
                // Marks the log as belonging to a decision not yet due, so the LogPart case does
                // not take it early just because a heartbeat names it.
                if (follow && message.command.kind == CommandKind::ChangeLogEdited) awaitedLogHash_ = message.logHash;
            }
            // At the moment it takes effect on the leader (at once when late).
            if (follow) {
                // Captures copies, since it runs after this message is gone.
                decisions_.At(due, [this, command = std::move(command), hash = message.logHash] {
                    ApplyDecision_(command, hash);
                });
            }
            return;
        }
        case MessageKind::Heartbeat: {
            // A follower's heartbeat changes no role; only its error is kept, for Status.
            if (message.role == Role::Follower) {
                std::lock_guard lock(mutex_);
                peerStepErrorMs_ = message.state.stepErrorMs;
                return;
            }
            RoleChange change = RoleChange::None;
            bool following = false;
            {
                std::lock_guard lock(mutex_);
                change = roles_.OnLeaderHeartbeat(message.epoch, message.sender, nowNs, message.autoLead);
                // Read after the role was updated, so a leader that has just given way follows
                // this very heartbeat, while one from an older epoch is left aside.
                following = roles_.role() == Role::Follower && message.epoch >= roles_.epoch();
                // 0 means no cue sent yet and must not erase a key already known.
                if (following && message.state.lastCue != 0) leadersLastCue_ = message.state.lastCue;
            }
            Changed_(change);
            if (following) {
                FollowLog_(message.state.logHash, nowNs);
                FollowHeartbeat_(message.state, nowNs);
            }
            return;
        }
    }
}

// Works in stages: wait out a move under way and a missing clock offset, then match song,
// transport and settings, and only when those agree measure the error and trim or move.
void SyncSession::FollowHeartbeat_(const PlayState& leader, std::int64_t nowNs) {
    std::optional<std::int64_t> offset;
    {
        std::lock_guard lock(mutex_);
        offset = clock_.Offset();
        // A move under way: its outcome is read at the next heartbeat after it.
        if (moveDueNs_ + kHeartbeatNs / 2 > nowNs) return;
    }
    if (!offset) return;  // no measurement yet: the next heartbeat
    const PlayState mine = show_.State();
    constexpr auto kPlaying = static_cast<std::int32_t>(PlayerState::Playing);
    const bool leaderPlays = leader.transport == kPlaying;
    const bool minePlays = mine.transport == kPlaying;
    // The offset is the leader's clock minus ours: with 2 s, a tick it heard at 10 s falls at 8 s
    // here. Speed 0 keeps the position of a leader that is not playing fixed.
    LeaderTimeline timeline{static_cast<double>(leader.tick), leader.tickNs - *offset,
                            leaderPlays ? leader.ticksPerSecond : 0.0};
    // The scale comes back through the trim's division: equal to a hair.
    const bool sameSettings = std::abs(leader.tempoScale - mine.tempoScale) < 1e-9 &&
                              leader.transposition == mine.transposition && std::abs(leader.volume - mine.volume) < 1e-9;
    if (leader.song != mine.song || leaderPlays != minePlays || !sameSettings) {
        bool match = false;
        {
            std::lock_guard lock(mutex_);
            // Twice in a row apart: a decision on its way is not overtaken.
            match = nowNs - lastMatchNs_ > kMatchAfterNs;
            // Restarts the wait, so a move just asked for gets time to show before another.
            if (match) lastMatchNs_ = nowNs;
        }
        if (match) MoveTo_(leader, timeline);
        return;
    }
    {
        std::lock_guard lock(mutex_);
        // Each agreeing heartbeat restarts the wait. At 100 ms apart, differences 100 and 200 ms
        // after it are left alone and the one at 300 ms is acted on.
        lastMatchNs_ = nowNs;
    }
    // Without a moving leader there is nothing to keep pace with, and the division below needs a
    // speed above 0.
    if (!leaderPlays || leader.ticksPerSecond <= 0) return;
    // At 960 ticks a second, 24 ticks ahead is 25 ms.
    const double errorMs = (mine.tick - timeline.TickAt(mine.tickNs)) / leader.ticksPerSecond * 1000.0;
    Correction correction;
    {
        std::lock_guard lock(mutex_);
        stepErrorMs_ = errorMs;
        if (moved_) {
            // Ahead: the player was quicker than the lead allowed for.
            moved_ = false;
            // Learns from where the last move landed: a lead of 20 ms that ended 15 ms behind
            // becomes 35 ms, one that ended 10 ms ahead becomes 10 ms. The clamp keeps it from 0
            // to 200 ms.
            moveLeadNs_ = std::clamp<std::int64_t>(moveLeadNs_ - static_cast<std::int64_t>(errorMs * 1e6), 0,
                                                   200'000'000);
        }
        correction = step_.Decide(errorMs);
    }
    if (correction.kind == Correction::Kind::Move) {
        MoveTo_(leader, timeline);
    } else {
        show_.Trim(correction.trim);
    }
}

void SyncSession::MoveTo_(const PlayState& leader, const LeaderTimeline& timeline) {
    std::int64_t lead = 0;
    {
        std::lock_guard lock(mutex_);
        lead = moveLeadNs_;
    }
    // The old trim was set for an error the move removes; left on, it would pull the player off
    // its new position.
    show_.Trim(1.0);
    const std::int64_t due = show_.MoveTo(leader, timeline, lead);
    std::lock_guard lock(mutex_);
    moveDueNs_ = due;
    // Only a move to a playing leader yields an error from which the lead can be learned.
    moved_ = leader.transport == static_cast<std::int32_t>(PlayerState::Playing);
}

void SyncSession::Changed_(RoleChange change) {
    if (change == RoleChange::BecameLeader) {
        std::uint64_t lastCue = 0;
        std::int64_t since = 0;
        {
            std::lock_guard lock(mutex_);
            lastCue = leadersLastCue_;
            since = roles_.LastLeaderNs();
        }
        // Leftovers of following go first: a pending move, decisions of the former leader not yet
        // due, and the trim, none of which may act on a machine that now leads.
        show_.CancelMove();
        decisions_.Clear();
        show_.Trim(1.0);
        // Given the last cue known to be sent and when the leader was last heard, the gate sends
        // what it held back.
        const std::size_t sent = cues_.Lead(lastCue, since);
        show_.Said("leading (epoch " + std::to_string(Status().epoch) + "), " + std::to_string(sent) +
                   " held cues sent");
    } else if (change == RoleChange::BecameFollower) {
        cues_.Follow();
        show_.Said("following (epoch " + std::to_string(Status().epoch) + ")");
    }
}

void SyncSession::Tick_(std::int64_t nowNs) {
    RoleChange change = RoleChange::None;
    bool heartbeatDue = false;
    Role role = Role::Follower;
    {
        std::lock_guard lock(mutex_);
        // The exchange takes the request exactly once. A takeover that changes the role leaves
        // nothing for OnTime in this round.
        change = takeOverAsked_.exchange(false) ? roles_.TakeOver(nowNs) : RoleChange::None;
        if (change == RoleChange::None) change = roles_.OnTime(nowNs);
        heartbeatDue = nowNs - lastHeartbeatSentNs_ >= kHeartbeatNs;
        // Counts from now, not from when it was due, so a thread that was held up sends one
        // heartbeat rather than a burst.
        if (heartbeatDue) lastHeartbeatSentNs_ = nowNs;
        role = roles_.role();
    }
    // Before the heartbeat, so a new leader's first one already names the held cues just sent.
    Changed_(change);
    if (!heartbeatDue) return;
    SyncMessage heartbeat = Header_(MessageKind::Heartbeat);
    heartbeat.state = show_.State();
    {
        std::lock_guard lock(mutex_);
        heartbeat.state.logHash = logHash_;
    }
    if (role == Role::Leader) {
        heartbeat.state.lastCue = cues_.LastSent();
    } else {
        std::lock_guard lock(mutex_);
        heartbeat.state.stepErrorMs = stepErrorMs_;
    }
    Send_(std::move(heartbeat));
    // Only a follower translates the other machine's times, so only it measures the clock, once
    // per heartbeat.
    if (role == Role::Follower) {
        SyncMessage ping = Header_(MessageKind::Ping);
        ping.t1 = show_.NowNs();
        Send_(std::move(ping));
    }
}

}  // namespace zarn::sync
