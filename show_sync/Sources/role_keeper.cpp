#include "show_sync/Sources/role_keeper.h"

namespace zarn::sync {

RoleKeeper::RoleKeeper(bool backup, std::uint64_t self, std::int64_t startNs)
    : backup_(backup), self_(self), startNs_(startNs) {}

RoleChange RoleKeeper::Lead_(std::uint64_t epoch) {
    const bool changed = role_ != Role::Leader;
    role_ = Role::Leader;
    epoch_ = epoch;
    waiting_ = false;
    return changed ? RoleChange::BecameLeader : RoleChange::None;
}

RoleChange RoleKeeper::OnLeaderHeartbeat(std::uint64_t epoch, std::uint64_t sender, std::int64_t nowNs,
                                         bool autoLead) {
    if (sender == self_) return RoleChange::None;
    if (role_ == Role::Leader) {
        // A backup that went on alone through a cut link gives way to its
        // main (a backup hears only its main); the main keeps the lead.
        const bool mainIsBack = backup_ && autoLead_;
        const bool backupWentOnAlone = !backup_ && autoLead;
        const bool theirs = mainIsBack || (!backupWentOnAlone && (epoch > epoch_ || (epoch == epoch_ && sender > self_)));
        if (!theirs) return RoleChange::None;
        role_ = Role::Follower;
        epoch_ = epoch;
        tookOver_ = false;
        autoLead_ = false;
        lastLeaderNs_ = nowNs;
        return RoleChange::BecameFollower;
    }
    // A leader of an older epoch than the one followed is one that has not
    // yet heard it lost the lead: not followed.
    if (epoch < epoch_) return RoleChange::None;
    epoch_ = epoch;
    waiting_ = false;
    lastLeaderNs_ = nowNs;
    return RoleChange::None;
}

RoleChange RoleKeeper::OnTime(std::int64_t nowNs) {
    if (role_ == Role::Leader) return RoleChange::None;
    if (waiting_) {
        if (backup_ || nowNs - startNs_ < kJoinNs) return RoleChange::None;
        return Lead_(epoch_ + 1);
    }
    if (nowNs - lastLeaderNs_ <= kLossNs) return RoleChange::None;
    tookOver_ = true;
    autoLead_ = backup_;
    return Lead_(epoch_ + 1);
}

RoleChange RoleKeeper::TakeOver(std::int64_t) {
    if (role_ == Role::Leader) {
        // The operator confirms the lead a backup took by itself.
        autoLead_ = false;
        return RoleChange::None;
    }
    tookOver_ = true;
    autoLead_ = false;
    return Lead_(epoch_ + 1);
}

}  // namespace zarn::sync
