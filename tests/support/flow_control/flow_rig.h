#pragma once
// One song loaded into a real flow control, as an engine would have it:
//
//   zarn::test::FlowRig rig(zarn::test::ChangeLogBuilder("S")
//                               .Song("1", "One", 480, 15360).Repeat(1920, 3840, 2).Build());
//   rig.Flow().Seek(2500);
//
// The show is song "1" at ppqn 480 in 4/4 (a bar every 1920 ticks, beats
// every 480) unless one is given; its MIDI start is tick 1920 (one bar) and
// its end the song's length. The rig makes the change log the active one,
// installs the process-wide GUI updater over its player (paused, with a tick
// source that never reports a position), loads the song and resets the flow
// control to the song's start with no jump pending. The player is stopped.
// On destruction the GUI updater is removed; the change log stays active.
#include <cstdint>
#include <memory>
#include <string>

#include "core/Sources/changelog/change_log.h"
#include "core/Sources/showdata/show_data.h"
#include "player_core/Sources/gui_update/gui_update.h"
#include "tests/support/changelogs/active_change_log_scope.h"
#include "tests/support/flow_control/flow_player.h"

namespace zarn::test {

// The rig's default show: song "1" of `length` ticks, ppqn 480, 4/4.
zarn_midi::ShowData FlowShow(uint32_t length);

class FlowRig {
public:
    // The show is FlowShow of the change log's song "1" length.
    explicit FlowRig(const CL::ChangeLog& log, const std::string& song = "1");
    FlowRig(zarn_midi::ShowData show, const CL::ChangeLog& log, const std::string& song = "1");
    ~FlowRig();
    FlowRig(const FlowRig&) = delete;
    FlowRig& operator=(const FlowRig&) = delete;

    FlowPlayer& Player() { return *player_; }
    TestShowControl& Flow() { return player_->Flow(); }
    gui::GuiUpdate& Gui() { return *gui_; }
    CallLog& Calls() { return calls_; }
    const zarn_midi::ShowData& Show() const { return show_; }

    // The GUI shows the tick, as when the listener has reached it.
    void GuiAt(unsigned int tick);

private:
    zarn_midi::ShowData show_;
    ActiveChangeLogScope active_;
    CallLog calls_;
    std::unique_ptr<FlowPlayer> player_;
    gui::GuiUpdate* gui_ = nullptr;
};

}  // namespace zarn::test
