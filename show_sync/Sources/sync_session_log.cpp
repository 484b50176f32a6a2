// The change log on the link: the leader sends its whole log after each of
// its edits and when asked; a follower takes it whole at the edit's moment,
// asks for it when its own differs, and refuses (and says so) one that does
// not load.
#include <stdexcept>
#include <vector>

#include "player_core/Sources/player/player_state.h"
#include "show_sync/Sources/show_identity.h"
#include "show_sync/Sources/sync_session.h"

namespace zarn::sync {

namespace {

// A follower on another change log than its leader's asks for it again
// after this long (its parts may be on their way, or lost).
constexpr std::int64_t kLogAskAgainNs = 500'000'000;
constexpr int kLogRounds = 2;

}  // namespace

void SyncSession::RefreshLog_() {
    std::string bytes = show_.ChangeLogBytes();
    std::string hash = BytesHash(bytes);
    std::lock_guard lock(mutex_);
    logBytes_ = std::move(bytes);
    logHash_ = std::move(hash);
}

void SyncSession::SendLog_() {
    std::string bytes;
    std::string hash;
    {
        std::lock_guard lock(mutex_);
        bytes = logBytes_;
        hash = logHash_;
    }
    std::vector<std::string> parts;
    try {
        parts = SplitLog(bytes);
    } catch (const std::length_error& tooLong) {
        show_.Said(std::string("the change log is not sent: ") + tooLong.what());
        return;
    }
    // Every part goes twice, the second round after the first: a follower
    // that misses one takes the edit late, after asking, and its music then
    // stops for the reload while the leader's plays on.
    for (int round = 0; round < kLogRounds; ++round) {
        for (std::size_t part = 0; part < parts.size(); ++part) {
            SyncMessage message = Header_(MessageKind::LogPart);
            message.logHash = hash;
            message.part = static_cast<std::int32_t>(part);
            message.parts = static_cast<std::int32_t>(parts.size());
            message.bytes = parts[part];
            Send_(std::move(message));
        }
    }
}

void SyncSession::FollowLog_(const std::string& leaderHash, std::int64_t nowNs) {
    std::optional<std::pair<std::string, std::string>> take;
    bool ask = false;
    {
        std::lock_guard lock(mutex_);
        leaderLogHash_ = leaderHash;
        if (leaderHash.empty() || leaderHash == logHash_ || leaderHash == refusedLogHash_) return;
        // Its decision is on its way: taken at its moment.
        if (leaderHash == awaitedLogHash_) return;
        if (readyLog_ && readyLog_->first == leaderHash) {
            take = std::move(readyLog_);
            readyLog_.reset();
        } else if (nowNs - logAskedNs_ >= kLogAskAgainNs) {
            logAskedNs_ = nowNs;
            ask = true;
        }
    }
    if (take) {
        TakeLog_(take->first, take->second, true);
    } else if (ask) {
        AskForLog_(leaderHash);
    }
}

void SyncSession::AskForLog_(const std::string& hash) {
    SyncMessage request = Header_(MessageKind::LogRequest);
    request.logHash = hash;
    Send_(std::move(request));
}

void SyncSession::TakeLog_(const std::string& hash, const std::string& bytes, bool late) {
    std::lock_guard take(takeMutex_);
    {
        std::lock_guard lock(mutex_);
        if (hash == logHash_) return;  // the other thread took it
    }
    // Taking a log stops the music for its reload. At the edit's moment the
    // leader's stopped too; taken late, the leader's plays on, and so does
    // this machine's at once: the heartbeats then put it back in step.
    const bool playOn = late && show_.State().transport == static_cast<std::int32_t>(PlayerState::Playing);
    const std::string refusal = show_.TakeChangeLog(bytes);
    if (playOn) {
        PlayerCommand play = PlayerCommand::Of(CommandKind::Play);
        play.at.ns = show_.NowNs();
        show_.Apply(play);
    }
    {
        std::lock_guard lock(mutex_);
        if (pendingLogHash_ == hash) pendingLogHash_.clear();
        if (refusal.empty()) {
            logBytes_ = bytes;
            logHash_ = hash;
        } else {
            refusedLogHash_ = hash;
        }
    }
    if (refusal.empty()) return show_.Said("the leader's edited change log is in use");
    show_.Said("the leader's edited change log does not load here, so its edits are not followed: " + refusal);
}

void SyncSession::ApplyDecision_(const PlayerCommand& command, const std::string& logHash) {
    if (command.kind != CommandKind::ChangeLogEdited) return show_.Apply(command);
    std::optional<std::pair<std::string, std::string>> take;
    bool reload = false;
    {
        std::lock_guard lock(mutex_);
        if (awaitedLogHash_ == logHash) awaitedLogHash_.clear();
        if (logHash == refusedLogHash_) return;
        if (logHash == logHash_) {
            // The leader's log is this one: its reload, as it made it.
            reload = true;
        } else if (readyLog_ && readyLog_->first == logHash) {
            take = std::move(readyLog_);
            readyLog_.reset();
        } else {
            // A part was lost: never half a log, never our own in its place.
            pendingLogHash_ = logHash;
            logAskedNs_ = show_.NowNs();
        }
    }
    if (reload) return show_.Apply(command);
    if (take) return TakeLog_(take->first, take->second, false);
    show_.Said("the leader's edited change log is not here whole yet; asking for it");
    AskForLog_(logHash);
}

}  // namespace zarn::sync
