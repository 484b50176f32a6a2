// The decisions of the link, each from a table: replayed numbers, the clock
// offset from exchanges, who leads, and how a follower corrects an error.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "show_sync/Sources/clock_estimator.h"
#include "show_sync/Sources/cue_gate.h"
#include "show_sync/Sources/role_keeper.h"
#include "show_sync/Sources/step_keeper.h"
#include "show_sync/Sources/replay_window.h"
#include "show_sync/Sources/sync_session.h"
#include "show_sync/Sources/udp_link.h"

namespace zarn::sync {
namespace {

// One window takes all the steps in turn, so each answer depends on the rows before it; a row
// added or moved can change those after it.
TEST(ReplayWindow, AcceptsEachNumberOnceWithinTheWindow) {
    struct Step {
        std::uint64_t sender;
        std::uint64_t seq;
        bool accepted;
    };
    // The window reaches back from the highest number accepted from a sender. After 80, number 17
    // is 63 behind and still taken, while 16 is refused although it never came, since it can no
    // longer be told from a repeat. The last row, 81, is above all that sender 1 sent before, so
    // it does not show whether sender 1's past was kept.
    const std::vector<Step> steps = {
        {1, 10, true},  {1, 10, false},  // duplicate
        {1, 12, true},  {1, 11, true},   // reordered: late but new
        {1, 11, false}, {1, 12, false},  // both seen
        {1, 80, true},  {1, 17, true},   // 63 behind: still in the window
        {1, 16, false},                  // 64 behind: too old to tell
        {2, 1, true},                    // a new sender (a restart) starts anew
        {2, 1, false}, {1, 81, true},    // and the old one again is new
    };
    ReplayWindow window;
    for (std::size_t i = 0; i < steps.size(); ++i) {
        EXPECT_EQ(window.Accept(steps[i].sender, steps[i].seq), steps[i].accepted) << "step " << i;
    }
}

TEST(ClockEstimator, TakesTheOffsetOfTheShortestRoundTrip) {
    ClockEstimator clock;
    EXPECT_FALSE(clock.Offset());
    // Their clock is 5000 ahead. Symmetric 100 each way, then one held up
    // on the way back (a wrong offset, a long delay), then one quicker.
    ASSERT_TRUE(clock.Add(1000, 6100, 6110, 1210));
    // The offset is the mean of (t2 - t1) and (t3 - t4): 5100 and 4900 give 5000. The delay is the
    // whole trip less their time to answer: 210 - 10 = 200.
    EXPECT_EQ(*clock.Offset(), 5000);
    EXPECT_EQ(*clock.Delay(), 200);
    ASSERT_TRUE(clock.Add(2000, 7100, 7110, 3910));
    // Taken by itself, this exchange would give (5100 + 3200) / 2 = 4150 with a delay of 1900. Add
    // still returns true: the exchange is valid, only not the best one.
    EXPECT_EQ(*clock.Offset(), 5000);
    ASSERT_TRUE(clock.Add(3000, 8050, 8060, 3110));
    EXPECT_EQ(*clock.Offset(), 5000);
    // The quicker exchange gives the same offset as the first, so only the delay shows that it is
    // the one now in use.
    EXPECT_EQ(*clock.Delay(), 100);
    EXPECT_EQ(clock.ToTheirs(10), 5010);
    EXPECT_EQ(clock.ToOurs(5010), 10);
    // Impossible answers are refused.
    EXPECT_FALSE(clock.Add(5000, 100, 50, 6000));
    // The answer arrives 1000 before the question left. The call above fails on their clock
    // instead: sent at 50, received at 100.
    EXPECT_FALSE(clock.Add(5000, 100, 200, 4000));
}

TEST(ClockEstimator, ForgetsOldExchangesSoADriftIsFollowed) {
    ClockEstimator clock;
    // Their clock gains 1 a step on ours; the newest exchanges decide.
    for (std::int64_t i = 0; i < 30; ++i) {
        const std::int64_t t1 = i * 1000;
        clock.Add(t1, t1 + 50 + i, t1 + 60 + i, t1 + 110);
    }
    // Every exchange here has the same delay, 110 - 10 = 100, and step i measures an offset of
    // exactly i. Getting 29 therefore means that among equal delays the newest wins; keeping the
    // first of them would leave the offset behind the drift.
    EXPECT_EQ(*clock.Offset(), 29);
}

// Plays each case on a fresh keeper and checks the answer, the role and the epoch after every
// step, so the first failure names the step where the decision went wrong.
TEST(RoleKeeper, DecidesWhoLeads) {
    constexpr std::int64_t ms = 1'000'000;
    struct Step {
        enum { Heartbeat, Time, TakeOver } what;
        std::int64_t atMs;
        // Only a Heartbeat passes these two on. Time and TakeOver rows write 0 for both just to
        // reach the expected values behind them, as the rows are filled by position.
        std::uint64_t epoch = 0;
        std::uint64_t sender = 0;
        RoleChange change = RoleChange::None;
        Role role = Role::Follower;
        std::uint64_t epochAfter = 0;
        // Decides cases that the epoch alone would decide otherwise: a leading main ignores epoch
        // 2 from such a sender though its own is 1, while a main that is only following accepts
        // it.
        bool autoLead = false;  // Heartbeat: the sender leads by an automatic takeover
    };
    struct Case {
        const char* name;
        bool backup;
        std::vector<Step> steps;
    };
    // Silence has to last more than 300 ms: heard at 110, a backup still follows at 410 and leads
    // at 411. A new lead takes the highest epoch known plus one. The epoch can also fall: a backup
    // that led by itself in epoch 2 goes back to 1 when its main is heard, but not after an
    // operator's TakeOver. In the last case the stale heartbeat at 200 must not restart the
    // silence, or at 311 only 111 ms would have passed.
    const std::vector<Case> cases = {
        {"a main alone leads in epoch 1 after listening",
         false,
         {{Step::Time, 100, 0, 0, RoleChange::None, Role::Follower, 0},
          {Step::Time, 301, 0, 0, RoleChange::BecameLeader, Role::Leader, 1}}},
        {"a main that comes back follows the backup that leads",
         false,
         {{Step::Heartbeat, 50, 2, 7, RoleChange::None, Role::Follower, 2},
          {Step::Time, 340, 0, 0, RoleChange::None, Role::Follower, 2},
          {Step::Time, 351, 0, 0, RoleChange::BecameLeader, Role::Leader, 3}}},
        {"a backup alone waits and never leads",
         true,
         {{Step::Time, 5000, 0, 0, RoleChange::None, Role::Follower, 0}}},
        {"a backup follows, then takes over after 300 ms of silence",
         true,
         {{Step::Heartbeat, 10, 1, 7, RoleChange::None, Role::Follower, 1},
          {Step::Heartbeat, 110, 1, 7, RoleChange::None, Role::Follower, 1},
          {Step::Time, 410, 0, 0, RoleChange::None, Role::Follower, 1},
          {Step::Time, 411, 0, 0, RoleChange::BecameLeader, Role::Leader, 2}}},
        {"Take Over leads at once in the next epoch",
         true,
         {{Step::Heartbeat, 10, 4, 7, RoleChange::None, Role::Follower, 4},
          {Step::TakeOver, 20, 0, 0, RoleChange::BecameLeader, Role::Leader, 5},
          {Step::TakeOver, 30, 0, 0, RoleChange::None, Role::Leader, 5}}},
        {"a leader yields to a higher epoch, ignores a lower one",
         false,
         {{Step::Time, 301, 0, 0, RoleChange::BecameLeader, Role::Leader, 1},
          {Step::Heartbeat, 310, 0, 7, RoleChange::None, Role::Leader, 1},
          {Step::Heartbeat, 320, 2, 7, RoleChange::BecameFollower, Role::Follower, 2}}},
        {"two leaders of one epoch: the higher sender id leads",
         false,
         {{Step::Time, 301, 0, 0, RoleChange::BecameLeader, Role::Leader, 1},
          {Step::Heartbeat, 310, 1, 3, RoleChange::None, Role::Leader, 1},
          {Step::Heartbeat, 320, 1, 9, RoleChange::BecameFollower, Role::Follower, 1}}},
        {"after a cut the backup gives the lead back to its main, which never stopped",
         true,
         {{Step::Heartbeat, 10, 1, 7, RoleChange::None, Role::Follower, 1},
          {Step::Time, 311, 0, 0, RoleChange::BecameLeader, Role::Leader, 2},
          {Step::Heartbeat, 9000, 1, 7, RoleChange::BecameFollower, Role::Follower, 1}}},
        {"a main keeps the lead over a backup that went on alone through a cut",
         false,
         {{Step::Time, 301, 0, 0, RoleChange::BecameLeader, Role::Leader, 1},
          {Step::Heartbeat, 9000, 2, 9, RoleChange::None, Role::Leader, 1, true}}},
        {"a main that comes back follows the backup that went on alone",
         false,
         {{Step::Heartbeat, 50, 2, 9, RoleChange::None, Role::Follower, 2, true},
          {Step::Time, 320, 0, 0, RoleChange::None, Role::Follower, 2}}},
        {"the operator's Take Over stands when the main is heard again",
         true,
         {{Step::Heartbeat, 10, 1, 7, RoleChange::None, Role::Follower, 1},
          {Step::TakeOver, 20, 0, 0, RoleChange::BecameLeader, Role::Leader, 2},
          {Step::Heartbeat, 30, 1, 7, RoleChange::None, Role::Leader, 2}}},
        {"a follower ignores a stale leader of an older epoch",
         true,
         {{Step::Heartbeat, 10, 3, 7, RoleChange::None, Role::Follower, 3},
          {Step::Heartbeat, 200, 2, 8, RoleChange::None, Role::Follower, 3},
          {Step::Time, 311, 0, 0, RoleChange::BecameLeader, Role::Leader, 4}}},
    };
    // Lies between the senders 3 and 9 of the tie case, so one table shows both outcomes: 3 is
    // ignored and 9 is followed.
    constexpr std::uint64_t self = 5;
    for (const Case& c : cases) {
        // Listening starts at time 0, which is why a main that hears nobody leads at 301.
        RoleKeeper keeper(c.backup, self, 0);
        for (std::size_t i = 0; i < c.steps.size(); ++i) {
            const Step& step = c.steps[i];
            RoleChange change = RoleChange::None;
            switch (step.what) {
                case Step::Heartbeat:
                    change = keeper.OnLeaderHeartbeat(step.epoch, step.sender, step.atMs * ms, step.autoLead);
                    break;
                case Step::Time: change = keeper.OnTime(step.atMs * ms); break;
                case Step::TakeOver: change = keeper.TakeOver(step.atMs * ms); break;
            }
            EXPECT_EQ(change, step.change) << c.name << ", step " << i;
            EXPECT_EQ(keeper.role(), step.role) << c.name << ", step " << i;
            EXPECT_EQ(keeper.epoch(), step.epochAfter) << c.name << ", step " << i;
        }
    }
}

TEST(StepKeeper, TrimsSmallErrorsAndMovesOnAgreeingLargeOnes) {
    struct Step {
        double errorMs;
        Correction::Kind kind;
        double trim;
    };
    // The trim is 1 - 0.0005 for each millisecond of error, held within 0.001 of 1: 4 ms would
    // give 0.998 and stops at 0.999. A large error moves only at the third reading in a row that
    // agrees: -300 breaks with 80 and counts as the first, -305 as the second, -298 as the third.
    // The move clears the count, so the next -300 is a first reading again.
    const std::vector<Step> steps = {
        {0.0, Correction::Kind::Trim, 1.0},
        {1.0, Correction::Kind::Trim, 1.0 - 0.0005},   // ahead: slower
        {-1.0, Correction::Kind::Trim, 1.0 + 0.0005},  // behind: faster
        {4.0, Correction::Kind::Trim, 0.999},           // never past 0.1 %
        {80.0, Correction::Kind::Trim, 0.999},          // one large reading: trim
        {-300.0, Correction::Kind::Trim, 1.001},        // disagreeing: trim, count anew
        {-305.0, Correction::Kind::Trim, 1.001},
        {-298.0, Correction::Kind::Move, 1.0},          // three that agree: move
        {-300.0, Correction::Kind::Trim, 1.001},        // counted anew after the move
    };
    // Kept across all the steps, because the count of agreeing readings is what the later rows
    // test.
    StepKeeper keeper;
    for (std::size_t i = 0; i < steps.size(); ++i) {
        const Correction correction = keeper.Decide(steps[i].errorMs);
        EXPECT_EQ(correction.kind, steps[i].kind) << "step " << i;
        EXPECT_NEAR(correction.trim, steps[i].trim, 1e-12) << "step " << i;
    }
}

TEST(CueGate, ATakeOverSendsTheHeldCuesAfterTheLeadersLast) {
    struct Case {
        const char* name;
        std::uint64_t leadersLast;
        std::int64_t since;
        std::vector<std::uint64_t> sent;
    };
    // Held in this order, at 10, 20, ... : a vamp's cue 7 comes twice.
    const std::vector<std::uint64_t> held = {5, 7, 8, 7, 9};
    // With the offers at 10 to 50, the second 7 comes at 40, so a leader that last sent 7 leaves
    // only 9; matching the first 7 would send 8 and 7 again. Key 42 was never held, so time
    // decides: since 25 leaves the cues of 30, 40 and 50. In the last row since is 0, before the
    // first offer, so the time alone would also give all five.
    const std::vector<Case> cases = {
        {"after the latest occurrence of the leader's last", 7, 0, {9}},
        {"after the leader's last cue", 8, 0, {7, 9}},
        {"all held after the leader was last heard when its last is unknown", 42, 25, {8, 7, 9}},
        {"none sent yet by the leader", 0, 0, {5, 7, 8, 7, 9}},
    };
    for (const Case& c : cases) {
        CueGate gate;
        std::vector<std::uint64_t> sent;
        std::int64_t at = 10;
        for (const std::uint64_t key : held) {
            // A held cue returns false and runs later, inside Lead. The key is captured by value
            // because the loop's variable is gone by then; sent is captured by reference so that
            // the late call reaches this list.
            EXPECT_FALSE(gate.Offer(key, at, [&sent, key] { sent.push_back(key); }));
            at += 10;
        }
        EXPECT_TRUE(sent.empty()) << c.name;
        // Lead runs the chosen cues before it returns and answers how many there were, so the list
        // can be compared straight after.
        EXPECT_EQ(gate.Lead(c.leadersLast, c.since), c.sent.size()) << c.name;
        EXPECT_EQ(sent, c.sent) << c.name;
        // Leading: each cue goes at once.
        EXPECT_TRUE(gate.Offer(11, at, [&sent] { sent.push_back(11); }));
        EXPECT_EQ(gate.LastSent(), 11u);
    }
}

// The statuses are filled by position, so a field added in the middle of SessionStatus shifts the
// values here. The session tests wait for the openings of some of these texts; wording changed
// here has to change there too, or those waits run to their deadline.
TEST(SessionTexts, SayTheRoleAndState) {
    SessionStatus mainInStep{false, Role::Leader, false, false, true, false, 2.4, 0, 1};
    SessionStatus backupFollowing{true, Role::Follower, false, false, true, false, -1.2, 0, 1};
    SessionStatus backupLeads{true, Role::Leader, false, true, false, false, 0.0, 0, 2};
    SessionStatus mainAlone{false, Role::Leader, false, false, false, false, 0.0, 0, 1};
    // The error is shown in whole milliseconds without its sign: 2.4 reads as 2, and -1.2 below as
    // 1.
    EXPECT_EQ(StatusText(mainInStep), "MAIN: backup in step (2 ms)");
    EXPECT_EQ(StatusText(backupFollowing), "BACKUP: following main (1 ms)");
    EXPECT_EQ(StatusText(backupLeads), "BACKUP: main lost - this machine now leads");
    EXPECT_EQ(StatusText(mainAlone), "MAIN: no backup");
    EXPECT_EQ(RefusedText(0), "");
    EXPECT_EQ(RefusedText(1), "1 message refused");
    EXPECT_EQ(RefusedText(12), "12 messages refused");
}

TEST(PeerAddress, ReadsHostAndPort) {
    struct Case {
        const char* text;
        bool ok;
        std::string host;
        std::uint16_t port;
    };
    // The default 9000 applies only when there is no colon; "host:" is refused and does not fall
    // back to it. 70000 has to be refused before it is narrowed, as 16 bits would turn it into
    // 4464. In "12a" the rest after the digits spoils the whole port, so it is not read as 12.
    const std::vector<Case> cases = {
        {"10.0.0.2", true, "10.0.0.2", 9000}, {"main.local:8100", true, "main.local", 8100},
        {":8100", false, "", 0},               {"host:", false, "", 0},
        {"host:0", false, "", 0},              {"host:70000", false, "", 0},
        {"host:12a", false, "", 0},
    };
    for (const Case& c : cases) {
        const auto parsed = ParsePeerAddress(c.text, 9000);
        // Has to stop the test on a mismatch, since the lines below read through parsed. For
        // refused texts the host and port in the table are only fillers and are not compared.
        ASSERT_EQ(parsed.has_value(), c.ok) << c.text;
        if (!c.ok) continue;
        EXPECT_EQ(parsed->host, c.host) << c.text;
        EXPECT_EQ(parsed->port, c.port) << c.text;
    }
}

}  // namespace
}  // namespace zarn::sync
