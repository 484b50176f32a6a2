// The demo show: what make_demo_show writes, read back through the show data
// and change-log readers, and that every run writes the same bytes.
#include "demo/Sources/demo_show.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "core/Sources/changelog/change_log.h"
#include "core/Sources/common/file_io.h"
#include "core/Sources/import/warnings.h"
#include "core/Sources/showdata/show_data.h"
#include "tests/support/temp_dir.h"
#include "tests/support/shows/region_lines.h"

namespace {

namespace fs = std::filesystem;
using Lines = std::vector<std::string>;

// Every regular file under the folder by its relative path, with its bytes.
std::map<std::string, std::vector<uint8_t>> Contents(const fs::path& folder) {
    // Keyed by relative path and sorted, so two folders compare equal wherever they lie and in
    // whatever order their entries are listed.
    std::map<std::string, std::vector<uint8_t>> files;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        if (entry.is_regular_file()) {
            files[fs::relative(entry.path(), folder).string()] = zarn::ReadBinaryFile(entry.path().string());
        }
    }
    return files;
}

// One line for each event: its tick, then its value if it has one. A marker gives "1920 Intro", a
// caesura without a value just "17280".
template <class Sequence>
Lines Points(const Sequence& sequence) {
    Lines lines;
    for (const auto& event : sequence) {
        const std::string value = event.value();
        lines.push_back(std::to_string(event.abs_time()) + (value.empty() ? "" : " " + value));
    }
    return lines;
}

Lines BarNames(const TL::Timeline& timeline) {
    Lines names;
    for (const TL::BarsBeats& entry : timeline.GetBarsBeats()) {
        // A bar has an entry for its beats; taking beat 1 alone names each bar once.
        if (entry.beat_number() == 1) names.push_back(entry.bar_number());
    }
    return names;
}

// Runs the program; its exit status and standard output.
std::pair<int, std::string> RunProgram(const std::string& arguments) {
    // The arguments go to the shell as they are, so a caller has to quote paths itself. Standard
    // error is thrown away to keep the expected usage message out of the test output.
    const std::string command = std::string("\"") + MAKE_DEMO_SHOW_PATH + "\" " + arguments + " 2>/dev/null";
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return {-1, ""};
    std::string out;
    std::array<char, 4096> buffer{};
    // Reads until the program closes its output, before pclose waits for it; closing early could
    // break the program's writes and change its exit status.
    for (size_t got; (got = fread(buffer.data(), 1, buffer.size(), pipe)) > 0;) out.append(buffer.data(), got);
    const int status = pclose(pipe);
    // A program ended by a signal has no exit status and gives -1, like one that could not be
    // started.
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, out};
}

TEST(DemoShow, WritesThreeSongsShowDataAndAChangeLog) {
    zarn::test::TempDir folder;
    // The import writes to this shared stream, so text left by an earlier test has to be cleared
    // first.
    warnings.str("");
    const std::vector<std::string> written = zarn::demo::WriteDemoShow(folder.path().string());
    const std::string logName = "demo_show-" + std::string(zarn::demo::kDemoShowCopyId) + "-1.0.logdata";
    // In the order WriteDemoShow returns them; the checks below use 0 to 2 as the songs and 4 as
    // the change log.
    const Lines expected{folder.file("midi/@s 1 @n Overture.mid"), folder.file("midi/@s 2 @n Ballad @a.mid"),
                         folder.file("midi/@s 3 @n Finale.mid"), folder.file("demo_show.showdata"),
                         folder.file(logName)};
    EXPECT_EQ(written, expected);
    std::set<std::string> present;
    for (const auto& [name, bytes] : Contents(folder.path())) present.insert(folder.file(name));
    // Compares what lies on disk, so a leftover temporary file would fail here though the returned
    // list is right.
    EXPECT_EQ(present, std::set<std::string>(expected.begin(), expected.end()));

    // Nothing but the heading of each song.
    const std::string text = warnings.str();
    EXPECT_EQ(text, "\nWarnings for " + expected[0] + ":\n\nWarnings for " + expected[1] + ":\n\nWarnings for " +
                        expected[2] + ":\n");

    // The binary form 2.0: the demo uses no advanced feature.
    const std::vector<uint8_t> logBytes = zarn::ReadBinaryFile(expected[4]);
    ASSERT_GE(logBytes.size(), 10u);
    // Eight letters of signature, then one byte each for the major and minor version.
    EXPECT_EQ(std::string(logBytes.begin(), logBytes.begin() + 8), "ZARNCHLG");
    EXPECT_EQ(logBytes[8], 2);
    EXPECT_EQ(logBytes[9], 0);
}

