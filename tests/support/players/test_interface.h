#pragma once
// A complete player facade for tests and benchmarks: the show folder's files
// loaded by the real Interface, with a recording player in place of the
// engine's and the process-wide GUI updater installed over it. Header-only:
// link zarn_player_core.
//
//   zarn::test::CallLog log;
//   zarn::test::TestInterface facade(showFolder, settingsFolder, log);
//   facade.Play();
//   log.Calls() == {"Play"}
//
// The player records the calls the facade forwards; those whose base bodies
// would go into the flow control (Continue, FlowControlExit, the measure
// seeks, SetAttaccaState) and the fades are recorded without going on.
#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>

#include "core/Sources/changelog/editor.h"
#include "core/Sources/showdata/show_data.h"
#include "player_core/Sources/gui_update/gui_update.h"
#include "player_core/Sources/interface/interface.h"
#include "tests/support/players/recording_player.h"

namespace zarn::test {

class FacadePlayer : public RecordingPlayer {
public:
    FacadePlayer(const zarn_midi::ShowData& show, CallLog& log) : RecordingPlayer(show, log), log_(log) {}

    using Player::SetActiveSongNumber;

    void Continue() override { log_.Add("Continue"); }
    void FlowControlExit() override { log_.Add("FlowControlExit"); }
    void SeekToNextMeasure() override { log_.Add("SeekToNextMeasure"); }
    void SeekToPreviousMeasure() override { log_.Add("SeekToPreviousMeasure"); }
    void SetAttaccaState(const std::string& songNumber, unsigned char value) override {
        log_.Add("SetAttaccaState " + songNumber + " " + std::to_string(value));
    }
    std::uint64_t Fade(std::function<void()> done, float seconds) override {
        log_.Add("Fade " + std::to_string(seconds));
        if (done) done();
        return 0;
    }
    std::uint64_t FadeTo(std::function<void()> done, float seconds, float target) override {
        log_.Add("FadeTo " + std::to_string(seconds) + " " + std::to_string(target));
        if (done) done();
        return 0;
    }
    void CancelFade(bool immediately) override { log_.Add(immediately ? "CancelFade now" : "CancelFade"); }
    void Pause(bool flag) override {
        log_.Add(flag ? "Pause true" : "Pause false");
        SetPlayerState(PlayerState::Paused);
    }
    void Halt() override {
        log_.Add("Halt");
        if (onHalt) onHalt();
    }

    // Runs inside Halt, to see what can still reach the player then.
    std::function<void()> onHalt;

private:
    CallLog& log_;
};

// The GUI updater with its pause state visible.
class ObservableGuiUpdate : public gui::GuiUpdate {
public:
    using gui::GuiUpdate::GetIsPaused;
    using gui::GuiUpdate::GuiUpdate;
};

class TestInterface : public Interface {
public:
    // Builds the editor in place of the facade's own, when given.
    using EditorFactory = std::function<std::unique_ptr<CL::Editor>(const zarn_midi::ShowData&)>;

    // The player starts on the show's first song.
    TestInterface(const std::string& showDirectory, const std::string& settingsDirectory, CallLog& log,
                  EditorFactory makeEditor = {})
        : Interface(showDirectory, settingsDirectory), makeEditor_(std::move(makeEditor)) {
        Initialize();
        player_ = std::make_unique<FacadePlayer>(GetShowData(), log);
        auto update = std::make_unique<ObservableGuiUpdate>(
            *player_, [](unsigned int*) { return false; }, [](std::uint32_t) {});
        gui_ = update.get();
        gui::SetGuiUpdate(std::move(update));
        const auto songs = GetShowData().GetSongNumbers();
        if (!songs.empty()) player_->SetActiveSongNumber(songs.front());
    }
    ~TestInterface() override {
        DetachMidiCommands();
        gui::SetGuiUpdate(nullptr);
    }

    FacadePlayer& RecordedPlayer() { return *player_; }
    ObservableGuiUpdate& Gui() { return *gui_; }

    SongNameMap GetSongNamesBySongNumber() override { return GetShowData().GetSongNamesBySongNumber(); }
    unsigned int GetCurrentStartTickIndex() override {
        return GetShowData().GetSongData(GetCurrentSongNumber()).GetSongStartTickIndex();
    }

    using Interface::GetHasConductBeat;
    using Interface::GetMidiMessageDispatcher;
    using Interface::SetVersionTarget;

protected:
    void LoadChangeLogEditor() override {
        if (makeEditor_) {
            ReplaceChangeLogEditor(makeEditor_(GetShowData()));
        } else {
            Interface::LoadChangeLogEditor();
        }
    }
    // A MIDI command can come before the player exists; the MIDI input
    // thread logs what it throws.
    Player& GetPlayer() override {
        if (!player_) throw std::logic_error("TestInterface has no player yet");
        return *player_;
    }

private:
    EditorFactory makeEditor_;
    std::unique_ptr<FacadePlayer> player_;
    ObservableGuiUpdate* gui_ = nullptr;
};

}  // namespace zarn::test
