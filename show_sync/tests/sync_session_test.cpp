// Two sessions on this machine's loopback, each over a recording stand-in
// for its player: what the backup follows, what it refuses and counts, and
// when it leads. Each step waits for the state it needs with a generous
// deadline.
#include <gtest/gtest.h>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "midi/Sources/platform/clock.h"
#include "player_core/Sources/player/player_state.h"
#include "show_sync/Sources/sync_codec.h"
#include "show_sync/Sources/log_transfer.h"
#include "show_sync/Sources/sync_session.h"

namespace zarn::sync {
namespace {

class RecordingShow : public SyncedShow {
public:
    std::int64_t NowNs() override { return midi_platform::NowNs(); }
    PlayState State() override {
        PlayState state;
        state.song = "1";
        // Without a pace there is nothing to move to, playing or not.
        state.transport = transport_.load();
        return state;
    }
    void SetTransport(PlayerState state) { transport_.store(static_cast<std::int32_t>(state)); }
    void Apply(const PlayerCommand& command) override {
        std::lock_guard lock(mutex_);
        applied_.push_back(command);
    }
    std::string ChangeLogBytes() override {
        std::lock_guard lock(mutex_);
        return log_;
    }
    std::string TakeChangeLog(const std::string& bytes) override {
        std::lock_guard lock(mutex_);
        if (bytes.starts_with("unfit")) return "lacks song 9";
        log_ = bytes;
        ++taken_;
        return "";
    }
    // An edit here: the log changes, then the decision says so.
    void Edit(const std::string& log) {
        std::lock_guard lock(mutex_);
        log_ = log;
    }
    std::string Log() {
        std::lock_guard lock(mutex_);
        return log_;
    }
    int Taken() {
        std::lock_guard lock(mutex_);
        return taken_;
    }
    void Trim(double) override {}
    std::int64_t MoveTo(const PlayState&, const LeaderTimeline&, std::int64_t) override { return NowNs(); }
    void CancelMove() override {}
    void Said(const std::string&) override {}
    std::vector<PlayerCommand> Applied() {
        std::lock_guard lock(mutex_);
        return applied_;
    }

private:
    std::mutex mutex_;
    std::vector<PlayerCommand> applied_;
    std::string log_ = "the show's change log";
    int taken_ = 0;
    std::atomic<std::int32_t> transport_{static_cast<std::int32_t>(PlayerState::Stopped)};
};

bool WaitFor(const std::function<bool()>& ready) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < end) {
        if (ready()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return ready();
}

// Sends datagrams to a port of this machine from a socket of its own.
class Sender {
public:
    Sender() : fd_(::socket(AF_INET, SOCK_DGRAM, 0)) {}
    ~Sender() { ::close(fd_); }
    void To(std::uint16_t port, const std::string& bytes) {
        sockaddr_in to{};
        to.sin_family = AF_INET;
        to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        to.sin_port = htons(port);
        ::sendto(fd_, bytes.data(), bytes.size(), 0, reinterpret_cast<const sockaddr*>(&to), sizeof to);
    }

private:
    int fd_;
};

struct Pair {
    RecordingShow mainShow;
    RecordingShow backupShow;
    CueGate mainCues;
    CueGate backupCues;
    std::unique_ptr<SyncSession> main;
    std::unique_ptr<SyncSession> backup;

    Pair(const ShowIdentity& mainIdentity, const ShowIdentity& backupIdentity, const std::string& backupKey = "k",
         const std::string& backupLog = "", PlayerState transport = PlayerState::Stopped) {
        if (!backupLog.empty()) backupShow.Edit(backupLog);
        mainShow.SetTransport(transport);
        backupShow.SetTransport(transport);
        main = std::make_unique<SyncSession>(SessionSettings{std::nullopt, 0, "k", mainIdentity}, mainShow, mainCues);
        main->Start();
        const PeerAddress address{"127.0.0.1", main->Port()};
        backup = std::make_unique<SyncSession>(SessionSettings{address, 0, backupKey, backupIdentity}, backupShow,
                                               backupCues);
        backup->Start();
    }
};

const ShowIdentity kShow{"show-hash", "log-hash"};

TEST(SyncSession, TheBackupFollowsTheMainsDecisionsAndTakesNoneOfItsOwn) {
    Pair pair(kShow, kShow);
    ASSERT_TRUE(WaitFor([&] { return StatusText(pair.backup->Status()).rfind("BACKUP: following main", 0) == 0; }));
    ASSERT_TRUE(WaitFor([&] { return StatusText(pair.main->Status()).rfind("MAIN: backup in step", 0) == 0; }));
    EXPECT_FALSE(pair.backup->AdmitLocal(PlayerCommand::Of(CommandKind::Play)));
    ASSERT_TRUE(pair.main->AdmitLocal(PlayerCommand::Of(CommandKind::Play)));
    PlayerCommand command = PlayerCommand::Of(CommandKind::SetTempoScale).WithValue(1.05);
    command.at = {"1", 960, midi_platform::NowNs() + pair.main->LeadNs()};
    pair.main->Announce(command);
    ASSERT_TRUE(WaitFor([&] { return !pair.backupShow.Applied().empty(); }));
    // Its moment comes on the backup's clock, which is this one here, give
    // or take the measurement's error.
    PlayerCommand applied = pair.backupShow.Applied().front();
    EXPECT_NEAR(static_cast<double>(applied.at.ns), static_cast<double>(command.at.ns), 1e9);
    applied.at.ns = command.at.ns;
    EXPECT_EQ(applied, command);
}

// An edited change log of several parts, as the main's editor leaves it.
std::string EditedLog(const std::string& edit) { return std::string(3 * kLogPartBytes, '.') + edit; }

PlayerCommand EditDecision() {
    PlayerCommand edited = PlayerCommand::Of(CommandKind::ChangeLogEdited);
    edited.at = {"1", 960, midi_platform::NowNs() + SyncSession::kDecisionLeadNs};
    return edited;
}

TEST(SyncSession, AnEditOnTheMainIsTakenWholeByTheBackupAtItsMoment) {
    Pair pair(kShow, kShow);
    ASSERT_TRUE(WaitFor([&] { return StatusText(pair.backup->Status()).rfind("BACKUP: following main", 0) == 0; }));
    pair.mainShow.Edit(EditedLog("transpose +2 at bar 3"));
    ASSERT_TRUE(pair.main->AdmitLocal(PlayerCommand::Of(CommandKind::ChangeLogEdited)));
    pair.main->Announce(EditDecision());
    ASSERT_TRUE(WaitFor([&] { return pair.backupShow.Taken() == 1; }));
    EXPECT_EQ(pair.backupShow.Log(), pair.mainShow.Log());
    // Taken in place of the main's reload, not as well as it.
    EXPECT_TRUE(pair.backupShow.Applied().empty());
    // The heartbeats agree now: nothing is asked or taken again.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_EQ(pair.backupShow.Taken(), 1);
    EXPECT_FALSE(pair.backup->Status().logRefused);
}

TEST(SyncSession, ABackupOnAnotherChangeLogAsksForTheMainsWhole) {
    // As after an edit whose parts were lost: the heartbeat's hash differs.
    Pair pair(kShow, kShow, "k", "the backup's older change log");
    ASSERT_TRUE(WaitFor([&] { return pair.backupShow.Taken() == 1; }));
    EXPECT_EQ(pair.backupShow.Log(), pair.mainShow.Log());
}

// Taking a log stops the music for its reload: at the edit's moment the main
// stopped too, but a log taken late (its parts lost, or the backup joined on
// another) comes while the main plays on, and the backup plays on at once.
struct TakenLogCase {
    const char* name;
    bool late;
    PlayerState transport;
    bool playsOn;
};

class TakenLog : public testing::TestWithParam<TakenLogCase> {};

TEST_P(TakenLog, ALogTakenLateWhileTheMusicPlaysPlaysOn) {
    const TakenLogCase& c = GetParam();
    Pair pair(kShow, kShow, "k", c.late ? "the backup's older change log" : "", c.transport);
    ASSERT_TRUE(WaitFor([&] { return StatusText(pair.backup->Status()).rfind("BACKUP: following main", 0) == 0; }));
    if (!c.late) {
        pair.mainShow.Edit(EditedLog("transpose +2 at bar 3"));
        pair.main->Announce(EditDecision());
    }
    ASSERT_TRUE(WaitFor([&] { return pair.backupShow.Taken() == 1; }));
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    const std::vector<PlayerCommand> applied = pair.backupShow.Applied();
    if (!c.playsOn) {
        EXPECT_TRUE(applied.empty());
        return;
    }
    ASSERT_EQ(applied.size(), 1u);
    EXPECT_EQ(applied[0].kind, CommandKind::Play);
    EXPECT_NE(applied[0].at.ns, 0) << "played on when it is ready, not at once";
}

const TakenLogCase kTakenLogCases[] = {
    {"LateWhilePlaying", true, PlayerState::Playing, true},
    {"LateWhileStopped", true, PlayerState::Stopped, false},
    {"AtItsMomentWhilePlaying", false, PlayerState::Playing, false},
};

INSTANTIATE_TEST_SUITE_P(SyncSession, TakenLog, testing::ValuesIn(kTakenLogCases),
                         [](const testing::TestParamInfo<TakenLogCase>& info) { return info.param.name; });

TEST(SyncSession, AnEditedLogThatDoesNotLoadOnTheBackupIsRefusedAndSaid) {
    Pair pair(kShow, kShow);
    ASSERT_TRUE(WaitFor([&] { return StatusText(pair.backup->Status()).rfind("BACKUP: following main", 0) == 0; }));
    const std::string before = pair.backupShow.Log();
    pair.mainShow.Edit("unfit" + EditedLog("a song the backup lacks"));
    pair.main->Announce(EditDecision());
    ASSERT_TRUE(WaitFor([&] { return pair.backup->Status().logRefused; }));
    EXPECT_EQ(StatusText(pair.backup->Status()), "BACKUP: the leader's edited change log does not load here");
    EXPECT_EQ(pair.backupShow.Log(), before);
    EXPECT_EQ(pair.backupShow.Taken(), 0);
}

TEST(SyncSession, ABackupOnAnotherShowRefusesToFollowAndBothSaySo) {
    Pair pair(kShow, {"show-hash", "another-log-hash"});
    ASSERT_TRUE(WaitFor([&] { return pair.backup->Status().showMismatch && pair.main->Status().showMismatch; }));
    EXPECT_EQ(StatusText(pair.backup->Status()), "BACKUP: the main plays another show - not following");
    EXPECT_EQ(StatusText(pair.main->Status()), "MAIN: the backup holds another show");
    PlayerCommand command = PlayerCommand::Of(CommandKind::Stop);
    command.at.ns = midi_platform::NowNs();
    pair.main->Announce(command);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_TRUE(pair.backupShow.Applied().empty());
    EXPECT_TRUE(pair.backup->Status().waiting);
}

TEST(SyncSession, WhatIsNotTheMainsSignedNewMessageIsRefusedAndCounted) {
    Pair pair(kShow, kShow, "another key");
    // The backup's key differs: the main refuses what it sends, never
    // learns of it and so tells it nothing; the backup waits.
    ASSERT_TRUE(WaitFor([&] { return pair.main->Status().refused >= 3 && pair.main->Status().role == Role::Leader; }));
    EXPECT_EQ(StatusText(pair.main->Status()), "MAIN: no backup");
    EXPECT_TRUE(pair.backup->Status().waiting);
    pair.backup->Stop();
    // The main serves any sender, but only signed, new messages.
    const std::uint64_t before = pair.main->Status().refused;
    SyncMessage ping;
    ping.kind = MessageKind::Ping;
    ping.seq = 5;
    ping.sender = 77;
    ping.show = kShow;
    const std::string signed_ = EncodeMessage(ping, MessageSigner("k"));
    Sender sender;
    sender.To(pair.main->Port(), signed_);
    sender.To(pair.main->Port(), signed_);                       // replayed
    sender.To(pair.main->Port(), "not a message");               // malformed
    sender.To(pair.main->Port(), signed_.substr(0, 40));         // cut short
    sender.To(pair.main->Port(), EncodeMessage(ping, MessageSigner("x")));  // another key
    sender.To(pair.main->Port(), std::string());                 // empty
    ASSERT_TRUE(WaitFor([&] { return pair.main->Status().refused >= before + 5; }));
    // Only the main's address is followed: a signed message from elsewhere
    // is refused by a backup.
    Pair other(kShow, kShow);
    ASSERT_TRUE(WaitFor([&] { return !other.backup->Status().waiting; }));
    const std::uint64_t backupBefore = other.backup->Status().refused;
    SyncMessage heartbeat;
    heartbeat.kind = MessageKind::Heartbeat;
    heartbeat.seq = 1;
    heartbeat.epoch = 99;
    heartbeat.sender = 78;
    heartbeat.role = Role::Leader;
    heartbeat.show = kShow;
    sender.To(other.backup->Port(), EncodeMessage(heartbeat, MessageSigner("k")));
    ASSERT_TRUE(WaitFor([&] { return other.backup->Status().refused > backupBefore; }));
    EXPECT_EQ(other.backup->Status().epoch, 1u);
}

TEST(SyncSession, TheBackupLeadsWhenTheMainFallsSilentOrAtTakeOver) {
    {
        Pair pair(kShow, kShow);
        ASSERT_TRUE(WaitFor([&] { return !pair.backup->Status().waiting; }));
        pair.main->Stop();
        ASSERT_TRUE(WaitFor([&] { return pair.backup->Status().role == Role::Leader; }));
        EXPECT_EQ(StatusText(pair.backup->Status()), "BACKUP: main lost - this machine now leads");
        EXPECT_TRUE(pair.backup->AdmitLocal(PlayerCommand::Of(CommandKind::Play)));
        EXPECT_TRUE(pair.backupCues.Leading());
    }
    {
        Pair pair(kShow, kShow);
        ASSERT_TRUE(WaitFor([&] { return !pair.backup->Status().waiting; }));
        pair.backup->TakeOver();
        ASSERT_TRUE(WaitFor([&] { return pair.backup->Status().role == Role::Leader; }));
        // The main hears the new epoch and follows.
        ASSERT_TRUE(WaitFor([&] { return pair.main->Status().role == Role::Follower; }));
        EXPECT_FALSE(pair.main->AdmitLocal(PlayerCommand::Of(CommandKind::Play)));
    }
}

}  // namespace
}  // namespace zarn::sync
