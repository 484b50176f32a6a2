/*
 * Sets up a show, an active change log, a player and the GUI updater in dependency order, and
 * takes the player and updater down in reverse.
 */
#include "tests/support/flow_control/flow_rig.h"

#include <utility>

#include "tests/support/shows/show_builder.h"

namespace zarn::test {

zarn_midi::ShowData FlowShow(uint32_t length) {
    return BuildShow("S", {SongDef{.number = "1", .name = "One", .ppqn = 480, .length = length}});
}

// The log must contain the song, because its entry is dereferenced to get the length.
FlowRig::FlowRig(const CL::ChangeLog& log, const std::string& song)
    : FlowRig(FlowShow(log.GetSongLog(song)->GetSongLength()), log, song) {}

FlowRig::FlowRig(zarn_midi::ShowData show, const CL::ChangeLog& log, const std::string& song)
    : show_(std::move(show)), active_(log), player_(std::make_unique<FlowPlayer>(show_, calls_)) {
    auto update = std::make_unique<gui::GuiUpdate>(
        *player_, [](unsigned int*) { return false; }, [](std::uint32_t) {});
    // Keeps a plain pointer for Gui and GuiAt, as ownership moves away on the next line.
    gui_ = update.get();
    gui::SetGuiUpdate(std::move(update));
    player_->LoadSong(song);
    player_->Flow().FullReset();
    player_->Flow().ClearJump();
    // Drops the setup's own "LoadSong" line, so a test sees just its own calls.
    calls_.Clear();
}

FlowRig::~FlowRig() {
    player_->Flow().SetObserver(nullptr);
    // The updater was built over *player_, so it goes before the player does.
    gui::SetGuiUpdate(nullptr);
    player_.reset();
}

void FlowRig::GuiAt(unsigned int tick) { gui_->ResetAndSeekToTickIndex(tick); }

}  // namespace zarn::test
