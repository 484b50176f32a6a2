#pragma once
// The window's player on the main and backup link: the product's synced show,
// unchanged, but the leader's change log is taken in place of this one on the
// window's thread, and shown there at once (`logTaken`): the window's views
// point into the log in use, and none may be left on a freed one.
#include <functional>
#include <memory>
#include <string>

#include "musical_ui/controllers/Sources/gui_handoff.h"
#include "show_sync/Sources/synced_show.h"

namespace zarn::qt {

class WindowSyncedShow : public sync::SyncedShow {
public:
    WindowSyncedShow(std::unique_ptr<sync::SyncedShow> show, GuiHandoff& gui, std::function<void()> logTaken);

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
    GuiHandoff& gui_;
    std::function<void()> logTaken_;
};

}  // namespace zarn::qt
