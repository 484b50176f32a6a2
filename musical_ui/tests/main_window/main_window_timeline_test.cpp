// The main window's timeline over a show built in code.
#include <gtest/gtest.h>

#include <QQuickItem>
#include <filesystem>
#include <functional>
#include <ostream>
#include <vector>

#include "musical_ui/controllers/Sources/edit_model.h"
#include "musical_ui/tests/main_window/main_window_fixture.h"
#include "qml/com/tallowmere/zarn_ui/dialog_controller.h"
#include "tests/support/changelogs/change_log_builder.h"
#include "tests/support/shows/show_builder.h"
#include "tests/support/shows/show_folder.h"

namespace zarn::test {
namespace {

SongDef PlainSong(const std::string& number, uint32_t length) {
    SongDef song{number, "Song " + number, 480, length};
    TrackDef track;
    track.name = "Beat";
    track.events = {NoteOn(1920, 60), NoteOff(2160, 60)};
    song.tracks = {track};
    return song;
}

// Song 2's second bar is entered twice: its bars-and-beats data cannot be
// indexed.
std::shared_ptr<zarn_midi::SongData> SongWithTwoBarsOnOneTick() {
    auto song = BuildSong(PlainSong("2", 38400));
    auto& barsBeats = song->GetTimeline().GetBarsBeats();
    std::vector<TL::BarsBeats> records = barsBeats.events();
    barsBeats.clear();
    for (const TL::BarsBeats& record : records) {
        barsBeats.push_back(record);
        if (record.abs_time() == 1920) barsBeats.push_back(record);
    }
    return song;
}

class MainWindowTimeline : public MainWindowFixture {
protected:
    // Song 1 plain, song 2 with two bars on one tick; or song 2 alone.
    void WriteShow(bool plainFirstSong) {
        const std::filesystem::path folder = std::filesystem::path(dataFolder) / "Built";
        std::filesystem::create_directories(folder);
        zarn_midi::ShowData show("S");
        ChangeLogBuilder log("S");
        if (plainFirstSong) {
            show.AddSongData(BuildSong(PlainSong("1", 19200)));
            log.Song("1", "Song 1", 480, 19200).Vamp(3840, 5760);
        }
        show.AddSongData(SongWithTwoBarsOnOneTick());
        log.Song("2", "Song 2", 480, 38400);
        WriteShowDataFile(folder, "S.showdata", show);
        WriteChangeLogFile(folder, "S-1.0.logdata", log.Build());
        WriteCurrentShow(dataFolder, "Built", QStringLiteral("Built"), QStringLiteral("Test"));
    }
    QObject* Timeline() const { return qvariant_cast<QObject*>(Property("timelineControl")); }
    QObject* Dialog() const {
        return controller->GetMessageDialog() ? controller->GetMessageDialog()->GetQmlObject() : nullptr;
    }
};

// The song still loads in the player; the operator is told, and the timeline
// keeps the old song's index, width and items with its zoom reset.
TEST_F(MainWindowTimeline, ASongWithTwoBarsOnOneTickIsAnErrorMessageNotAnEnd) {
    WriteShow(true);
    Open();
    ASSERT_TRUE(DrainBus());
    QObject* timeline = Timeline();
    ASSERT_NE(timeline, nullptr);
    const auto index = controller->GetEditModel()->barsBeats;
    const double width = timeline->property("baseWidth").toDouble();
    ASSERT_DOUBLE_EQ(width, 19200 / 25 + 200);
    timeline->setProperty("viewScale", 2.2);

    Player().LoadSong("2");
    ASSERT_TRUE(DrainBus());

    ASSERT_NE(Dialog(), nullptr);
    EXPECT_EQ(Dialog()->property("title").toString(), "Error Loading Song");
    EXPECT_EQ(Dialog()->property("text").toString(), "barBeat with duplicate tick index.");
    EXPECT_EQ(Player().GetCurrentSongNumber(), "2");
    EXPECT_EQ(controller->GetEditModel()->barsBeats, index);
    EXPECT_DOUBLE_EQ(timeline->property("viewScale").toDouble(), 1.0);
    EXPECT_DOUBLE_EQ(timeline->property("baseWidth").toDouble(), width);
}

// The show opens on such a song: the window comes up with the message and an
// empty ruler instead of failing to start.
TEST_F(MainWindowTimeline, AShowOpeningOnASongWithTwoBarsOnOneTickStillOpens) {
    WriteShow(false);
    Open();
    ASSERT_TRUE(DrainBus());
    ASSERT_NE(Dialog(), nullptr);
    EXPECT_EQ(Dialog()->property("title").toString(), "Error Loading Song");
    EXPECT_EQ(Dialog()->property("text").toString(), "barBeat with duplicate tick index.");
    EXPECT_EQ(controller->GetEditModel()->barsBeats, nullptr);
    EXPECT_EQ(Player().GetCurrentSongNumber(), "2");
}

// Three songs of 50 bars each, far wider than the window at any zoom.
class LongSongsTimeline : public MainWindowTimeline {
public:
    static constexpr uint32_t kSongLength = 96000;
    using MainWindowFixture::Emit;
    QObject* Window() const { return window; }

