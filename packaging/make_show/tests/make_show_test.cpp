// kestrun_make_show as a director meets it, run as a subprocess: a show made
// from files as notation programs write them, every refusal (one line per
// problem naming the file, exit 1, nothing written and no temporary folder
// left), --check, an existing show kept or replaced, and the data folder.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/Sources/changelog/change_log.h"
#include "core/Sources/showdata/show_data.h"
#include "packaging/Sources/smf/smf_writer.h"
#include "packaging/tests/pdf_fixture.h"
#include "packaging/tests/score_fixture.h"
#include "packaging/tests/song_bars.h"
#include "score_archive/Sources/score_archive_reader.h"
#include "tests/support/subprocess.h"
#include "tests/support/temp_dir.h"

namespace {

using packaging_test::BarAt;

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using zarn::packaging::Bytes;
using zarn::packaging::SmfWriter;

// A format 0 file as a sequencer writes it: one track, no name, drums on
// channel 10 and a piano on channel 1, the tempo and meter doubled at tick 0.
SmfWriter SequencerFile() {
    // At 96 ticks a quarter note a bar of 3/4 is 288 ticks, so the two piano notes fill one bar
    // each and the file ends at 576. The track has no name, which leaves the title to the file's
    // name. Channels are given from 0: 9 is the drums' channel 10.
    SmfWriter midi(96, 0);
    midi.AddTrack()
        .Tempo(0, 600000)
        .Tempo(0, 600000)
        .TimeSignature(0, 3, 2, 24, 8)
        .Meta(0, 0x21, Bytes{0})
        .ProgramChange(0, 0, 5)
        .NoteOn(0, 9, 36, 100)
        .NoteOn(0, 0, 60, 90)
        .NoteOff(96, 9, 36)
        .NoteOff(288, 0, 60)
        .Marker(288, "Verse")
        .NoteOn(288, 0, 64, 90)
        .NoteOff(576, 0, 64)
        .EndOfTrack(576);
    return midi;
}

// A format 1 file as a notation program writes it, with its own title.
SmfWriter NotationFile(const std::string& title = "Finale") {
    SmfWriter midi(480);
    // The first track has the title, tempo and meter but no notes; the music is in the second.
    // 1920 ticks are one bar: four quarter notes of 480.
    midi.AddTrack().TrackName(title).Tempo(0, 500000).TimeSignature(0, 4, 2, 24, 8).EndOfTrack(1920);
    midi.AddTrack().TrackName("Flute").ProgramChange(0, 0, 73).NoteOn(0, 0, 72, 80).NoteOff(1920, 0, 72).EndOfTrack(
        1920);
    return midi;
}

// A 4/4 song of `bars` bars, one long note through them.
SmfWriter SongOfBars(const std::string& title, uint32_t bars) {
    // A bar of 4/4 is 4 * 480 = 1920 ticks, so 4 bars end at 7680; the page turn tests count in
    // these bars.
    const uint32_t end = bars * 1920;
    SmfWriter midi(480);
    midi.AddTrack().TrackName(title).Tempo(0, 500000).TimeSignature(0, 4, 2, 24, 8).KeySignature(0, 0, 0).EndOfTrack(end);
    midi.AddTrack().TrackName("Oboe").NoteOn(0, 0, 69, 80).NoteOff(end, 0, 69).EndOfTrack(end);
    return midi;
}

SmfWriter SilentFile() {
    SmfWriter midi(480);
    midi.AddTrack().TrackName("Nothing").Tempo(0, 500000).EndOfTrack(1920);
    return midi;
}

// Gives each test its own temporary folder and runs the real program on it. Input files go into
// in/, shows are made in shows/, and home/ stands in for the user's data folder. ShowsFolder is
// the check on what is left behind: an empty list after a refusal, the show alone after a success.
// Tests make shows/ themselves, as Out only names a path in it.
class MakeShow : public ::testing::Test {
protected:
    std::string Write(const std::string& name, const SmfWriter& midi) {
        const std::string path = (dir.path() / "in" / name).string();
        fs::create_directories(fs::path(path).parent_path());
        midi.Write(path);
        return path;
    }
    std::string WriteBytes(const std::string& name, const Bytes& bytes) {
        fs::create_directories(dir.path() / "in");
        return dir.write("in/" + name, std::string(bytes.begin(), bytes.end()));
    }
    zarn::test::ProgramRun Run(std::vector<std::string> args) {
        // The program itself must be the first argument; args is a copy, so the caller's list
        // stays as it was.
        args.insert(args.begin(), KESTRUN_MAKE_SHOW_PATH);
        // XDG_DATA_HOME points into the temporary folder, so a show made without --data or --out
        // goes there and not into the data folder of whoever runs the tests.
        return zarn::test::RunProgram(args, {{"XDG_DATA_HOME", (dir.path() / "home").string()}},
                                      dir.path() / "outputs");
    }
    fs::path Out() const { return dir.path() / "shows" / "My Show"; }
    // Anything at all in the folder the show would go into.
    std::vector<std::string> ShowsFolder() const {
        std::vector<std::string> names;
        std::error_code error;
        // With the error_code a missing shows folder gives no entries instead of an exception, so
        // it counts as empty.
        for (const auto& entry : fs::directory_iterator(dir.path() / "shows", error)) {
            names.push_back(entry.path().filename().string());
        }
        return names;
    }

