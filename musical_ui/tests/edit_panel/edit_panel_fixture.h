/*
 * Load puts a show and its change log on disk, starts a player on them, and builds a model, a QML
 * scene and two controllers on top, each step using what the one before it made. Tests then act
 * either through the controllers or through properties and signals of the QML items, and read the
 * result from the shared edit model and the views. Nothing exists until Load has run, so a test
 * must call it before using the accessors. Teardown releases the controllers first, because they
 * work on the model, the manager and the scene's items.
 */
#pragma once
// The real EditPanel and TimeLine views in an offscreen window, driven by the
// real timeline and edit controllers over a show written in code on the test
// engine (loopback synthesizer, manual clock). Songs have ppqn 480 and 4/4.
#include <gtest/gtest.h>

#include <QQmlApplicationEngine>
#include <QQmlComponent>
#include <QQuickItem>
#include <QQuickWindow>
#include <memory>
#include <string>
#include <vector>

#include "musical_ui/controllers/Sources/edit_controller.h"
#include "musical_ui/controllers/Sources/edit_model.h"
#include "musical_ui/controllers/Sources/event_list_controller.h"
#include "musical_ui/controllers/Sources/marker_list_controller.h"
#include "musical_ui/controllers/Sources/show_manager.h"
#include "musical_ui/controllers/Sources/song_list_controller.h"
#include "musical_ui/controllers/Sources/timeline_controller.h"
#include "musical_ui/controllers/Sources/timeline_edit_controller.h"
#include "musical_ui/tests/main_window/test_engine.h"
#include "tests/support/changelogs/change_log_builder.h"
#include "tests/support/quick/qml_test_environment.h"
#include "tests/support/shows/show_builder.h"
#include "tests/support/shows/show_folder.h"
#include "tests/support/temp_dir.h"

namespace zarn::test {

// One short note is all the music a song needs here, since the tests work on change log entries.
// The default length is 50 bars of 1920 ticks, and the change logs give their songs the same 480
// and 96000.
inline SongDef EditSong(const std::string& number, const std::string& name, uint32_t length = 96000) {
    SongDef song;
    song.number = number;
    song.name = name;
    song.ppqn = 480;
    song.length = length;
    TrackDef track;
    track.name = "Beat";
    track.events = {NoteOn(0, 60), NoteOff(240, 60)};
    song.tracks = {track};
    return song;
}

class EditPanelFixture : public ::testing::Test {
protected:
    // The import path has to be known to the engine before Load compiles the document that imports
    // the program's modules.
    EditPanelFixture() { AddProgramImportPath(qml); }
    ~EditPanelFixture() override {
        // The edit controller was given a reference to the timeline controller, so it goes first.
        // The scene's root follows once neither controller can reach its items, and the window
        // that displays it goes last.
        edit.reset();
        timeline.reset();
        editModel.reset();
        manager.reset();
        root.reset();
        window.reset();
    }

    // Writes the show and its change log, makes the player, both views and
    // both controllers, and loads song `song`.
    void Load(const std::vector<SongDef>& songs, const ChangeLogBuilder& log, bool oscEnabled = true,
              const std::string& song = "1") {
        // Both files must be in place before the player and the manager are made on that folder.
        // The show is called "S" here, and the logs the tests build use the same name.
        WriteShowDataFile(show_.path(), "S.showdata", BuildShow("S", songs));
        WriteChangeLogFile(show_.path(), "S-1.0.logdata", log.Build());
        player = std::make_shared<FailableAudioInterface>(show_.path().string(), data_.path().string(), nullptr,
                                                          engine.Environment());
        manager = std::make_shared<ShowManager>(player, [this](const std::string& text) { notices.push_back(text); });
        editModel = std::make_shared<qt::EditModel>(manager, oscEnabled);
        window = std::make_unique<QQuickWindow>();
        window->resize(1366, 620);
        QQmlComponent component(&qml);
        // The aliases are the way into the scene: C++ reaches the two panels through them and
        // needs no search by object name.
        QByteArray document = R"(
            import QtQuick
            import com.tallowmere.zarn_ui
            import com.tallowmere.musical_ui
            Column {
                width: 1366
                property alias panel: editPanel
                property alias timelinePanel: timelinePanel
                ZarnTheme { id: theme }
                TimeLineEditPanel { id: timelinePanel; width: 1366 }
                EditPanel { id: editPanel; width: 1366; height: 400; oscEnable: OSC_FLAG }
            })";
        // Writes the flag into the text as a QML literal, so the panel starts with the same OSC
        // setting as the model and the controllers.
        document.replace("OSC_FLAG", oscEnabled ? "true" : "false");
        component.setData(document, QUrl("qrc:/edit_panel_fixture.qml"));
        root.reset(qobject_cast<QQuickItem*>(component.create()));
        // A document that fails to compile gives a null root, and the component's error text then
        // says why.
        ASSERT_NE(root, nullptr) << component.errorString().toStdString();
        // Sets only the visual parent, which puts the scene in the window. Ownership stays with
        // root.
        root->setParentItem(window->contentItem());
        window->show();
        panel = root->property("panel").value<QQuickItem*>();
        auto* timelineView = root->property("timelinePanel").value<QQuickItem*>()->property("timelineControl")
                                 .value<QQuickItem*>();
        timeline = std::make_unique<qt::TimelineController>(timelineView, &qml, player, editModel, true, oscEnabled);
        timeline->LoadSong(song);
        edit = std::make_unique<qt::EditController>(&qml, manager, editModel, player, panel, *timeline, oscEnabled);
        edit->LoadSong(song);
    }

    // An alias the panel doesn't have gives an invalid variant and so a null pointer.
    QObject* PanelChild(const char* alias) const { return panel->property(alias).value<QObject*>(); }
    QObject* EventView() const { return PanelChild("eventListControl"); }
    QObject* MarkerView() const { return PanelChild("markerListControl"); }
    QObject* SongView() const { return PanelChild("songListControl"); }
    QObject* Bar() const { return PanelChild("editBarControl"); }
    QQuickItem* BarButton(const char* alias) const { return Bar()->property(alias).value<QQuickItem*>(); }
    int CurrentIndex(QObject* view) const { return view->property("currentIndex").toInt(); }
    CL::Editor& Editor() const { return *manager->GetEditor(); }
    // The event-list row of the first panel event with that code, or -1.
    int EventRow(unsigned char code) const {
        // Returns on the first match, so '@' finds the earliest vamp even when the song has
        // several. The index serves as a row number because the list shows events in the model's
        // order.
        for (std::size_t i = 0; i < editModel->events.size(); ++i)
            if (editModel->events[i]->code() == code) return static_cast<int>(i);
        return -1;
    }

    TestEngine engine;
    QQmlApplicationEngine qml;
    std::shared_ptr<FailableAudioInterface> player;
    std::shared_ptr<ShowManager> manager;
    std::shared_ptr<qt::EditModel> editModel;
    std::unique_ptr<QQuickWindow> window;
    std::unique_ptr<QQuickItem> root;
    QQuickItem* panel = nullptr;
    std::unique_ptr<qt::TimelineController> timeline;
    std::unique_ptr<qt::EditController> edit;
    std::vector<std::string> notices;

private:
    TempDir show_;
    TempDir data_;
};

}  // namespace zarn::test