TEST(DemoShow, ReadsBackAsTheMarkersDescribe) {
    zarn::test::TempDir folder;
    zarn::demo::WriteDemoShow(folder.path().string());

    const zarn_midi::ShowData show(fs::path(folder.file("demo_show.showdata")));
    EXPECT_EQ(show.GetShowName(), "Demo Show");
    EXPECT_EQ(show.GetSongNumbers(), (Lines{"1", "2", "3"}));
    // Bar "0" is the lead-in bar, and names such as "5A" come from the "@b" markers, with counting
    // going on from there. The last name stands at the tick where the song ends: the ten bars of
    // song 1 start at 0 to 17280, and "10" is at 19200, which makes eleven names.
    const std::map<std::string, Lines> bars{
        {"1", {"0", "1", "2", "3", "4", "5A", "6", "7", "8", "9", "10"}},
        {"2", {"0", "1", "2", "3", "4", "4A", "5", "6", "7", "8", "9", "10", "11"}},
        {"3", {"0", "1", "2", "3", "4", "5", "6A", "7", "8", "9", "10"}},
    };
    // One bar of each song's first meter: 1920 ticks in 4/4, 1440 in both 3/4 and 6/8.
    const std::map<std::string, uint32_t> songStarts{{"1", 1920}, {"2", 1440}, {"3", 1440}};
    for (const std::string& number : show.GetSongNumbers()) {
        SCOPED_TRACE(number);
        const zarn_midi::SongData& song = show.GetSongData(number);
        EXPECT_EQ(song.GetTimeline().GetMidiEndTicks(), song.GetSongLength());
        EXPECT_EQ(song.GetTimeline().GetMidiStartTicks(), songStarts.at(number));
        // The whole song is its audio: what Select All takes.
        EXPECT_EQ(song.GetTimeline().GetAudioStartTicks(), songStarts.at(number));
        EXPECT_EQ(song.GetTimeline().GetAudioEndTicks(), song.GetSongLength());
        EXPECT_EQ(BarNames(song.GetTimeline()), bars.at(number));
        // Each song's table entry has two pages.
        EXPECT_EQ(song.GetTimeline().GetPageNums().size(), 2u);
        EXPECT_GE(song.GetVoiceData().GetTrackCount(), 2);
        // Every voice track is in a group of its own name token.
        EXPECT_EQ(song.GetVoiceData().GetGroups().size(), song.GetVoiceData().GetTrackCount());
        for (const auto& [id, track] : song.GetVoiceData().GetTracks()) {
            EXPECT_NE(track->GetGroupId(), 0) << track->GetTrackName();
            EXPECT_LT(track->GetRangeLow(), track->GetRangeHigh()) << track->GetTrackName();
            // The directives after the name, such as "@g Keys", must be taken out by the import
            // and not shown as part of it.
            EXPECT_EQ(track->GetTrackName().find('@'), std::string::npos);
        }
    }
    // The finale goes from 6/8 to 4/4 at tick 8640.
    EXPECT_EQ(show.GetSongData("3").GetTimeline().GetMeters().size(), 2u);

    const CL::ChangeLog log(folder.file("demo_show-" + std::string(zarn::demo::kDemoShowCopyId) + "-1.0.logdata"));
    EXPECT_EQ(log.GetShowName(), "Demo Show");
    // WriteDemoShow sets no customer, so the log must name none.
    EXPECT_EQ(log.GetCustomerName(), "");
    EXPECT_EQ(log.GetVersion(), cmn::ZARNVersion(1, 0));
    EXPECT_EQ(log.GetFileVersion(), cmn::FileVersion(2, 0));
    ASSERT_EQ(log.GetSongLogs().size(), 3u);
    const auto overture = log.GetSongLog(std::string("1"));
    const auto ballad = log.GetSongLog(std::string("2"));
    const auto finale = log.GetSongLog(std::string("3"));
    EXPECT_EQ(overture->GetAttaccaState(), 0);
    // Only the Ballad has "@a" in its file name.
    EXPECT_EQ(ballad->GetAttaccaState(), 1);
    EXPECT_EQ(ballad->GetSongName(), "Ballad");
    EXPECT_EQ(finale->GetAttaccaState(), 0);

    // A region runs from its opening marker to its closing one: "@vs 2" at 5760 and "@ve" at 9600
    // give "5760-9600 2".
    EXPECT_EQ(zarn::test::RegionLines(overture->GetVamps()), (Lines{"5760-9600 2"}));
    EXPECT_EQ(zarn::test::RegionLines(overture->GetRepeats()), (Lines{"11520-15360 3"}));
    EXPECT_EQ(Points(overture->GetMarkers()), (Lines{"1920 Intro", "9600 Theme"}));
    EXPECT_EQ(Points(overture->GetCaesuras()), (Lines{"17280"}));

    EXPECT_EQ(zarn::test::RegionLines(ballad->GetVamps()), (Lines{"4320-7200 4"}));
    // The fermata opens with "@f" at 10080 and closes with "@j" at 10560.
    EXPECT_EQ(zarn::test::RegionLines(ballad->GetFermatas()), (Lines{"10080-10560 0"}));
    EXPECT_EQ(Points(ballad->GetMarkers()), (Lines{"1440 Verse", "8640 Chorus"}));

    EXPECT_EQ(zarn::test::RegionLines(finale->GetRepeats()), (Lines{"2880-5760 2"}));
    EXPECT_EQ(zarn::test::RegionLines(finale->GetFermatas()), (Lines{"12480-12960 0"}));
    EXPECT_EQ(Points(finale->GetMarkers()), (Lines{"1440 Allegro", "8640 Coda"}));
    EXPECT_EQ(Points(finale->GetCaesuras()), (Lines{"7200"}));

    // Both files come from the same parsed MIDI, so a song's length has to agree between them.
    for (const auto& [number, songLog] : log.GetSongLogs()) {
        EXPECT_EQ(songLog->GetSongLength(), show.GetSongData(number).GetSongLength()) << number;
    }
}

