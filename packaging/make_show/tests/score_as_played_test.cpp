// A pit book's score through the real programs: kestrun_make_show makes it a
// show, kestrun_play renders the show offline to a MIDI file, and the file,
// read back, plays the bars in the order a player reads them: the pickup, the
// vamp until it is released, the first ending and its repeat, the second
// ending, the D.S. back to the segno and the jump to the Coda. Times are the
// render's own, so the caesura's hold is seen in them exactly as played.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "packaging/tests/score_fixture.h"
#include "tests/support/played_midi/played_midi.h"
#include "tests/support/subprocess.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using zarn::test::PlayedMessage;
using zarn::test::PlayedMidi;

// The show's ports as the file numbers them (port 1 is 0), and the parts'
// channels (channel 1 is 0).
constexpr int kPort1 = 0;
constexpr int kPort2 = 1;
constexpr std::uint8_t kFluteChannel = 0;
constexpr std::uint8_t kTrumpetChannel = 1;
constexpr std::uint8_t kDrumChannel = 9;
// The score gives no tempo: 120 bpm, half a second a beat.
constexpr double kBeatSeconds = 0.5;

class ScoreAsPlayed : public ::testing::Test {
protected:
    void SetUp() override {
        const std::string score = dir.write("pit book.musicxml", packaging_test::TheatreScore());
        const auto made = Run({KESTRUN_MAKE_SHOW_PATH, "--name", "Pit", "--out", Show().string(), score});
        ASSERT_EQ(made.exit, 0) << made.out << made.err;
    }

    // The show played to its end, as the file the console player wrote.
    PlayedMidi Play(const std::vector<std::string>& options = {}) {
        const fs::path file = dir.path() / "played.mid";
        std::vector<std::string> args{KESTRUN_PLAY_PATH, Show().string(), "--sink", "midi:" + file.string()};
        args.insert(args.end(), options.begin(), options.end());
        const auto played = Run(args);
        EXPECT_EQ(played.exit, 0) << played.out << played.err;
        return zarn::test::ReadPlayedMidi(file);
    }

    zarn::test::ProgramRun Run(const std::vector<std::string>& args) {
        return zarn::test::RunProgram(args, {{"XDG_DATA_HOME", (dir.path() / "home").string()}}, dir.path() / "outputs");
    }
    fs::path Show() const { return dir.path() / "shows" / "Pit"; }

    zarn::test::TempDir dir;
};

// The note-ons of one channel of a port.
std::vector<PlayedMessage> NotesOn(const PlayedMidi& played, int port, std::uint8_t channel) {
    std::vector<PlayedMessage> notes;
    if (!played.ports.contains(port)) return notes;
    for (const PlayedMessage& note : zarn::test::NoteOns(played.ports.at(port))) {
        if ((note.status & 0x0F) == channel) notes.push_back(note);
    }
    return notes;
}

// The keys of `notes` bar by bar, in the order the bars played: a bar's
// notes are those from its marker to the next one's.
std::vector<std::vector<int>> KeysPerBar(const PlayedMidi& played, const std::vector<PlayedMessage>& notes) {
    std::vector<std::vector<int>> bars(played.bars.size());
    for (const PlayedMessage& note : notes) {
        std::size_t bar = 0;
        while (bar + 1 < played.bars.size() && played.bars[bar + 1].microseconds <= note.microseconds) ++bar;
        bars[bar].push_back(note.data1);
    }
    return bars;
}

// What the flute plays in each written bar: key 60 + the bar's number, twice
// where the bar holds two notes (the fermata's half notes, the caesura's
// three beats and one).
std::vector<std::vector<int>> FluteOfBars(const std::vector<std::string>& bars) {
    std::vector<std::vector<int>> keys;
    for (const std::string& bar : bars) {
        const int key = 60 + std::stoi(bar);
        keys.push_back(bar == "4" || bar == "8" ? std::vector<int>{key, key} : std::vector<int>{key});
    }
    return keys;
}

