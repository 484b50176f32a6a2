// A show made by the packager from MIDI files as a notation program writes
// them opens in the real window, and Play plays its first song from bar 1:
// the file's first note is the first thing heard, on its own channel. The
// director's transposition moves its pitched voices and not its drums.
#include <gtest/gtest.h>

#include <QAbstractItemModel>
#include <QQuickItem>
#include <QQuickWindow>
#include <QString>
#include <filesystem>
#include <string>

#include "current_show/Sources/current_show.h"
#include "musical_ui/tests/main_window/walkthrough_fixture.h"
#include "packaging/Sources/show/show_packager.h"
#include "packaging/Sources/smf/smf_writer.h"

namespace zarn::test {
namespace {

using packaging::SmfWriter;

class PackagedShow : public WalkthroughFixture {
protected:
    // Two songs of one bar each in 3/4; the first note on beat 1 of bar 1.
    void MakeCurrent() {
        const std::filesystem::path files = std::filesystem::path(home.file("files"));
        std::filesystem::create_directories(files);
        packaging::ShowRequest request;
        request.showName = "Spring Musical";
        for (const char* title : {"Opening", "Finale"}) {
            SmfWriter midi(480);
            midi.AddTrack().TrackName(title).Tempo(0, 500000).TimeSignature(0, 3, 2, 24, 8);
            // Drums on channel 10 and a horn on channel 3, as the file has them.
            midi.AddTrack().TrackName("Drums").NoteOn(0, 9, 36, 100).NoteOff(240, 9, 36);
            midi.AddTrack().TrackName("Horn").ProgramChange(0, 2, 60).NoteOn(480, 2, 67, 90).NoteOff(1440, 2, 67);
            const std::string path = (files / (std::string(title) + ".mid")).string();
            midi.Write(path);
            request.songs.push_back({path, "", std::nullopt});
        }
        request.target = (std::filesystem::path(dataFolder) / "Spring Musical").string();
        const packaging::ShowResult result = packaging::PackageShow(request);
        ASSERT_TRUE(result.ok()) << result.refusals.front();
        ASSERT_TRUE(MakeCurrentShow(dataFolder, "Spring Musical", QStringLiteral("Spring Musical"), QString()));
    }

    // The note-ons the engine sent, in order: (channel, key).
    std::vector<std::pair<int, int>> NotesHeard() {
        std::vector<std::pair<int, int>> notes;
        for (const auto& block : engine.Loopback().SentBlocks()) {
            for (const auto& record : block.records) {
                const std::uint32_t word = record.event;
                if ((word & 0xF0) == 0x90 && (word >> 16 & 0x7F) != 0) {
                    notes.emplace_back(static_cast<int>(word & 0x0F), static_cast<int>(word >> 8 & 0x7F));
                }
            }
        }
        return notes;
    }

    // Plays from the song's start until two notes are heard: the drum, then
    // the horn, two beats of bar 1 (24 clocks a beat).
    std::vector<std::pair<int, int>> PlayTheFirstTwoNotes() {
        Emit(window, "play");
        EXPECT_TRUE(Is(PlayerState::Playing));
        for (int i = 0; i < 200 && NotesHeard().size() < 2; ++i) engine.Step(Player(), 4);
        std::vector<std::pair<int, int>> notes = NotesHeard();
        notes.resize(2, {-1, -1});
        return notes;
    }

    // Rows of the event list of one type.
    int Rows(const QString& type) {
        auto* model = qvariant_cast<QAbstractItemModel*>(Property("eventListModel"));
        if (!model) return 0;
        const int typeRole = model->roleNames().key("type", -1);
        int rows = 0;
        for (int row = 0; row < model->rowCount(); ++row) {
            if (model->data(model->index(row, 0), typeRole).toString() == type) ++rows;
        }
        return rows;
    }
};

TEST_F(PackagedShow, OpensAndPlaysItsFirstSongFromBarOne) {
    MakeCurrent();
    Open();
    ASSERT_TRUE(DrainBus());
    EXPECT_TRUE(Property("songTitle").toString().contains("Opening")) << Property("songTitle").toString().toStdString();
    EXPECT_EQ(Property("measure").toString(), "0001");

    EXPECT_EQ(PlayTheFirstTwoNotes(), (std::vector<std::pair<int, int>>{{9, 36}, {2, 67}}));
    ASSERT_TRUE(DrainBus());
    EXPECT_EQ(Property("measure").toString(), "0001");
}

// The edit bar's Transpose over the whole song, two half steps up, as the
// director makes it: the horn sounds a tone higher, the drum on its own key.
TEST_F(PackagedShow, TheTransposeToolMovesTheHornAndNotTheDrums) {
    MakeCurrent();
    Open();
    ASSERT_TRUE(DrainBus());
    Click(Item(window, "transposeButton"));
    QQuickWindow* tool = ToolWindowOf('C');
    ASSERT_NE(tool, nullptr);
    Click(Item(tool, "selectAllButton"));
    QObject* halfSteps = tool->findChild<QObject*>(QStringLiteral("transposeHalfStepsInput"));
    ASSERT_NE(halfSteps, nullptr);
    auto* up = halfSteps->findChild<QQuickItem*>(QStringLiteral("incrementButton"));
    Click(up);
    Click(up);
    Click(Item(tool, "okButton"));
    ASSERT_TRUE(WaitUntil([&] { return Rows(QStringLiteral("Transpose")) == 1; })) << "no transposition was made";

    EXPECT_EQ(PlayTheFirstTwoNotes(), (std::vector<std::pair<int, int>>{{9, 36}, {2, 69}}));
    ASSERT_TRUE(DrainBus());
    EXPECT_EQ(Property("transpose").toString(), "+2");
}

}  // namespace
}  // namespace zarn::test
