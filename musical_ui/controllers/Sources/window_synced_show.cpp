/*
 * Forwards each call to the wrapped show, and changes only how a change log is taken: that step
 * goes through the GUI hand-off, with logTaken_ run directly after it. An empty string means the
 * log was taken, other text is the refusal.
 */
#include "musical_ui/controllers/Sources/window_synced_show.h"

#include <utility>

namespace zarn::qt {

// Owns the show but only refers to the hand-off, which must outlive this object.
WindowSyncedShow::WindowSyncedShow(std::unique_ptr<sync::SyncedShow> show, GuiHandoff& gui,
                                   std::function<void()> logTaken)
    : show_(std::move(show)), gui_(gui), logTaken_(std::move(logTaken)) {}

std::int64_t WindowSyncedShow::NowNs() { return show_->NowNs(); }
sync::PlayState WindowSyncedShow::State() { return show_->State(); }
void WindowSyncedShow::Apply(const PlayerCommand& command) { show_->Apply(command); }
std::string WindowSyncedShow::ChangeLogBytes() { return show_->ChangeLogBytes(); }

std::string WindowSyncedShow::TakeChangeLog(const std::string& bytes) {
    // Remains the answer if Run returns without running the lambda. The lambda writes it by
    // reference, so Run must be done with the lambda when it returns.
    std::string refusal = "the link closed before the log was taken";
    gui_.Run([&] {
        refusal = show_->TakeChangeLog(bytes);
        // A log refused changed nothing the window shows.
        if (refusal.empty()) logTaken_();
    });
    return refusal;
}

void WindowSyncedShow::Trim(double factor) { show_->Trim(factor); }

std::int64_t WindowSyncedShow::MoveTo(const sync::PlayState& leader, const sync::LeaderTimeline& timeline,
                                      std::int64_t leadNs) {
    return show_->MoveTo(leader, timeline, leadNs);
}

void WindowSyncedShow::CancelMove() { show_->CancelMove(); }
void WindowSyncedShow::Said(const std::string& line) { show_->Said(line); }

}  // namespace zarn::qt