// The bars as a player reads them, the vamp over bars 1-2 taken `vampPasses` times.
std::vector<std::string> AsAPlayerReads(int vampPasses) {
    std::vector<std::string> bars{"0"};
    for (int pass = 0; pass < vampPasses; ++pass) bars.insert(bars.end(), {"1", "2"});
    // Segno at 3; the first ending's repeat back to 5; the second ending and
    // the D.S.; from the segno without repeats to To Coda at 6, then the Coda.
    bars.insert(bars.end(), {"3", "4", "5", "6", "7", "5", "6", "8", "9", "3", "4", "5", "6", "10", "11"});
    return bars;
}

TEST_F(ScoreAsPlayed, TheBarsPlayInTheOrderAPlayerReadsThem) {
    const PlayedMidi played = Play();
    ASSERT_EQ(zarn::test::BarsOfSong(played, "1"), AsAPlayerReads(2)) << "the vamp is released on its second pass";
    const std::vector<std::string> bars = zarn::test::BarsOfSong(played, "1");
    EXPECT_EQ(played.trackPorts, (std::vector<int>{kPort1, kPort2}));

    // The flute plays each bar's own key, and nothing of another bar.
    EXPECT_EQ(KeysPerBar(played, NotesOn(played, kPort1, kFluteChannel)), FluteOfBars(bars));

    // The B-flat trumpet, written a tone above, sounds at concert pitch: C4
    // in the pickup, C5 in every bar after it; its whole note in bar 8 is
    // struck again when the music goes on after the caesura.
    std::vector<std::vector<int>> trumpet;
    for (const std::string& bar : bars) {
        trumpet.push_back(bar == "0" ? std::vector<int>{60} : bar == "8" ? std::vector<int>{72, 72} : std::vector<int>{72});
    }
    EXPECT_EQ(KeysPerBar(played, NotesOn(played, kPort1, kTrumpetChannel)), trumpet);

    // The bass drum on channel 10 of port 2, its General MIDI key, once in
    // every bar but the pickup's rest; nothing else plays on that port.
    std::vector<std::vector<int>> drum(bars.size(), std::vector<int>{35});
    drum.front() = {};
    EXPECT_EQ(KeysPerBar(played, NotesOn(played, kPort2, kDrumChannel)), drum);
    EXPECT_EQ(NotesOn(played, kPort2, kDrumChannel).size(), zarn::test::NoteOns(played.ports.at(kPort2)).size());
    EXPECT_EQ(NotesOn(played, kPort1, kDrumChannel).size(), 0u);
}

TEST_F(ScoreAsPlayed, TheCaesuraHoldsOnTheFourthBeatOfBar8) {
    const PlayedMidi played = Play();
    const std::vector<PlayedMessage> flute = NotesOn(played, kPort1, kFluteChannel);
    std::vector<double> bar8;  // seconds from the bar's start of its flute notes
    for (const zarn::test::PlayedBar& bar : played.bars) {
        if (bar.bar != "8") continue;
        for (const PlayedMessage& note : flute) {
            if (note.microseconds >= bar.microseconds && note.data1 == 68) {
                bar8.push_back(static_cast<double>(note.microseconds - bar.microseconds) / 1e6);
            }
        }
    }
    ASSERT_EQ(bar8.size(), 2u) << "bar 8 plays once, its two flute notes";
    EXPECT_NEAR(bar8[0], 0.0, 0.01);
    // The fourth beat comes three beats in, after the console's hold of 2 s.
    EXPECT_NEAR(bar8[1] - 3 * kBeatSeconds, 2.0, 0.25);
}

TEST_F(ScoreAsPlayed, AVampReleasedOnItsThirdPassPlaysItsBarsThreeTimes) {
    const PlayedMidi played = Play({"--vamp-passes", "3"});
    EXPECT_EQ(zarn::test::BarsOfSong(played, "1"), AsAPlayerReads(3));
    EXPECT_EQ(KeysPerBar(played, NotesOn(played, kPort1, kFluteChannel)), FluteOfBars(AsAPlayerReads(3)));
}

}  // namespace