    void OpenLongSongs() {
        const std::filesystem::path folder = std::filesystem::path(dataFolder) / "Long";
        std::filesystem::create_directories(folder);
        zarn_midi::ShowData show("L");
        ChangeLogBuilder log("L");
        for (const char* number : {"1", "2", "3"}) {
            show.AddSongData(BuildSong(PlainSong(number, kSongLength)));
            log.Song(number, std::string("Song ") + number, 480, kSongLength);
        }
        WriteShowDataFile(folder, "L.showdata", show);
        WriteChangeLogFile(folder, "L-1.0.logdata", log.Build());
        WriteCurrentShow(dataFolder, "Long", QStringLiteral("Long"), QStringLiteral("Test"));
        Open();
        ASSERT_TRUE(DrainBus());
    }
    QQuickItem* Flick() const { return Timeline()->findChild<QQuickItem*>(QStringLiteral("mainFlick")); }
    void ClickSong(int row) {
        auto* panel = qvariant_cast<QObject*>(Property("editPanelControl"));
        ASSERT_NE(panel, nullptr);
        auto* list = qvariant_cast<QObject*>(panel->property("songListControl"));
        ASSERT_NE(list, nullptr);
        ASSERT_TRUE(QMetaObject::invokeMethod(list, "itemClicked", Q_ARG(int, row)));
    }
    // Plays the first song's last bar until the engine stops at its end.
    void PlayToTheEnd() {
        Player().Seek(kSongLength - 1920);
        Emit(window, "play");
        for (int i = 0; i < 400 && Player().GetCurrentSongNumber() == "1"; ++i) engine.Step(Player(), 4);
        ASSERT_TRUE(WaitUntil([&] { return Player().GetCurrentSongNumber() == "2"; }));
        ASSERT_TRUE(WaitUntil([&] { return Is(PlayerState::Stopped); }));
    }
    // Stop while the first song plays, with the second song chosen meanwhile.
    void StopOnAnotherSong() {
        Emit(window, "play");
        engine.Step(Player(), 8);
        Emit(window, "nextSong");
        Emit(window, "stop");
        ASSERT_TRUE(WaitUntil([&] { return Is(PlayerState::Stopped); }));
    }
};

struct SongChangeCase {
    const char* name;
    std::function<void(LongSongsTimeline&)> action;
};

void PrintTo(const SongChangeCase& c, std::ostream* out) { *out << c.name; }

class TimelineAfterASongChange : public LongSongsTimeline, public ::testing::WithParamInterface<SongChangeCase> {};

// The operator had scrolled along the song; the new song shows from bar 0,
// its first labels whole, with the playhead in view.
TEST_P(TimelineAfterASongChange, ShowsTheNewSongFromBarZero) {
    ASSERT_NO_FATAL_FAILURE(OpenLongSongs());
    QQuickItem* flick = Flick();
    ASSERT_NE(flick, nullptr);
    ASSERT_GT(flick->property("contentWidth").toDouble(), flick->width() + 2000);
    flick->setProperty("contentX", 2000.0);
    ASSERT_NO_FATAL_FAILURE(GetParam().action(*this));
    ASSERT_NE(Player().GetCurrentSongNumber(), "1");
    ASSERT_TRUE(DrainBus());
    EXPECT_TRUE(WaitUntil([&] { return flick->property("contentX").toDouble() == 0.0; }))
        << "scrolled to " << flick->property("contentX").toDouble();
    const int playhead = static_cast<int>(Player().GetTickIndex() / 25);
    EXPECT_GE(playhead, Timeline()->property("viewStart").toInt());
    EXPECT_LE(playhead, Timeline()->property("viewEnd").toInt());
}

INSTANTIATE_TEST_SUITE_P(
    EveryWay, TimelineAfterASongChange,
    ::testing::Values(SongChangeCase{"song_list_click", [](LongSongsTimeline& t) { t.ClickSong(1); }},
                      SongChangeCase{"next_song", [](LongSongsTimeline& t) { t.Emit(t.Window(), "nextSong"); }},
                      SongChangeCase{"song_end", [](LongSongsTimeline& t) { t.PlayToTheEnd(); }},
                      SongChangeCase{"stop_on_another_song", [](LongSongsTimeline& t) { t.StopOnAnotherSong(); }}),
    [](const auto& info) { return std::string(info.param.name); });

// A song whose playhead has moved far in before the window hears of the song
// shows the playhead, not bar 0.
TEST_F(LongSongsTimeline, ANewSongWhosePlayheadIsFarInShowsThePlayhead) {
    ASSERT_NO_FATAL_FAILURE(OpenLongSongs());
    QQuickItem* flick = Flick();
    ASSERT_NE(flick, nullptr);
    Player().LoadSong("2");
    Player().Seek(kSongLength - 1920);
    ASSERT_TRUE(DrainBus());
    const int playhead = static_cast<int>(Player().GetTickIndex() / 25);
    EXPECT_GE(playhead, Timeline()->property("viewStart").toInt());
    EXPECT_LE(playhead, Timeline()->property("viewEnd").toInt());
}

}  // namespace
}  // namespace zarn::test
