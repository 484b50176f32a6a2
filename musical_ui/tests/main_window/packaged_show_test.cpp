// A show made by the packager from MIDI files as a notation program writes
// them opens in the real window, and Play plays its first song from bar 1:
// the file's first note is the first thing heard, on its own channel.
#include <gtest/gtest.h>

#include <QString>
#include <filesystem>
#include <string>

#include "musical_ui/Sources/current_show.h"
#include "musical_ui/tests/main_window/main_window_fixture.h"
#include "packaging/Sources/show/show_packager.h"
#include "packaging/Sources/smf/smf_writer.h"

namespace zarn::test {
namespace {

using packaging::SmfWriter;

class PackagedShow : public MainWindowFixture {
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
};

TEST_F(PackagedShow, OpensAndPlaysItsFirstSongFromBarOne) {
    MakeCurrent();
    Open();
    ASSERT_TRUE(DrainBus());
    EXPECT_TRUE(Property("songTitle").toString().contains("Opening")) << Property("songTitle").toString().toStdString();
    EXPECT_EQ(Property("measure").toString(), "0001");

    Emit(window, "play");
    ASSERT_TRUE(Is(PlayerState::Playing));
    // Two beats of bar 1 (24 clocks a beat): the drum, then the horn.
    for (int i = 0; i < 200 && NotesHeard().size() < 2; ++i) engine.Step(Player(), 4);
    const auto notes = NotesHeard();
    ASSERT_GE(notes.size(), 2u);
    EXPECT_EQ(notes[0], (std::pair{9, 36}));
    EXPECT_EQ(notes[1], (std::pair{2, 67}));
    ASSERT_TRUE(DrainBus());
    EXPECT_EQ(Property("measure").toString(), "0001");
}

}  // namespace
}  // namespace zarn::test
