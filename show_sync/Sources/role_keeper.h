#pragma once
// Who leads: the decisions of one machine about its role, from the
// heartbeats it hears and the time. There is never more than one leader:
// each leadership has an epoch number, a leader that hears a leader of a
// higher epoch (or of the same epoch and a higher sender id) follows it, and
// a follower that takes over leads in the epoch after the one it followed.
//
// - The main starts by listening for a leader for a moment (a main that
//   comes back finds the backup leading and follows it); hearing none, it
//   leads in epoch 1.
// - The backup waits for its main and never leads before it has followed
//   one: a backup started alone does not play a show of its own.
// - A follower leads when it has heard no heartbeat for the loss time, or at
//   the operator's Take Over.
// - A backup cannot tell a dead main from a cut link. One that leads because
//   its main went silent gives the lead back when it hears that main leading
//   again, and the main, which never stopped, keeps it: after a cut the
//   backup is the follower again. A Take Over is the operator's word and
//   stands.
#include <cstdint>

#include "show_sync/Sources/sync_message.h"

namespace zarn::sync {

enum class RoleChange { None, BecameLeader, BecameFollower };

class RoleKeeper {
public:
    static constexpr std::int64_t kLossNs = 300'000'000;
    static constexpr std::int64_t kJoinNs = 300'000'000;

    RoleKeeper(bool backup, std::uint64_t self, std::int64_t startNs);

    // A heartbeat from a machine that says it leads; `autoLead`: it leads by
    // an automatic takeover.
    RoleChange OnLeaderHeartbeat(std::uint64_t epoch, std::uint64_t sender, std::int64_t nowNs,
                                 bool autoLead = false);
    // The passing of time: joining ends, a silent leader is lost.
    RoleChange OnTime(std::int64_t nowNs);
    // The operator's Take Over: a follower leads at once.
    RoleChange TakeOver(std::int64_t nowNs);

    Role role() const { return role_; }
    std::uint64_t epoch() const { return epoch_; }
    // Still listening for a leader (a main at start, a backup before its
    // main was heard).
    bool Waiting() const { return waiting_; }
    // Leads because the leader it followed went silent or the operator took over.
    bool TookOver() const { return tookOver_; }
    // Leads by an automatic takeover (not the operator's).
    bool AutoLead() const { return autoLead_; }
    std::int64_t LastLeaderNs() const { return lastLeaderNs_; }

private:
    RoleChange Lead_(std::uint64_t epoch);
    bool backup_;
    std::uint64_t self_;
    std::int64_t startNs_;
    Role role_ = Role::Follower;
    std::uint64_t epoch_ = 0;
    bool waiting_ = true;
    bool tookOver_ = false;
    bool autoLead_ = false;
    std::int64_t lastLeaderNs_ = 0;
};

}  // namespace zarn::sync
