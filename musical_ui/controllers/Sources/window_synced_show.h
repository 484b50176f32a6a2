#pragma once
// The window's player on the main and backup link: the product's synced show,
// unchanged, and the window told when the leader's change log was taken in
// place of its own, so that it shows the leader's events. The link takes the
// log on its own thread: the window hears of it only through `logTaken`,
// which must not block.
#include <functional>
#include <memory>
#include <string>

#include "show_sync/Sources/synced_show.h"

namespace zarn::qt {

class WindowSyncedShow : public sync::SyncedShow {
public:
    WindowSyncedShow(std::unique_ptr<sync::SyncedShow> show, std::function<void()> logTaken);

    std::int64_t NowNs() override;
    sync::PlayState State() override;
    void Apply(const PlayerCommand& command) override;
    std::string ChangeLogBytes() override;
    std::string TakeChangeLog(const std::string& bytes) override;
    void Trim(double factor) override;
    std::int64_t MoveTo(const sync::PlayState& leader, const sync::LeaderTimeline& timeline,
                        std::int64_t leadNs) override;
    void CancelMove() override;
    void Said(const std::string& line) override;

private:
    std::unique_ptr<sync::SyncedShow> show_;
    std::function<void()> logTaken_;
};

}  // namespace zarn::qt
