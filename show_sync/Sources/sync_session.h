#pragma once
// One machine's end of the main-backup link. On the leader it sends every
// decision of the facade's command path at once, its whole change log after
// each edit (sync_session_log.cpp), a heartbeat of the whole state every
// 100 ms and the key of each cue it sends; on a follower it applies the
// leader's decisions and edits through the same path, measures its clock
// against the leader's, keeps in step (StepKeeper), holds its cues back
// (CueGate) and takes over when the leader goes silent (RoleKeeper).
//
// Only the configured main is followed by a backup; a main serves the
// backup that signs with the shared key. A datagram that does not decode,
// is not signed with the key, was seen before, or comes from another address
// than the configured main's is dropped and counted.
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <thread>

#include "player_core/Sources/commands/command_relay.h"
#include "show_sync/Sources/clock_estimator.h"
#include "show_sync/Sources/cue_gate.h"
#include "show_sync/Sources/due_runner.h"
#include "show_sync/Sources/log_transfer.h"
#include "show_sync/Sources/message_signer.h"
#include "show_sync/Sources/replay_window.h"
#include "show_sync/Sources/role_keeper.h"
#include "show_sync/Sources/step_keeper.h"
#include "show_sync/Sources/sync_message.h"
#include "show_sync/Sources/synced_show.h"
#include "show_sync/Sources/udp_link.h"

namespace zarn::sync {

struct SessionSettings {
    // Empty: this machine is the main.
    std::optional<PeerAddress> backupOf;
    // The port this machine listens on (the main's is what backups name; a
    // backup's 0 takes any).
    std::uint16_t port = 0;
    std::string key;
    ShowIdentity show;
};

struct SessionStatus {
    bool backup = false;
    Role role = Role::Follower;
    bool waiting = true;
    bool tookOver = false;
    // A peer was heard within the last second.
    bool peerPresent = false;
    bool showMismatch = false;
    double stepErrorMs = 0.0;
    std::uint64_t refused = 0;
    std::uint64_t epoch = 0;
    // The leader's change log, after its edit, did not load on this follower.
    bool logRefused = false;
};

// The header's words for the status.
std::string StatusText(const SessionStatus& status);
// "n messages refused", or empty for none.
std::string RefusedText(std::uint64_t refused);

class SyncSession : public CommandRelay {
public:
    static constexpr std::int64_t kHeartbeatNs = 100'000'000;
    // How long after a decision it takes effect on both machines: the way
    // through the link, with room for a busy machine.
    static constexpr std::int64_t kDecisionLeadNs = 15'000'000;

    // Binds the link (std::runtime_error when it cannot) and resolves the
    // main's address; the thread starts with Start.
    SyncSession(SessionSettings settings, SyncedShow& show, CueGate& cues);
    ~SyncSession() override;
    void Start();
    void Stop();

    // CommandRelay: a follower takes no decision of its own; a leader
    // passes each one on.
    bool AdmitLocal(const PlayerCommand& command) override;
    std::int64_t LeadNs() override { return kDecisionLeadNs; }
    void Announce(const PlayerCommand& command) override;
    // The leader sent a cue (from CueGate's send).
    void CueSent(std::uint64_t key);
    // The operator's Take Over.
    void TakeOver();
    SessionStatus Status() const;
    std::uint16_t Port() const { return link_.Port(); }

private:
    void Run_();
    void Receive_(const UdpLink::Datagram& datagram, std::int64_t nowNs);
    void Handle_(const SyncMessage& message, std::int64_t nowNs);
    void FollowHeartbeat_(const PlayState& leader, std::int64_t nowNs);
    // To the leader's place at its next bar line.
    void MoveTo_(const PlayState& leader, const LeaderTimeline& timeline);
    void Tick_(std::int64_t nowNs);
    void Changed_(RoleChange change);
    // The change log: this machine's after its own edit, sent whole; the
    // leader's taken whole (or refused, and said so).
    void RefreshLog_();
    void SendLog_();
    void FollowLog_(const std::string& leaderHash, std::int64_t nowNs);
    // `late`: not at its decision's moment (a part was lost, or this machine
    // joined on another log), while the leader may play on.
    void TakeLog_(const std::string& hash, const std::string& bytes, bool late);
    // A decision of the leader at its moment; for ChangeLogEdited, the
    // leader's edited log (`logHash`) taken whole, or asked for at once and
    // taken when it is.
    void ApplyDecision_(const PlayerCommand& command, const std::string& logHash);
    void AskForLog_(const std::string& hash);
    void Send_(SyncMessage message);
    SyncMessage Header_(MessageKind kind);

    SessionSettings settings_;
    SyncedShow& show_;
    CueGate& cues_;
    MessageSigner signer_;
    UdpLink link_;
    std::uint64_t self_;
    std::optional<sockaddr_in> main_;

    mutable std::mutex mutex_;  // everything below
    std::optional<sockaddr_in> peer_;
    RoleKeeper roles_;
    ReplayWindow replay_;
    ClockEstimator clock_;
    StepKeeper step_;
    std::uint64_t seq_ = 0;
    std::uint64_t refused_ = 0;
    std::int64_t peerSeenNs_ = -1'000'000'000'000;
    std::int64_t mismatchNs_ = -1'000'000'000'000;
    std::int64_t lastHeartbeatSentNs_ = 0;
    std::int64_t lastMatchNs_ = -1'000'000'000'000;
    double stepErrorMs_ = 0.0;
    double peerStepErrorMs_ = 0.0;
    std::uint64_t leadersLastCue_ = 0;
    // How long the player takes from a move to the sound, learnt from the
    // reading after each move, so the next one lands better.
    std::int64_t moveLeadNs_ = 0;
    // A move is due then (ours); till it is carried out no other correction.
    std::int64_t moveDueNs_ = 0;
    bool moved_ = false;
    // The change log in use here (its file form and hash), the leader's last
    // heard hash, an edited log whose decision is on its way (taken at its
    // moment, not before), one whose decision came before it (taken as soon
    // as it is whole), a log of the leader's put together and not yet taken,
    // one that did not load, and when one was last asked for.
    std::string logBytes_;
    std::string logHash_;
    std::string leaderLogHash_;
    std::string awaitedLogHash_;
    std::string pendingLogHash_;
    LogAssembler assembler_;
    std::optional<std::pair<std::string, std::string>> readyLog_;
    std::string refusedLogHash_;
    std::int64_t logAskedNs_ = -1'000'000'000'000;
    // One log taken at a time (the decisions' thread and the session's).
    std::mutex takeMutex_;

    std::atomic<bool> running_{false};
    std::atomic<bool> takeOverAsked_{false};
    std::thread thread_;
    // The leader's decisions, at their moment; last, so it ends first.
    DueRunner decisions_;
};

}  // namespace zarn::sync
