// The main window's timeline over a show built in code.
#include <gtest/gtest.h>

#include <filesystem>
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

}  // namespace
}  // namespace zarn::test
