#pragma once
// The edit tools on a show written in code: one song "1" in 4/4, ppqn 480,
// a beat every 480 ticks from 0, bar "1" starting at 1920 (the song's start
// unless a test moves it), the player on the test engine. The tools load
// their real windows offscreen; edits go to the change-log editor directly
// (EditorTool) or nowhere (a tool without an edit controller).
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QQmlApplicationEngine>
#include <QVariant>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/Sources/changelog/active_change_log.h"
#include "core/Sources/changelog/editor.h"
#include "engine/Sources/kestrun2/ke2_audio_interface.h"
#include "musical_ui/controllers/Sources/bar_list_model.h"
#include "musical_ui/controllers/Sources/edit_tool_controller.h"
#include "musical_ui/tests/main_window/test_engine.h"
#include "tests/support/changelogs/change_log_builder.h"
#include "tests/support/qt/qt_event_loop.h"
#include "tests/support/quick/qml_test_environment.h"
#include "tests/support/shows/show_builder.h"
#include "tests/support/shows/show_folder.h"
#include "tests/support/temp_dir.h"
#include <QSignalSpy>

namespace zarn::test {

inline constexpr uint32_t kToolSongLength = 19200;

// What a tool handed on, in order, as text ("add E 2400 A", "move 2400
// 2880", "change @ 2400-2880 3 id=v", "refused ..."), and whether the
// editor took it.
struct EditRecord {
    std::vector<std::string> lines;
};

// A tool whose edits go straight to the change-log editor of the player.
template <class Tool>
class EditorTool : public Tool {
public:
    EditorTool(QQmlApplicationEngine* engine, std::shared_ptr<Interface> player, EditRecord& record)
        : Tool(engine, player, nullptr, nullptr), player_(std::move(player)), record_(record) {}

    bool AddEvent(const cmn::ZarnEvent& event) override {
        return Apply("add " + Describe(event), [&](CL::Editor& e) { e.AddEvent(event); });
    }
    bool EditEventStartEndValues(const cmn::ZarnEvent& event, const uint32_t& start, const uint32_t& end) override {
        return Apply("move " + std::to_string(start) + " " + std::to_string(end),
                     [&](CL::Editor& e) { e.EditEventStartEndValues(event, start, end, false, false); });
    }
    bool EditEventStringValue(const cmn::ZarnEvent& event, const std::string& value) override {
        return Apply("text " + value, [&](CL::Editor& e) { e.EditEventStringValue(event, value); });
    }
    bool EditEventIntValue(const cmn::ZarnEvent& event, const int& value) override {
        return Apply("int " + std::to_string(value), [&](CL::Editor& e) { e.EditEventIntValue(event, value); });
    }
    bool ChangeEvent(const cmn::ZarnEvent& event, const cmn::ZarnEvent& changed) override {
        std::string line = "change " + Describe(changed);
        if (changed.code() == 'S') {
            const CL::OscProperties cue = changed.osc_properties();
            line += " " + cue.Message() + "|" + cue.NetworkId();
        }
        return Apply(line, [&](CL::Editor& e) { e.ChangeEvent(event, changed); });
    }

    static std::string Describe(const cmn::ZarnEvent& event) {
        std::string text = std::string(1, static_cast<char>(event.code())) + " " + std::to_string(event.start());
        if (event.IsPairedEvent()) text += "-" + std::to_string(event.end());
        const std::string value = event.value();
        if (!value.empty()) text += " " + value;
        if (!event.EventId().empty()) text += " id=" + event.EventId();
        return text;
    }

private:
    bool Apply(const std::string& line, const std::function<void(CL::Editor&)>& edit) {
        try {
            edit(*player_->GetChangeLogEditor());
            record_.lines.push_back(line);
            return true;
        } catch (const std::exception& error) {
            record_.lines.push_back("refused " + line);
            return false;
        }
    }

    std::shared_ptr<Interface> player_;
    EditRecord& record_;
};

class EditToolsFixture : public ::testing::Test {
protected:
    EditToolsFixture() { AddProgramImportPath(qml); }
    // The tools' windows go by deferred deletion: before their engine.
    void TearDown() override { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    // Writes the show with the change log and makes its player; midiStart 0
    // keeps the song's own start (one bar, 1920).
    void Load(const ChangeLogBuilder& log, uint32_t midiStart = 0, std::map<uint32_t, MeterDef> meters = {},
              std::vector<std::string> barNames = {}) {
        SongDef def{"1", "One", 480, kToolSongLength};
        def.meters = std::move(meters);
        def.barNames = std::move(barNames);
        TrackDef track;
        track.name = "Beat";
        track.events = {NoteOn(1920, 60), NoteOff(2100, 60)};
        def.tracks = {track};
        auto song = BuildSong(def);
        if (midiStart != 0) song->GetTimeline().SetMidiStartTicks(midiStart);
        zarn_midi::ShowData show("S");
        show.AddSongData(song);
        WriteShowDataFile(show_.path(), "S.showdata", show);
        WriteChangeLogFile(show_.path(), "S-1.0.logdata", log.Build());
        player = std::make_shared<Ke2AudioInterface>(show_.path().string(), data_.path().string(), nullptr,
                                                     engine.Environment());
        player->LoadSong("1");
    }

    static ChangeLogBuilder Log() {
        ChangeLogBuilder log("S");
        log.Song("1", "One", 480, kToolSongLength);
        return log;
    }

    // Lets the windows' late change signals arrive.
    static void Settle() { WaitUntil([] { return false; }, std::chrono::milliseconds(30)); }

    static QObject* Child(qt::EditToolController& tool, const char* name) {
        return tool.GetQmlObject()->findChild<QObject*>(name);
    }
    static QVariant Prop(qt::EditToolController& tool, const char* name) { return tool.GetQmlObject()->property(name); }
    // An invalid value when the window has no such child.
    static QVariant ChildProp(qt::EditToolController& tool, const char* child, const char* name) {
        QObject* object = Child(tool, child);
        return object ? object->property(name) : QVariant();
    }
    static void SetIndex(qt::EditToolController& tool, const char* combo, int index) {
        Child(tool, combo)->setProperty("currentIndex", index);
    }
    // The event copies of the current song's log of one kind, as text.
    std::vector<std::string> Stored(char code) {
        std::vector<std::string> out;
        const auto events = code == 'E' ? player->GetMarkersUnique("1") : player->GetChangeLogPanelEventsForSong("1");
        for (const auto& event : events) {
            if (event->code() == static_cast<uint8_t>(code)) out.push_back(EditorTool<qt::EditToolController>::Describe(*event));
        }
        return out;
    }

    TestEngine engine;
    QQmlApplicationEngine qml;
    std::shared_ptr<Ke2AudioInterface> player;
    EditRecord record;

private:
    TempDir show_;
    TempDir data_;
};

}  // namespace zarn::test
