#pragma once
// The real main window on a show written in code (one song "1" in 4/4, ppqn
// 480, 40 bars, starting at 1920) in place of the demo show, with its edit
// panel and tools on the test engine.
#include <QCoreApplication>
#include <QGuiApplication>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QWindow>
#include <filesystem>
#include <vector>

#include "core/Sources/changelog/zarn_event.h"
#include "musical_ui/controllers/Sources/edit_controller.h"
#include "musical_ui/controllers/Sources/edit_tool_controller.h"
#include "musical_ui/tests/main_window/main_window_fixture.h"
#include "tests/support/changelogs/change_log_builder.h"
#include "tests/support/shows/show_builder.h"
#include "tests/support/shows/show_folder.h"

namespace zarn::test {

inline constexpr uint32_t kMainSongLength = 76800;

class ToolsMainWindowFixture : public MainWindowFixture {
protected:
    // The tools' windows and notices go by deferred deletion: before the
    // engine that made them.
    ~ToolsMainWindowFixture() override {
        announced.reset();
        controller.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Replaces the demo show's files by the built show with this change log;
    // a midiStart other than 0 moves the song's start there.
    void OpenWith(const ChangeLogBuilder& log, uint32_t midiStart = 0) {
        for (const auto& entry : std::filesystem::directory_iterator(ShowFolder())) {
            std::filesystem::remove_all(entry.path());
        }
        SongDef song{"1", "One", 480, kMainSongLength};
        TrackDef track;
        track.name = "Beat";
        track.events = {NoteOn(1920, 60), NoteOff(2100, 60)};
        song.tracks = {track};
        auto built = BuildSong(song);
        if (midiStart != 0) built->GetTimeline().SetMidiStartTicks(midiStart);
        zarn_midi::ShowData show("S");
        show.AddSongData(built);
        WriteShowDataFile(ShowFolder(), "S.showdata", show);
        WriteChangeLogFile(ShowFolder(), "S-1.0.logdata", log.Build());
        Open();
        ASSERT_NE(controller->GetEditController(), nullptr);
        announced = std::make_unique<QSignalSpy>(controller.get(), &qt::MusicalMainController::controllerCreated);
    }

    static ChangeLogBuilder Log() {
        ChangeLogBuilder log("S");
        log.Song("1", "One", 480, kMainSongLength);
        return log;
    }

    // The names announced since the last call.
    std::vector<std::string> Announced() {
        std::vector<std::string> names;
        for (const QList<QVariant>& args : *announced) names.push_back(args.at(0).toString().toStdString());
        announced->clear();
        return names;
    }

    QObject* ToolWindow(unsigned char code) const {
        qt::EditToolController* tool = controller->GetEditTool(code);
        return tool ? tool->GetQmlObject() : nullptr;
    }

    // A copy of the first stored event of a kind in song "1".
    std::unique_ptr<cmn::ZarnEvent> StoredEvent(char code) {
        auto events = code == 'E' ? Player().GetMarkersUnique("1") : Player().GetChangeLogPanelEventsForSong("1");
        for (auto& event : events) {
            if (event->code() == static_cast<uint8_t>(code)) return std::move(event);
        }
        return nullptr;
    }

    // Lets deferred deletions and late QML signals run.
    void Settle() {
        Process(std::chrono::milliseconds(30));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    std::unique_ptr<QSignalSpy> announced;
};

}  // namespace zarn::test
