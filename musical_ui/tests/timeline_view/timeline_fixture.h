#pragma once
// The real TimeLine view in an offscreen window, driven by the real
// TimelineController over a show written in code (one song, ppqn 480) on the
// test engine: loopback synthesizer, manual clock.
#include <gtest/gtest.h>

#include <QQmlApplicationEngine>
#include <QQmlComponent>
#include <QQuickItem>
#include <QQuickWindow>
#include <memory>
#include <string>

#include "engine/Sources/kestrun2/ke2_audio_interface.h"
#include "musical_ui/controllers/Sources/edit_model.h"
#include "musical_ui/controllers/Sources/show_manager.h"
#include "musical_ui/controllers/Sources/timeline_controller.h"
#include "musical_ui/tests/main_window/test_engine.h"
#include "tests/support/changelogs/change_log_builder.h"
#include "tests/support/qt/qt_event_loop.h"
#include "tests/support/quick/qml_test_environment.h"
#include "tests/support/shows/show_builder.h"
#include "tests/support/shows/show_folder.h"
#include "tests/support/temp_dir.h"

namespace zarn::test {

// A song as the builder makes it, with the audio ending at audioEnd instead of
// at the song's length (0: at the length).
struct TimelineSongDef : SongDef {
    uint32_t audioEnd = 0;
};

// One song "1" of the given length in 4/4 at 120 bpm unless the test says
// otherwise.
inline TimelineSongDef TimelineSong(uint32_t length) {
    TimelineSongDef song;
    song.number = "1";
    song.name = "One";
    song.ppqn = 480;
    song.length = length;
    TrackDef track;
    track.name = "Beat";
    track.events = {NoteOn(0, 60), NoteOff(240, 60)};
    song.tracks = {track};
    return song;
}

class TimelineFixture : public ::testing::Test {
protected:
    TimelineFixture() { AddProgramImportPath(qml); }
    ~TimelineFixture() override {
        timeline.reset();
        editModel.reset();
        manager.reset();
        panel.reset();
        window.reset();
    }

    // Writes the show, makes its player and the view, then loads song "1".
    void Load(const TimelineSongDef& song, const ChangeLogBuilder& log, int timelineWidth = 1000,
              bool showAudioFadeRegion = true) {
        auto built = BuildSong(song);
        if (song.audioEnd != 0) built->GetTimeline().SetAudioEndTicks(song.audioEnd);
        zarn_midi::ShowData showData("S");
        showData.AddSongData(built);
        WriteShowDataFile(show_.path(), "S.showdata", showData);
        WriteChangeLogFile(show_.path(), "S-1.0.logdata", log.Build());
        player = std::make_shared<Ke2AudioInterface>(show_.path().string(), data_.path().string(), nullptr,
                                                     engine.Environment());
        manager = std::make_shared<ShowManager>(player);
        editModel = std::make_shared<qt::EditModel>(manager, true);
        window = std::make_unique<QQuickWindow>();
        window->resize(timelineWidth, 220);
        QQmlComponent component(&qml, QUrl("qrc:/qt/qml/com/tallowmere/musical_ui/qml/TimeLineEditPanel.qml"));
        panel.reset(qobject_cast<QQuickItem*>(component.create()));
        ASSERT_NE(panel, nullptr) << component.errorString().toStdString();
        panel->setParentItem(window->contentItem());
        panel->setWidth(timelineWidth);
        panel->setHeight(220);
        window->show();
        view = panel->property("timelineControl").value<QQuickItem*>();
        ASSERT_NE(view, nullptr);
        timeline = std::make_unique<qt::TimelineController>(view, &qml, player, editModel, showAudioFadeRegion,
                                                            true);
        timeline->LoadSong("1");
    }

    QVariant ViewProperty(const char* name) const { return view->property(name); }
    QObject* Row(const char* name) const { return view->property(name).value<QObject*>(); }
    QObject* Bars() const { return Row("barsRegion"); }
    QObject* Playhead() const { return Row("playheadItem"); }
    static QObject* ItemView(const qt::QmlController& item) { return item.GetQmlObject(); }

    TestEngine engine;
    QQmlApplicationEngine qml;
    std::shared_ptr<Ke2AudioInterface> player;
    std::shared_ptr<ShowManager> manager;
    std::shared_ptr<qt::EditModel> editModel;
    std::unique_ptr<QQuickWindow> window;
    std::unique_ptr<QQuickItem> panel;
    QQuickItem* view = nullptr;
    std::unique_ptr<qt::TimelineController> timeline;

private:
    TempDir show_;
    TempDir data_;
};

}  // namespace zarn::test