TEST(DemoShow, TheProgramWritesTheSameBytesOnEveryRun) {
    zarn::test::TempDir first;
    zarn::test::TempDir second;
    // Built in place: GCC 12 at -O3 warns falsely (-Wrestrict) on "\"" + std::string.
    const auto quoted = [](const fs::path& path) {
        std::string text = path.string();
        text.insert(text.begin(), '"');
        text.push_back('"');
        return text;
    };
    // The "show" folder is not there yet, so this run also tests that the program makes it.
    const auto [status, out] = RunProgram(quoted(first.path() / "show"));
    ASSERT_EQ(status, 0);
    const auto files = Contents(first.path() / "show");
    EXPECT_EQ(files.size(), 5u);
    Lines printed;
    // Cuts the output at each newline. Text after the last newline would be left out, so the count
    // of five also needs every path to end its line.
    for (size_t start = 0, end; (end = out.find('\n', start)) != std::string::npos; start = end + 1) {
        printed.push_back(out.substr(start, end - start));
    }
    ASSERT_EQ(printed.size(), 5u);
    for (const std::string& path : printed) EXPECT_TRUE(fs::is_regular_file(path)) << path;

    // The second run goes over files that exist and must leave the same five with the same bytes.
    ASSERT_EQ(RunProgram(quoted(first.path() / "show")).first, 0);
    EXPECT_EQ(Contents(first.path() / "show"), files);
    // Another folder gives the same bytes too, so no path of the place written to may get into the
    // files.
    ASSERT_EQ(RunProgram(quoted(second.path())).first, 0);
    EXPECT_EQ(Contents(second.path()), files);

    // Without a folder the program shows its usage and exits 2, apart from the 1 it gives when
    // writing fails.
    EXPECT_EQ(RunProgram("").first, 2);
}

}  // namespace