    zarn::test::TempDir dir;
};

TEST_F(MakeShow, FilesAsTheyAreBecomeAShowThatReads) {
    // The three files cover three ways to a title: no sequence name at all, a usable one, and one
    // that says nothing. The second also has its extension in capitals.
    const std::string first = Write("verse.mid", SequencerFile());
    const std::string second = Write("02 end.MID", NotationFile());
    // A sequence name that names no song: the file's name is the title.
    const std::string third = Write("maple-leaf-rag.mid", NotationFile("control track"));
    fs::create_directories(dir.path() / "shows");
    const auto run =
        Run({"--name", "My Show", "--customer", "Playhouse", "--out", Out().string(), first, second, third});
    ASSERT_EQ(run.exit, 0) << run.err;
    EXPECT_THAT(run.out, HasSubstr("read 1/3: " + first));
    EXPECT_THAT(run.out, HasSubstr("Song 1: \"verse\""));
    EXPECT_THAT(run.out, HasSubstr("Song 2: \"Finale\""));
    EXPECT_THAT(run.out, HasSubstr("Song 3: \"maple-leaf-rag\""));
    EXPECT_THAT(run.out, HasSubstr("track \"Percussion\": Percussion, channel 10"));
    EXPECT_THAT(run.out, HasSubstr("Flute, channel 1"));
    EXPECT_THAT(run.out, HasSubstr("kestrun_play '" + fs::absolute(Out()).string() + "'"));
    // The whole listing is compared, so a temporary folder left beside the show would fail here.
    EXPECT_EQ(ShowsFolder(), std::vector<std::string>{"My Show"});

    std::string showData;
    std::string changeLog;
    for (const auto& entry : fs::directory_iterator(Out())) {
        if (entry.path().extension() == ".showdata") showData = entry.path().string();
        if (entry.path().extension() == ".logdata") changeLog = entry.path().string();
    }
    ASSERT_FALSE(showData.empty());
    // The braces matter: with round brackets this would declare a function named show.
    const zarn_midi::ShowData show{fs::path(showData)};
    EXPECT_EQ(show.GetShowName(), "My Show");
    EXPECT_EQ(show.GetSongNumbers(), (std::vector<std::string>{"1", "2", "3"}));
    // The file had both parts in one track; they must come out apart, kept under their channels
    // counted from 0.
    const auto& tracks = show.GetSongData("1").GetVoiceData().GetTracks();
    // The drums keep channel 10 and the piano channel 1.
    EXPECT_TRUE(tracks.contains(9));
    EXPECT_TRUE(tracks.contains(0));
    const CL::ChangeLog log(changeLog);
    EXPECT_EQ(log.GetCustomerName(), "Playhouse");
    EXPECT_EQ(log.GetSongLogs().size(), 3u);
}

TEST_F(MakeShow, EveryProblemIsSaidAndNothingIsWritten) {
    Bytes cut = SequencerFile().GetBytes();
    // Half the bytes end in the middle of the track chunk, whose header still announces the full
    // length.
    cut.resize(cut.size() / 2);
    Bytes damaged = NotationFile().GetBytes();
    // Twelve from the end is the note on's status byte: End of Track takes the last 4 bytes, the
    // note off with its two-byte delta time the 5 before, and the note on's own three bytes come
    // before those.
    damaged[damaged.size() - 12] = 0x05;  // a data byte where a status must be
    // The six files go into one run, so the test shows that one refusal does not hide the next.
    // The checks below find them by index.
    const std::vector<std::string> files = {
        WriteBytes("letter.mid", Bytes{'D', 'e', 'a', 'r', ' ', 'a', 'l', 'l'}),
        WriteBytes("cut.mid", cut),
        Write("silent.mid", SilentFile()),
        Write("@s 1 @n Overture.mid", NotationFile("Overture")),
        Write("@s 01 @n Prologue.mid", NotationFile("Prologue")),
        (dir.path() / "in" / "missing.mid").string(),
    };
    fs::create_directories(dir.path() / "shows");
    std::vector<std::string> args = {"--name", "My Show", "--out", Out().string()};
    args.insert(args.end(), files.begin(), files.end());
    const auto run = Run(args);
    EXPECT_EQ(run.exit, 1);
    EXPECT_THAT(run.err, HasSubstr(files[0] + ": "));
    EXPECT_THAT(run.err, HasSubstr(files[1] + ": "));
    EXPECT_THAT(run.err, HasSubstr(files[2] + ": "));
    // 1 and 01 are the same song number though spelled differently. The later file is refused and
    // the message names the earlier one, so files[3] is checked only as part of this line.
    EXPECT_THAT(run.err, HasSubstr(files[4] + ": it claims song number 01, as " + files[3] + " does"));
    EXPECT_THAT(run.err, HasSubstr(files[5] + ": there is no such file"));
    EXPECT_THAT(run.err, HasSubstr("nothing was written"));
    EXPECT_EQ(ShowsFolder(), std::vector<std::string>{});

    // Damage inside an event is refused as well, on its own line.
    const auto damagedRun = Run({"--name", "My Show", "--out", Out().string(), WriteBytes("bad.mid", damaged)});
    EXPECT_EQ(damagedRun.exit, 1);
    EXPECT_THAT(damagedRun.err, HasSubstr("bad.mid: "));
    EXPECT_EQ(ShowsFolder(), std::vector<std::string>{});
}

// Runs a MusicXML score and a MIDI file as one show. The printed flow lines are compared first,
// then the files written: what was said about vamps and caesuras must also be in the change log,
// with the markers and fermatas, at the right bars.
TEST_F(MakeShow, AScoreAsWrittenBecomesAShowWithItsFlowBesideAMidiSong) {
    fs::create_directories(dir.path() / "in");
    const std::string score = dir.write("in/pit book.musicxml", packaging_test::TheatreScore());
    const std::string midi = Write("encore.mid", NotationFile("Encore"));
    fs::create_directories(dir.path() / "shows");
    const auto run = Run({"--name", "My Show", "--out", Out().string(), score, midi});
    ASSERT_EQ(run.exit, 0) << run.err;
    EXPECT_THAT(run.out, HasSubstr("Song 1: \"Pit Book\""));
    EXPECT_THAT(run.out, HasSubstr("  flow: Vamp bars 1-2 -> vamp\n"));
    // Bars 5-6 come again after 7 for the endings, and 3-6 once more after 9 for the D.S.; this
    // order explains the doubled entries below.
    EXPECT_THAT(run.out, HasSubstr("  flow: Endings, D.S. al Coda -> laid out as played: bars 0-7, 5-6, 8-9, 3-6, 10-11\n"));
    EXPECT_THAT(run.out, HasSubstr("  flow: Caesuras in bars 8 -> caesuras\n"));
    EXPECT_THAT(run.out, HasSubstr("track \"Trumpet in Bb\": Trumpet, port 1, channel 2"));
    EXPECT_THAT(run.out, HasSubstr("track \"Drums\": Percussion, port 2, channel 10"));
    EXPECT_THAT(run.out, HasSubstr("Song 2: \"Encore\""));

    std::string showData;
    std::string changeLog;
    for (const auto& entry : fs::directory_iterator(Out())) {
        if (entry.path().extension() == ".showdata") showData = entry.path().string();
        if (entry.path().extension() == ".logdata") changeLog = entry.path().string();
    }
    const zarn_midi::ShowData show{fs::path(showData)};
    const zarn_midi::SongData& song = show.GetSongData("1");
    const auto log = CL::ChangeLog(changeLog).GetSongLog("1");
    ASSERT_TRUE(log);
    // Flattened to text, so one comparison covers the kinds, their number, their order and their
    // places.
    std::vector<std::string> events;
    for (const auto& vamp : log->GetVamps()) {
        events.push_back("vamp " + BarAt(song, vamp.start()) + " to " + BarAt(song, vamp.end()));
    }
    for (const auto& marker : log->GetMarkers()) events.push_back("marker " + marker.value() + " " + BarAt(song, marker.abs_time()));
    for (const auto& fermata : log->GetFermatas()) events.push_back("fermata " + BarAt(song, fermata.start()));
    for (const auto& caesura : log->GetCaesuras()) events.push_back("caesura " + BarAt(song, caesura.abs_time()));
    // Marker B and the fermata stand twice because bars 3 and 4 are played twice: once in 0-7 and
    // again in 3-6 after the jump. Bars 1, 8 and 10 are played once, so what begins there is
    // single.
    EXPECT_EQ(events, (std::vector<std::string>{"vamp 1|1 to 3|1", "marker A 1|1", "marker B 3|1", "marker B 3|1",
                                                "marker C 10|1", "fermata 4|1", "fermata 4|1", "caesura 8|4"}));
    // Jump to Bar finds the score's own numbers: bar 5 is played twice before the D.S.
    std::vector<std::string> bars;
    for (const auto& beat : song.GetTimeline().GetBarsBeats()) {
        // The first beat stands for its bar, so the list has one name per bar played.
        if (beat.beat_number() == 1) bars.push_back(std::string(beat.bar_name()));
    }
    // resize would fill a short list with empty names, so the length is checked first; bars after
    // the 19th are left out of the comparison.
    ASSERT_GE(bars.size(), 19u);
    bars.resize(19);
    // The layout 0-7, 5-6, 8-9, 3-6, 10-11 is 8 + 2 + 2 + 4 + 2 = 18 bars; the list has 19 because
    // one more bar named 0 stands in front of them.
    EXPECT_EQ(bars, (std::vector<std::string>{"0", "0", "1", "2", "3", "4", "5", "6", "7", "5", "6", "8", "9", "3", "4",
                                              "5", "6", "10", "11"}));
}

TEST_F(MakeShow, ABadScoreIsRefusedInOneLineNamingItsFileAndPlace) {
    fs::create_directories(dir.path() / "in");
    const std::string broken = dir.write("in/broken.musicxml", "<?xml version=\"1.0\"?>\n<score-partwise>\n<part-list>\n</score>");
    fs::create_directories(dir.path() / "shows");
    const auto run = Run({"--name", "My Show", "--out", Out().string(), broken});
    EXPECT_EQ(run.exit, 1);
    EXPECT_THAT(run.err, HasSubstr(broken + ": it is not well-formed XML: line 4, column "));
    EXPECT_EQ(ShowsFolder(), std::vector<std::string>{});
}

TEST_F(MakeShow, CheckWritesNothingAndAShowThereIsReplacedOnlyWhenAsked) {
    const std::string song = Write("song.mid", NotationFile());
    fs::create_directories(dir.path() / "shows");
    const auto check = Run({"--name", "My Show", "--out", Out().string(), "--check", song});
    EXPECT_EQ(check.exit, 0) << check.err;
    EXPECT_THAT(check.out, HasSubstr("Nothing was written"));
    EXPECT_EQ(ShowsFolder(), std::vector<std::string>{});

    ASSERT_EQ(Run({"--name", "My Show", "--out", Out().string(), song}).exit, 0);
    // A file the program did not make: it must outlast a refused run, and its absence after
    // --replace shows that the old folder was replaced as a whole and not merged into.
    dir.write("shows/My Show/director's notes.txt", "keep me");
    const auto again = Run({"--name", "My Show", "--out", Out().string(), song});
    EXPECT_EQ(again.exit, 1);
    EXPECT_THAT(again.err, HasSubstr("already there"));
    EXPECT_TRUE(fs::exists(Out() / "director's notes.txt"));

    const auto replaced = Run({"--name", "My Show", "--out", Out().string(), "--replace", song});
    EXPECT_EQ(replaced.exit, 0) << replaced.err;
    EXPECT_FALSE(fs::exists(Out() / "director's notes.txt"));
    EXPECT_EQ(ShowsFolder(), std::vector<std::string>{"My Show"});
}

TEST_F(MakeShow, TheDataFolderTakesTheShowAndTheWindowOpensIt) {
    const std::string song = Write("song.mid", NotationFile());
    const fs::path data = dir.path() / "data";
    // A slash cannot be part of a folder's name, so the folder gets a hyphen while the show's name
    // keeps the slash; current_show.zarn must hold both forms.
    const auto run = Run({"--name", "Spring/Show", "--data", data.string(), "--make-current", song});
    ASSERT_EQ(run.exit, 0) << run.err;
    EXPECT_TRUE(fs::is_directory(data / "Spring-Show"));
    std::ifstream file(data / "current_show.zarn");
    // The extra brackets around the first iterator keep this from being read as a function
    // declaration.
    const std::string current((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    EXPECT_THAT(current, HasSubstr("folderName=Spring-Show"));
    EXPECT_THAT(current, HasSubstr("showName=Spring/Show"));
    EXPECT_THAT(run.out, HasSubstr("current show"));

    // The program's own data folder when none is given.
    ASSERT_EQ(Run({"--name", "Home Show", song}).exit, 0);
    EXPECT_TRUE(fs::is_directory(dir.path() / "home" / "zarn" / "kestrun" / "Home Show"));
}

// A folder of page images becomes the show's score archive; pages it cannot
// show are refused before anything is written.
TEST_F(MakeShow, AScoreFolderBecomesTheShowsScore) {
    const std::string song = Write("song.mid", NotationFile());
    fs::create_directories(dir.path() / "pages");
    // The pages carry the first four bytes of a PNG and then plain words, which is enough for the
    // run below to accept them.
    dir.write("pages/page-1.png", "\x89PNG first page");
    dir.write("pages/page-2.png", "\x89PNG second page");
    // A text file among the pages is passed over, while the jpg further down is refused.
    dir.write("pages/notes.txt", "not a page");
    fs::create_directories(dir.path() / "shows");
    const auto run = Run({"--name", "My Show", "--out", Out().string(), "--score", (dir.path() / "pages").string(), song});
    ASSERT_EQ(run.exit, 0) << run.err;
    EXPECT_TRUE(fs::is_regular_file(Out() / "my_show.score"));

    const struct {
        const char* file;
        const char* bytes;
        const char* reason;
    } refused[] = {
        {"pages/cover.jpg", "\xff\xd8 jpeg", "is not a PNG image"},
        {"broken.score", "this is no archive at all, only words", "the score cannot be used"},
    };
    for (const auto& c : refused) {
        dir.write(c.file, c.bytes);
        // A case inside pages/ is tried by giving the whole folder, where the bad file lies beside
        // the two good pages. The other is given as the score itself, so the jpg left in pages/
        // does not reach it.
        const std::string score =
            std::string(c.file).rfind("pages/", 0) == 0 ? (dir.path() / "pages").string() : (dir.path() / c.file).string();
        const auto again = Run({"--name", "Other", "--out", (dir.path() / "shows" / "Other").string(), "--score", score, song});
        EXPECT_EQ(again.exit, 1) << c.file;
        EXPECT_THAT(again.err, HasSubstr(c.reason));
        EXPECT_FALSE(fs::exists(dir.path() / "shows" / "Other"));
    }
}

// The director's PDF becomes the show's score, and its pages turn where the
// page turns say: page k at the k-th entry's bar, after the song's lead-in.
TEST_F(MakeShow, APdfScoreTurnsItsPagesWhereThePageTurnsSay) {
    const std::string first = Write("first.mid", SongOfBars("First", 4));
    const std::string second = Write("second.mid", SongOfBars("Second", 2));
    const std::string pdf = dir.write("score.pdf", packaging_test::PdfOfColouredPages({{255, 0, 0}, {0, 255, 0}, {0, 0, 255}}));
    fs::create_directories(dir.path() / "shows");
    const auto run = Run({"--name", "My Show", "--out", Out().string(), "--score", pdf, "--page-turns", "1:1, 1:3, 2:1",
                          first, second});
    ASSERT_EQ(run.exit, 0) << run.err;
    EXPECT_THAT(run.out, HasSubstr("drew the score's 3 pages\n"));
    EXPECT_THAT(run.out, HasSubstr("4 bars, 120 bpm, 4/4, pages 1-2\n"));
    EXPECT_THAT(run.out, HasSubstr("2 bars, 120 bpm, 4/4, page 3\n"));
    // With page turns given there is nothing to warn about; the last run below, which has none,
    // gets the warning.
    EXPECT_THAT(run.out, testing::Not(HasSubstr("warning")));

    std::string showData;
    for (const auto& entry : fs::directory_iterator(Out())) {
        if (entry.path().extension() == ".showdata") showData = entry.path().string();
    }
    ASSERT_FALSE(showData.empty());
    const zarn_midi::ShowData show{fs::path(showData)};
    const auto pages = [&show](const std::string& song) {
        std::vector<std::pair<uint32_t, uint32_t>> turns;
        for (const auto& page : show.GetSongData(song).GetTimeline().GetPageNums()) {
            turns.emplace_back(page.abs_time(), page.page_number());
        }
        return turns;
    };
    constexpr uint32_t kBar = 1920;  // the lead-in is one bar of 4/4
    // Bar 1 begins after the lead-in, at 1920; bar 3 begins two bars later, at 1920 + 3840 = 5760.
    EXPECT_THAT(pages("1"), testing::ElementsAre(std::pair{kBar, 1u}, std::pair{kBar + 2 * kBar, 2u}));
    EXPECT_THAT(pages("2"), testing::ElementsAre(std::pair{kBar, 3u}));

    std::ifstream file(Out() / "my_show.score", std::ios::binary);
    const std::string archive((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    const auto score = zarn::score_archive::ReadScoreArchive(archive, {});
    EXPECT_THAT(score.warnings, testing::IsEmpty());
    std::vector<std::string> names;
    for (const auto& page : score.pages) names.push_back(page.name);
    EXPECT_EQ(names, (std::vector<std::string>{"page1.png", "page2.png", "page3.png"}));

    // Without page turns the PDF's pages turn only as the files' own tracks say.
    const auto unturned = Run({"--name", "My Show", "--out", Out().string(), "--check", "--score", pdf, first});
    // My Show is already there from the run above, yet this one ends with 0 without --replace,
    // because --check writes nothing.
    EXPECT_EQ(unturned.exit, 0) << unturned.err;
    EXPECT_THAT(unturned.out, HasSubstr("warning: No page turns were given: the PDF's pages turn only by the files' own"));
}

TEST_F(MakeShow, PageTurnsThatCannotBeFollowedAreRefusedAndNothingIsWritten) {
    const std::string first = Write("first.mid", SongOfBars("First", 4));
    const std::string pdf = dir.write("score.pdf", packaging_test::PdfOfColouredPages({{0, 0, 0}, {0, 0, 0}}));
    fs::create_directories(dir.path() / "shows");
    // Each case breaks one rule: turns need a score, a bar must exist in its song, a semicolon
    // does not part entries, pages cannot go backwards, and the PDF must be readable. Song 1 has 4
    // bars, so 1:5 is the first bar past its end.
    const struct {
        std::vector<std::string> args;
        const char* says;
    } cases[] = {
        {{"--page-turns", "1:1"}, "Page turns were given, but no score"},
        {{"--score", pdf, "--page-turns", "1:1, 1:5"}, "\"1:5\" (page 2) names bar 5 of song 1, which has 4 bars"},
        {{"--score", pdf, "--page-turns", "1:1; 1:3"}, "\"1:1;\" (page 1) is not SONG:BAR"},
        {{"--score", pdf, "--page-turns", "1:3, 1:2"}, "\"1:2\" (page 2) begins before page 1"},
        {{"--score", dir.write("letter.pdf", "Dear all"), "--page-turns", "1:1"}, "the PDF cannot be read"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args = {"--name", "My Show", "--out", Out().string()};
        args.insert(args.end(), c.args.begin(), c.args.end());
        args.push_back(first);
        const auto run = Run(args);
        EXPECT_EQ(run.exit, 1) << c.says;
        EXPECT_THAT(run.err, HasSubstr(c.says));
        EXPECT_THAT(run.err, HasSubstr("nothing was written"));
        EXPECT_EQ(ShowsFolder(), std::vector<std::string>{});
    }
}

TEST_F(MakeShow, ACommandLineThatIsNotUnderstoodIsRefused) {
    // These are refused while the arguments are read, so the status is 2 and not 1, and the files
    // named need not exist.
    const struct {
        std::vector<std::string> args;
        const char* problem;
    } cases[] = {
        {{"song.mid"}, "--name is needed"},
        {{"--name", "X"}, "no MIDI file, MusicXML score or folder was given"},
        {{"--name", "X", "--out", "a", "--data", "b", "song.mid"}, "give --out or --data, not both"},
        {{"--name", "X", "--attacca", "0", "song.mid"}, "--attacca needs"},
        {{"--name", "X", "--sideways", "song.mid"}, "unknown option --sideways"},
        {{"--name", "X", "song.mid", "--page-turns"}, "--page-turns needs a value"},
    };
    for (const auto& c : cases) {
        const auto run = Run(c.args);
        EXPECT_EQ(run.exit, 2) << c.problem;
        EXPECT_THAT(run.err, HasSubstr(c.problem));
    }
    // Help needs neither a name nor a song and counts as success.
    const auto help = Run({"--help"});
    EXPECT_EQ(help.exit, 0);
    EXPECT_THAT(help.out, HasSubstr("--make-current"));
    EXPECT_THAT(help.out, HasSubstr("--page-turns LIST"));
}

}  // namespace

namespace soundfont_cases {

// The tests below need this SoundFont installed: one copies it into a show, the other cuts and
// damages its bytes.
constexpr const char* kStockSoundFont = "/usr/share/sounds/sf2/TimGM6mb.sf2";

// A file that cannot be opened gives an empty string, which is why the test that takes the bytes
// apart checks for that first.
std::string ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST_F(MakeShow, TheShowsOwnSoundFontGoesIntoItsFolder) {
    const auto run = Run({"--name", "My Show", "--out", Out().string(), "--soundfont", kStockSoundFont,
                          Write("song.mid", NotationFile())});
    ASSERT_EQ(run.exit, 0) << run.err;
    EXPECT_THAT(run.out, HasSubstr("SoundFont: TimGM6mb.sf2 (copied into the show folder)"));
    // Compared inside EXPECT_TRUE, so a difference does not print the bytes of both files.
    EXPECT_TRUE(ReadAll(Out() / "soundfont" / "TimGM6mb.sf2") == ReadAll(kStockSoundFont));
}

TEST_F(MakeShow, ASoundFontThatCannotBeUsedIsRefusedInOneLineAndNothingIsWritten) {
    const std::string stock = ReadAll(kStockSoundFont);
    // An empty string would make stock.size() - 12 below wrap to a huge length, so the test must
    // stop here.
    ASSERT_FALSE(stock.empty()) << kStockSoundFont << " is missing: install timgm6mb-soundfont";
    fs::create_directories(dir.path() / "folder.sf2");
    // The cases fail for different reasons. riff.sf2 keeps the first 12 bytes and the full length
    // but has zeros after them, so it fails at byte 12 and not for its size, while named.wav holds
    // the stock bytes under a wrong extension.
    const struct {
        std::string path;
        const char* says;
    } cases[] = {
        {dir.write("letter.sf2", "Dear all, here is our SoundFont"), "the SoundFont is no SoundFont"},
        {dir.write("cut.sf2", stock.substr(0, stock.size() / 2)), "the SoundFont is cut short"},
        {dir.write("riff.sf2", stock.substr(0, 12) + std::string(stock.size() - 12, '\0')),
         "the SoundFont is damaged: its names (a LIST of type INFO) do not begin at byte 12"},
        {dir.write("named.wav", stock), "its name ends in neither .sf2 nor .sf3"},
        {(dir.path() / "folder.sf2").string(), "the SoundFont cannot be read: it is a folder"},
        {(dir.path() / "missing.sf2").string(), "the SoundFont cannot be read"},
    };
    fs::create_directories(dir.path() / "shows");
    const std::string song = Write("song.mid", NotationFile());
    for (const auto& c : cases) {
        const auto run = Run({"--name", "My Show", "--out", Out().string(), "--soundfont", c.path, song});
        EXPECT_EQ(run.exit, 1) << c.says;
        EXPECT_THAT(run.err, HasSubstr(c.path + ": the SoundFont "));
        EXPECT_THAT(run.err, HasSubstr(c.says));
        EXPECT_THAT(run.err, HasSubstr("nothing was written"));
        EXPECT_EQ(ShowsFolder(), std::vector<std::string>{});
    }
}

}  // namespace soundfont_cases
