// Construction: which files of the show folder the facade takes, its errors,
// the folders and names it records, and the load reports.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <iostream>
#include <string>
#include <vector>

#include "core/Sources/changelog/editor.h"
#include "facade_fixture.h"
#include "kit/exceptions.h"
#include "kit/path.h"
#include "kit/thread_names.h"
#include "tests/support/output_capture.h"

namespace facade_test {
namespace {

// A change log whose customer name is the file's name, so the loaded one
// tells which file it came from.
std::string FileBytes(const std::string& path) {
    // Binary mode keeps every byte as stored, so comparing the result with the bytes written
    // earlier shows whether a load changed the file. A file that cannot be opened gives an empty
    // string, not an error.
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The songs are those of DefaultShow, 7680 ticks each. Version is not called on the builder, so
// these logs differ inside only by customer name, and the order the tests see comes from the file
// names.
CL::ChangeLog NamedLog(const std::string& fileName) {
    zarn::test::ChangeLogBuilder builder("Show", kit::path::basename_no_ext(fileName));
    for (const char* number : {"1", "3", "10"}) builder.Song(number, "S", 480, 7680);
    return builder.Build();
}

// The choice is checked through the recorded path, through the customer name read from the
// content, and through the last entry of the log map. A facade that recorded one file but loaded
// another would fail here.
TEST_F(FacadeTest, TheNewestChangeLogOfTheFolderIsLoaded) {
    struct Case {
        const char* name;
        std::vector<std::string> files;
        std::string loaded;
        // A version held by two files appears once: X-1.2 and Y-1.2 give the single key "1.2".
        // Comparing the whole list also checks the order, where "1.9" must come before "1.10"
        // although text order would reverse them.
        std::vector<std::string> versions;  // of GetLogMap, in its order
    };
    const Case cases[] = {
        {"versions compare as numbers",
         {"A-1.0.logdata", "A-1.10.logdata", "A-2.0.logdata"},
         "A-2.0.logdata",
         {"1.0", "1.10", "2.0"}},
        {"minor 10 is above minor 9", {"A-1.9.logdata", "A-1.10.logdata"}, "A-1.10.logdata", {"1.9", "1.10"}},
        {"of one version the later listed", {"Y-1.2.logdata", "X-1.2.logdata"}, "Y-1.2.logdata", {"1.2"}},
        {"extensions compare exactly",
         {"A-1.0.logdata", "Notes-9.9.LOGDATA", "show-9.9.logdata.bak"},
         "A-1.0.logdata",
         {"1.0"}},
        {"a name without a version is skipped",
         {"A-1.0.logdata", "stray.logdata", "Show-draft.logdata"},
         "A-1.0.logdata",
         {"1.0"}},
        {"no '-' reads the whole name", {"2.5.logdata", "A-1.0.logdata"}, "2.5.logdata", {"1.0", "2.5"}},
        // Read as 3.0 or 9.4464 these would open instead of what a save wrote.
        {"a version that is no pair of numbers is skipped",
         {"A-1.0.logdata", "A-3.x.logdata", "A-9.70000.logdata", "A-4.logdata", "A- 5.1.logdata"},
         "A-1.0.logdata",
         {"1.0"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new folder for each case keeps the files of one case from being candidates in the
        // next. The settings folder belongs to the fixture and is shared by all cases of the test.
        zarn::test::TempDir folder;
        zarn::test::WriteShowDataFile(folder.path(), "Show.showdata", DefaultShow());
        for (const std::string& file : c.files) zarn::test::WriteChangeLogFile(folder.path(), file, NamedLog(file));
        zarn::test::CallLog calls;
        // This local facade hides the fixture's member of the same name. It is declared after the
        // folder and the call log, so it is destroyed before them and never outlives what it was
        // given.
        zarn::test::TestInterface facade(folder.path().string(), settings.path().string(), calls);

        EXPECT_EQ(facade.GetChangelogFilename(), kit::path::Join(folder.path().string(), c.loaded));
        // The customer name comes from inside the log, so this shows which file was read and not
        // just which name was recorded.
        EXPECT_EQ(facade.GetCustomerName(), kit::path::basename_no_ext(c.loaded));
        std::vector<std::string> versions;
        for (const auto& [version, file] : facade.GetLogMap()) versions.push_back(version);
        EXPECT_EQ(versions, c.versions);
        // The map holds bare file names, whereas GetChangelogFilename gives the path with the
        // folder. For the two files of version 1.2 the last entry must be Y, so the later listed
        // file takes the place of the earlier one.
        EXPECT_EQ(facade.GetLogMap().rbegin()->second, c.loaded);
    }
}

// A valid log stands beside the stray one, because with the stray file alone the constructor
// throws NoChangeLog and the test would end before it could look for the warning.
TEST_F(FacadeTest, AChangeLogNamedWithoutAVersionIsSkippedWithAWarning) {
    WriteShow();
    WriteLog(NamedLog("A-1.0.logdata"), "A-1.0.logdata");
    WriteLog(NamedLog("A-1.0.logdata"), "stray.logdata");
    // The capture has to start before Open, since the warning is written while the facade is being
    // constructed.
    zarn::test::OutputCapture out;
    Open();
    // Text still held in the buffer of std::cout has to be pushed out while the capture runs, or
    // the search below could miss it.
    std::cout.flush();
    out.Stop();
    EXPECT_NE(out.Out().find("WARNING: Ignoring change log stray.logdata"), std::string::npos) << out.Out();
}

TEST_F(FacadeTest, AFolderWithoutShowDataOrChangeLogIsRefused) {
    struct Case {
        const char* name;
        bool showData;
        std::vector<std::string> logs;
        std::string message;
        // Selects the exception type the case expects: true for NoShowData, false for NoChangeLog.
        // An empty folder lacks both files and expects true, so missing show data is reported
        // first.
        bool noShowData;
    };
    const Case cases[] = {
        {"change logs but no show data", false, {"A-1.0.logdata"}, "Cannot locate showdata file", true},
        {"nothing at all", false, {}, "Cannot locate showdata file", true},
        {"show data but no change log", true, {}, "Cannot locate change log file.", false},
        {"only change logs without a version", true, {"stray.logdata"}, "Cannot locate change log file.", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        zarn::test::TempDir folder;
        if (c.showData) zarn::test::WriteShowDataFile(folder.path(), "Show.showdata", DefaultShow());
        for (const std::string& file : c.logs) zarn::test::WriteChangeLogFile(folder.path(), file, NamedLog(file));
        zarn::test::CallLog calls;
        // Both types have a handler that checks the flag, so the wrong one of the two fails with
        // the case named in the trace. An exception of another type leaves the test body and fails
        // it as well.
        try {
            zarn::test::TestInterface facade(folder.path().string(), settings.path().string(), calls);
            ADD_FAILURE() << "constructed";
        } catch (const NoShowData& e) {
            EXPECT_TRUE(c.noShowData);
            EXPECT_EQ(std::string(e.what()), c.message);
        } catch (const NoChangeLog& e) {
            EXPECT_FALSE(c.noShowData);
            EXPECT_EQ(std::string(e.what()), c.message);
        }
    }
}

// The newest change log that reads is loaded; every newer one that does
// not is reported with its reason, and no file is changed.
TEST_F(FacadeTest, ADamagedNewestChangeLogFallsBackToTheNewestThatReads) {
    struct Case {
        const char* name;
        // Written to A-2.0.logdata as it stands and compared with the file after loading, so it
        // also serves as the expected content.
        std::string newest;  // the bytes of .logdata
        std::string reason;  // part of its reason
    };
    // The bytes of a valid log are made once in a scratch folder and copied into a string, so they
    // no longer depend on that folder when the lambda returns. Only the truncated binary case uses
    // them.
    const std::string good = [] {
        zarn::test::TempDir scratch;
        zarn::test::WriteChangeLogFile(scratch.path(), "x.logdata", NamedLog("x.logdata"));
        return FileBytes(scratch.file("x.logdata"));
    }();
    // The expected reason depends on how the file begins. Half of a valid log still starts as a
    // binary one and is reported as an unreadable binary log, while the other three are refused as
    // neither binary nor JSON. The explicit length 11 counts three control bytes, a space and the
    // seven letters of "garbage".
    const Case cases[] = {
        {"random bytes", std::string("\x01\xff\x7f garbage", 11), "nor a valid JSON change log"},
        {"truncated JSON", "{\"version\": {\"major\": 2", "nor a valid JSON change log"},
        {"truncated binary", good.substr(0, good.size() / 2), "not a readable binary change log"},
        {"empty file", "", "nor a valid JSON change log"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        zarn::test::TempDir folder;
        zarn::test::WriteShowDataFile(folder.path(), "Show.showdata", DefaultShow());
        // Two readable logs lie below the damaged one, so the test can tell falling back to the
        // next version, 1.5, from falling back to the oldest, 1.0.
        zarn::test::WriteChangeLogFile(folder.path(), "A-1.0.logdata", NamedLog("A-1.0.logdata"));
        zarn::test::WriteChangeLogFile(folder.path(), "A-1.5.logdata", NamedLog("A-1.5.logdata"));
        folder.write("A-2.0.logdata", c.newest);
        zarn::test::CallLog calls;
        zarn::test::TestInterface facade(folder.path().string(), settings.path().string(), calls);

        EXPECT_EQ(facade.GetChangelogFilename(), kit::path::Join(folder.path().string(), "A-1.5.logdata"));
        // Exactly one entry is expected, because the search ends at A-1.5 and A-1.0 is not
        // reported. The assertion stops the test on an empty list before element 0 is read.
        ASSERT_EQ(facade.GetSkippedChangeLogs().size(), 1u);
        EXPECT_EQ(facade.GetSkippedChangeLogs()[0].fileName, "A-2.0.logdata");
        EXPECT_NE(facade.GetSkippedChangeLogs()[0].reason.find(c.reason), std::string::npos)
            << facade.GetSkippedChangeLogs()[0].reason;
        // "basic_ios" occurs in the exception texts of C++ stream libraries. The reason is meant
        // for a reader of the report, so such a text must not leak into it.
        EXPECT_EQ(facade.GetSkippedChangeLogs()[0].reason.find("basic_ios"), std::string::npos);
        EXPECT_EQ(FileBytes(folder.file("A-2.0.logdata")), c.newest);
        EXPECT_EQ(facade.GetLogMap().size(), 3u);  // the damaged file is still listed
    }
}

// The two files fail for different reasons: "ZARNCHLG" alone is taken for a binary log with
// nothing after its header, and "not a log" is taken for neither format. The message must
// therefore carry a reason per file, not one for the folder.
TEST_F(FacadeTest, NoReadableChangeLogIsRefusedListingEveryFileAndReason) {
    WriteShow();
    show.write("A-1.0.logdata", "not a log");
    show.write("A-2.0.logdata", "ZARNCHLG");
    try {
        Open();
        ADD_FAILURE() << "constructed";
    } catch (const NoChangeLog& e) {
        const std::string message = e.what();
        EXPECT_EQ(message.find("None of the change logs in the show folder can be read:"), 0u) << message;
        const auto newest = message.find("\"A-2.0.logdata\": it is not a readable binary change log");
        const auto older = message.find("\"A-1.0.logdata\": it is neither a binary change log");
        EXPECT_NE(newest, std::string::npos) << message;
        EXPECT_NE(older, std::string::npos) << message;
        // The files are listed from the newest to the oldest, so 2.0 has to appear before 1.0 in
        // the text.
        EXPECT_LT(newest, older);
    }
    EXPECT_EQ(FileBytes(show.file("A-1.0.logdata")), "not a log");
}

TEST_F(FacadeTest, ShowDataThatDoesNotReadIsRefusedNamingTheFile) {
    // The escape \x02 ends at the "g", which is no hexadecimal digit, so the first string holds
    // two control bytes and then "garbage". Neither string contains a null byte, so the conversion
    // to std::string keeps it whole.
    const std::pair<const char*, std::string> cases[] = {
        {"random bytes", "\x01\x02garbage"},
        {"the header alone", "ZARNSDAT\x02"},
    };
    for (const auto& [name, bytes] : cases) {
        SCOPED_TRACE(name);
        zarn::test::TempDir folder;
        folder.write("Show.showdata", bytes);
        // A readable change log is present, so the show data is the only thing left that can stop
        // the construction.
        zarn::test::WriteChangeLogFile(folder.path(), "A-1.0.logdata", NamedLog("A-1.0.logdata"));
        zarn::test::CallLog calls;
        try {
            zarn::test::TestInterface facade(folder.path().string(), settings.path().string(), calls);
            ADD_FAILURE() << "constructed";
        } catch (const ShowDataUnreadable& e) {
            // Only the start of the message, with the file name, is fixed; the cause after the
            // colon may differ between the two cases.
            EXPECT_EQ(std::string(e.what()).find("The show data file \"Show.showdata\" cannot be read: "), 0u)
                << e.what();
        }
        // Refusing the show data must leave the file as it was, as with damaged change logs.
        EXPECT_EQ(FileBytes(folder.file("Show.showdata")), bytes);
    }
}

TEST_F(FacadeTest, TheFacadeRecordsItsFoldersFilesAndThread) {
    // B is written before A, so a choice by time of writing would give A. Expecting B shows that
    // the position in the listing decides.
    WriteShow(DefaultShow(), "B.showdata");
    WriteShow(DefaultShow(), "A.showdata");
    WriteLog(DefaultLog().Build());
    Open();
    EXPECT_EQ(facade->GetShowDataFilename(), "B.showdata");  // the later listed
    EXPECT_EQ(facade->GetScoreFilename(), "");
    EXPECT_EQ(facade->GetShowDirectory(), show.path().string());
    // The settings file lies in the show folder, although the facade was also given a separate
    // settings folder as its second argument.
    EXPECT_EQ(facade->GetSettingsFilename(), kit::path::Join(show.path().string(), "settings.json"));
    // The name belongs to the thread that built the facade, which here is the test's own thread.
    EXPECT_EQ(kit::threadNames.GetNameOfCurrentThread(), "Parent");
    EXPECT_EQ(facade->GetShowName(), "Show");
    EXPECT_EQ(facade->GetLogVersion(), "3.4");
    // Open builds the new facade before it assigns it to the member, so without this reset two
    // facades would exist on the same folder for a moment.
    facade.reset();

    // The first facade found no score file and returned an empty name. The score is added before a
    // second facade is opened, which then has to report it.
    show.write("Show.score", "score");
    Open();
    EXPECT_EQ(facade->GetScoreFilename(), "Show.score");
}

// Each call must throw. The failure after it is reached only when it returns, and the exact text
// is compared because the exception type alone would not tell which operation refused.
TEST_F(FacadeTest, TheBaseOscAndScoreOperationsAreTheEngines) {
    OpenDefault();
    try {
        facade->GetScoreTar();
        ADD_FAILURE() << "the base loads the score";
    } catch (const kit::NotImplementedError& e) {
        EXPECT_STREQ(e.what(), "The base class Interface does not load the score file.");
    }
    try {
        facade->DoOscProcessing(true);
        ADD_FAILURE();
    } catch (const MethodNotImplemented& e) {
        EXPECT_STREQ(e.what(), "Method DoOscProcessing Not Implemented.");
    }
    try {
        facade->SetOscControlDefaultPort(53000);
        ADD_FAILURE();
    } catch (const MethodNotImplemented& e) {
        EXPECT_STREQ(e.what(), "Method SetOscControlDefaultPort Not Implemented.");
    }
}

TEST_F(FacadeTest, ScorePagesMapToTheirLastOccurrenceInSongOrder) {
    OpenDefault();
    // Page 12 is shown by song 3 from tick 0 and by song 10 from tick 960. In the order 1, 3, 10
    // the last one is song 10, whereas text order would put "3" last and give tick 0 of song 3.
    EXPECT_EQ(facade->LookupPage(12), (std::pair<std::string, uint32_t>{"10", 960}));
    EXPECT_EQ(facade->LookupPage(2), (std::pair<std::string, uint32_t>{"10", 0}));
    EXPECT_EQ(facade->LookupPage(1), (std::pair<std::string, uint32_t>{"1", 0}));
    try {
        facade->LookupPage(99);
        ADD_FAILURE() << "a missing page was found";
    } catch (const std::out_of_range& e) {
        // This is the wording of std::map::at in the MSVC library; libstdc++ words it differently.
        // The expected text therefore does not follow from a plain at() on every platform.
        EXPECT_STREQ(e.what(), "invalid map<K, T> key");
    }
}

TEST_F(FacadeTest, TempoScalesOutsideTheRangeAreReported) {
    struct Case {
        const char* name;
        double factor;  // 0: none
        std::string closest;
    };
    const Case cases[] = {
        {"none", 0, ""}, {"too slow", 0.4, "50.00%"}, {"too fast", 2.5, "200.00%"}, {"in range", 1.5, ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        zarn::test::TempDir folder;
        zarn::test::WriteShowDataFile(folder.path(), "Show.showdata", DefaultShow());
        zarn::test::ChangeLogBuilder builder = DefaultLog();
        // DefaultLog names song 10 last, so song 3 is named again to make the tempo edit below
        // land in it.
        builder.Song("3", "Song 3", 480, 7680);
        // The edit covers ticks 960 to 1920. A factor of 0.4 is reported with 50.00% as the
        // closest and 2.5 with 200.00%, while 1.5 lies between these limits and gives no text.
        if (c.factor != 0) builder.TempoScale(960, 1920, c.factor);
        zarn::test::WriteChangeLogFile(folder.path(), "Show-1.0.logdata", builder.Build());
        zarn::test::CallLog calls;
        zarn::test::TestInterface facade(folder.path().string(), settings.path().string(), calls);

        const std::string text = facade.GetTempoScaleWarnings();
        if (c.closest.empty()) {
            EXPECT_EQ(text, "");
            continue;
        }
        // Searching backwards from position 0 can match only at the start, so this is a test for a
        // prefix.
        EXPECT_EQ(text.rfind("Song 3 contains an out-of-range tempo edit of ", 0), 0u) << text;
        EXPECT_NE(text.find("\nThis software will play the closest possible value of " + c.closest + "\n\n"),
                  std::string::npos)
            << text;
        // The first mention stands at position 0, so a search from position 1 finds only a second
        // one.
        EXPECT_EQ(text.find("Song 3", 1), std::string::npos) << "reported once";
    }
}

TEST_F(FacadeTest, InvertedPairedEventsAreRepairedWhenLoaded) {
    // The vamp starts at 1920 and ends at 960. The repair swaps the two ticks and keeps the event,
    // so the song log must still hold one vamp, now from 960 to 1920.
    OpenDefault(DefaultLog().Song("1", "Song 1", 480, 7680).Vamp(1920, 960).Build());
    EXPECT_EQ(facade->GetInvertedLoopEventCount(), 1u);
    EXPECT_FALSE(facade->GetInvertedLoopEventDescription().empty());
    // GetSongLog takes no song number and returns the log of the active song, so song 1 has to be
    // made active first.
    Player().SetActiveSongNumber("1");
    const CL::SongLog* songLog = facade->GetSongLog();
    ASSERT_EQ(songLog->GetVamps().size(), 1u);
    EXPECT_EQ(songLog->GetVamps()[0].start(), 960u);
    EXPECT_EQ(songLog->GetVamps()[0].end(), 1920u);
}

// An editor whose clean-up reports the clicks it was given.
class SeededEditor : public CL::Editor {
public:
    // The assignment runs after the base constructor, so it replaces anything that constructor
    // recorded. The map is taken by value, which leaves the caller's map intact.
    SeededEditor(const zarn_midi::ShowData& show, ModifiedClickMap modified) : CL::Editor(show) {
        modifiedClickEdits_ = std::move(modified);
    }
};

TEST_F(FacadeTest, ModifiedClickEditsAreReportedSongBySong) {
    WriteShow();
    WriteLog(DefaultLog().Build());
    Open();
    // An unmodified log gives an empty string, without even the heading line.
    EXPECT_EQ(facade->GetModifiedClickEditLog(), "");
    facade.reset();

    CL::Editor::ModifiedClickMap modified;
    modified["3"].push_back({CL::Click(0, 1920, "", 4), "Too short."});
    modified["3"].push_back({CL::Click(1920, 3840, "", 2), "Gone."});
    modified["10"].push_back({CL::Click(480, 960, "", 8), "Moved."});
    // The factory holds the map by reference and passes a copy to each editor it makes. The map
    // must stay alive while Open runs, which it does as a local of this test.
    Open([&](const zarn_midi::ShowData& data) { return std::make_unique<SeededEditor>(data, modified); });
    // The bar strings are taken from the facade itself, so this test fixes the layout of the
    // report but not the format of a bar position.
    auto bar = [&](const char* song, uint32_t tick) { return facade->GetBarString(song, tick); };
    // Songs come in text order, so "10" stands before "3" although it was added later. The clicks
    // of one song keep the order in which they were added.
    const std::string expected =
        "The following Click edits were modified or deleted to conform to current requirements:\n"
        "SongNumber: 10:\n"
        "  Click(start=" +
        bar("10", 480) + ", end=" + bar("10", 960) +
        ", value=8), Reason: Moved.\n"
        "\n"
        "SongNumber: 3:\n"
        "  Click(start=" +
        bar("3", 0) + ", end=" + bar("3", 1920) +
        ", value=4), Reason: Too short.\n"
        "  Click(start=" +
        bar("3", 1920) + ", end=" + bar("3", 3840) +
        ", value=2), Reason: Gone.\n"
        "\n";
    EXPECT_EQ(facade->GetModifiedClickEditLog(), expected);
}

// The clean-up at load removes a click whose length its step does not divide
// before the facade's own editor is built, and the repair of inverted events
// swaps a click that the facade's editor then removes: the report lists both,
// and the off-beat click that stays, each once.
TEST_F(FacadeTest, ModifiedClickReportListsEveryClickChangedAtLoad) {
    // A click value of 6 steps 360 ticks, and 1920 / 360 is not whole. The click from 5040 to 5760
    // has value 4, a step of 240, so its 720 ticks make three whole clicks, but 5040 is 10.5 beats
    // of 480 and so lies off the beat.
    OpenDefault(DefaultLog()
                    .Song("1", "Song 1", 480, 7680)
                    .Click(1920, 3840, 6)  // 1920 ticks in steps of 360: removed
                    .Click(5040, 5760, 4)  // starts off the beat: kept
                    .Song("3", "Song 3", 480, 7680)
                    .Click(5760, 3840, 6)  // inverted; once swapped, removed as song 1's
                    .Build());
    EXPECT_EQ(facade->GetInvertedLoopEventCount(), 1u);
    auto line = [&](const char* song, uint32_t start, uint32_t end, int value, const std::string& reason) {
        return "  Click(start=" + facade->GetBarString(song, start) + ", end=" + facade->GetBarString(song, end) +
               ", value=" + std::to_string(value) + "), Reason: " + reason + "\n";
    };
    const std::string notWhole = "Click edit does not create whole number of clicks for selected region.";
    const std::string offBeat = "Click start and/or end were adjusted to align with an existing beat.";
    // Song 3's click is listed as 3840 to 5760, with its ends already swapped, so the repair has
    // to run before the clean-up that reports it.
    EXPECT_EQ(facade->GetModifiedClickEditLog(),
              "The following Click edits were modified or deleted to conform to current requirements:\n"
              "SongNumber: 1:\n" +
                  line("1", 1920, 3840, 6, notWhole) + line("1", 5040, 5760, 4, offBeat) +
                  "\n"
                  "SongNumber: 3:\n" +
                  line("3", 3840, 5760, 6, notWhole) + "\n");
    Player().SetActiveSongNumber("1");
    ASSERT_EQ(facade->GetSongLog()->GetClicks().size(), 1u);  // only the off-beat click stays

    // Another change log selected: its report replaces the first one's.
    WriteLog(DefaultLog().Song("10", "Song 10", 480, 7680).Click(0, 1000, 4).Build(), "Show-3.5.logdata");
    // This file was written after the facade was built, and is selected by its bare name. Its
    // click of 1000 ticks in steps of 240 is not whole either, so song 10 appears in the new
    // report.
    facade->SetChangelogFilename("Show-3.5.logdata");
    const std::string second = facade->GetModifiedClickEditLog();
    EXPECT_EQ(second.find("SongNumber: 1:"), std::string::npos) << second;
    EXPECT_NE(second.find("SongNumber: 10:\n"), std::string::npos) << second;
}

}  // namespace
}  // namespace facade_test
