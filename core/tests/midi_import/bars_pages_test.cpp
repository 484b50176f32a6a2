// Bars and beats laid out from the meters, named after "@b" custom bars, and
// score pages and audio ticks from the "PDF" track.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <tuple>
#include <vector>

#include "core/Sources/changelog/change_log_exceptions.h"
#include "core/Sources/import/bars_beats_from_midi.h"
#include "core/Sources/import/cl_generation_properties.h"
#include "core/Sources/timeline/timeline.h"
#include "core/tests/midi_import/import_test_support.h"

namespace {

using namespace import_test;

// "tick:bar.beat" for every entry.
std::vector<std::string> Beats(const TL::Timeline& timeline) {
    std::vector<std::string> lines;
    for (const TL::BarsBeats& entry : timeline.GetBarsBeats()) {
        lines.push_back(std::to_string(entry.abs_time()) + ":" + entry.bar_number() + "." +
                        std::to_string(entry.beat_number()));
    }
    return lines;
}

// The name of every bar, from its first beat.
std::vector<std::string> BarNames(const TL::Timeline& timeline) {
    std::vector<std::string> names;
    for (const TL::BarsBeats& entry : timeline.GetBarsBeats()) {
        if (entry.beat_number() == 1) names.push_back(entry.bar_number());
    }
    return names;
}

TL::Timeline TimelineOf(const Files& files, const SmfWriter& midi) {
    return TL::Timeline(files.Read("song.mid", midi), CL::CLGenerationProperties{});
}

using Lines = std::vector<std::string>;

TEST(BarsAndBeats, LaidOutWholeBarsThroughTheFileLength) {
    struct Case {
        const char* name;
        SongSpec spec;
        Lines beats;
    };
    const Case cases[] = {
        {"4/4: the last bar starts at the file length",
         {3840, 480, {{0, 4, 2, 24}}},
         {"0:0.1", "480:0.2", "960:0.3", "1440:0.4", "1920:1.1", "2400:1.2", "2880:1.3", "3360:1.4", "3840:2.1",
          "4320:2.2", "4800:2.3", "5280:2.4"}},
        {"7/8: three beats and a half beat",
         {1680, 480, {{0, 7, 3, 24}}},
         {"0:0.1", "480:0.2", "960:0.3", "1440:0.4", "1680:1.1", "2160:1.2", "2640:1.3", "3120:1.4"}},
        {"5/8 with 36 clocks: a beat of 720 and one of 480",
         {1200, 480, {{0, 5, 3, 36}}},
         {"0:0.1", "720:0.2", "1200:1.1", "1920:1.2"}},
        {"a meter change inside a bar takes effect after it",
         {5000, 480, {{0, 4, 2, 24}, {960, 3, 2, 24}}},
         {"0:0.1", "480:0.2", "960:0.3", "1440:0.4", "1920:1.1", "2400:1.2", "2880:1.3", "3360:2.1", "3840:2.2",
          "4320:2.3", "4800:3.1", "5280:3.2", "5760:3.3"}},
        {"two meter changes inside one bar: only the last takes effect, after it",
         {3000, 480, {{0, 4, 2, 24}, {480, 3, 2, 24}, {960, 2, 2, 24}}},
         {"0:0.1", "480:0.2", "960:0.3", "1440:0.4", "1920:1.1", "2400:1.2", "2880:2.1", "3360:2.2"}},
        {"6/8 with 36 clocks, then 4/4 on a bar line",
         {2880, 480, {{0, 6, 3, 36}, {1440, 4, 2, 24}}},
         {"0:0.1", "720:0.2", "1440:1.1", "1920:1.2", "2400:1.3", "2880:1.4"}},
    };
    Files files;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Beats(TimelineOf(files, Song(c.spec))), c.beats);
    }
}

TEST(BarsAndBeats, InvalidTimeSignaturesAreRefused) {
    struct Case {
        const char* name;
        SongSpec spec;
        uint32_t tick;
    };
    const Case cases[] = {
        {"denominator 64", {3840, 480, {{0, 4, 6, 24}}}, 0},
        {"denominator power 8", {3840, 480, {{0, 4, 2, 24}, {1920, 4, 8, 24}}}, 1920},
        {"numerator 0", {3840, 480, {{0, 0, 2, 24}}}, 0},
        {"0 clocks per click", {3840, 480, {{0, 4, 2, 0}}}, 0},
        {"0 32nds per quarter", {3840, 480, {{0, 4, 2, 24, 0}}}, 0},
        {"a beat of 0 ticks at ppqn 1", {3840, 1, {{0, 4, 2, 6}}}, 0},
    };
    Files files;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            TimelineOf(files, Song(c.spec));
            ADD_FAILURE() << "accepted";
        } catch (const TL::TimelineException& error) {
            EXPECT_EQ(error.what(),
                      "Invalid time signature at " + std::to_string(c.tick) + " in " + files.Path("song.mid"));
        }
    }
}

// The beats a song may have grow with the bytes of its file: a few bytes of
// delta time cannot make the import lay out millions of beats.
TEST(BarsAndBeats, TheBeatsAreBoundedByTheFilesBytes) {
    struct Case {
        const char* name;
        uint32_t length;  // 4/4 at ppqn 24: one beat every 24 ticks
        int notes;        // notes of one tick every beat, to give the file bytes
        size_t refusedAbove;  // 0: accepted
    };
    const Case cases[] = {
        {"17 minutes at 240 without notes", 24 * 4096 - 1, 0, 0},
        {"one bar more without notes", 24 * 4096, 0, 4096},
        {"a file with the bytes for its beats", 24 * 40000 - 1, 2000, 0},
        {"2^28 ticks of one-tick beats", (1u << 28) - 1, 0, 4096},
    };
    Files files;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SmfWriter midi = Song(SongSpec{c.length, 24});
        SmfTrack& notes = midi.AddTrack().TrackName("Notes");
        for (int i = 0; i < c.notes; ++i) notes.NoteOn(24 * static_cast<uint32_t>(i), 0, 60, 100).NoteOff(24 * static_cast<uint32_t>(i) + 1, 0, 60);
        notes.EndOfTrack(c.length);
        if (c.refusedAbove == 0) {
            EXPECT_EQ(TimelineOf(files, midi).GetBarsBeats().size(), c.length / 24 + 1);
            continue;
        }
        try {
            TimelineOf(files, midi);
            ADD_FAILURE() << "accepted";
        } catch (const TL::TimelineException& error) {
            EXPECT_EQ(error.what(),
                      files.Path("song.mid") + " would need more than " + std::to_string(c.refusedAbove) + " beats");
        }
    }
}

TEST(CustomBars, NameAndNumberTheBars) {
    // 4/4 at ppqn 480, length 7680: bars at 0, 1920, 3840, 5760 and 7680.
    struct Case {
        const char* name;
        std::vector<std::pair<uint32_t, std::string>> markers;
        Lines bars;
    };
    const Case cases[] = {
        {"no custom bar", {{1920, "@m Top"}}, {"0", "1", "2", "3", "4"}},
        {"1 at the start", {{0, "@b 1"}}, {"1", "2", "3", "4", "5"}},
        {"12A followed by 13", {{1920, "@b 12A"}, {3840, "@b 13"}}, {"0", "12A", "13", "14", "15"}},
        {"numbers between two custom bars", {{1920, "@b 3"}, {5760, "@b 7"}}, {"0", "3", "4", "7", "8"}},
        {"with other directives", {{0, "@m Top @b 10 @c"}}, {"10", "11", "12", "13", "14"}},
        {"a symbol inside a longer one", {{0, "@ambs x @b 9"}}, {"9", "10", "11", "12", "13"}},
        {"a name not at the end of the song", {{5760, "@b 4A"}, {7680, "@b 5"}}, {"0", "1", "2", "4A", "5"}},
    };
    Files files;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(BarNames(TimelineOf(files, SongWithMarkers(c.markers))), c.bars);
    }
    // Every beat of a bar carries the bar's name.
    const TL::Timeline timeline = TimelineOf(files, SongWithMarkers({{1920, "@b 12A"}, {3840, "@b 13"}}));
    EXPECT_EQ(timeline.GetBarsBeats()[7].bar_number(), "12A");
    EXPECT_EQ(timeline.GetBarsBeats()[8].bar_number(), "13");
    // So does every beat of a bar numbered on from a custom bar, between two
    // of them and after the last.
    Lines numbered;
    const char* names[] = {"0", "3", "4", "7", "8"};
    for (uint32_t bar = 0; bar < 5; ++bar) {
        for (uint32_t beat = 1; beat <= 4; ++beat) {
            numbered.push_back(std::to_string(bar * 1920 + (beat - 1) * 480) + ":" + names[bar] + "." +
                               std::to_string(beat));
        }
    }
    EXPECT_EQ(Beats(TimelineOf(files, SongWithMarkers({{1920, "@b 3"}, {5760, "@b 7"}}))), numbered);
}

TEST(CustomBars, Errors) {
    struct Case {
        const char* name;
        std::vector<std::pair<uint32_t, std::string>> markers;
        std::string message;  // "<path>" stands for the file's path
        bool argError;
    };
    const Case cases[] = {
        {"non-integer custom bar alone",
         {{1920, "@b 12A"}},
         "Expected CustomBar not found following 12A at 3840 in <path>",
         false},
        {"non-integer custom bar before a later one",
         {{1920, "@b 12A"}, {5760, "@b 14"}},
         "Expected CustomBar not found following 12A at 3840 in <path>. Next CustomBar: 14 at 5760",
         false},
        {"on a second beat",
         {{480, "@b 5"}},
         "CustomBar 5 at 480 in <path> does not align with measure boundary",
         false},
        {"between beats", {{100, "@b 5"}}, "CustomBar 5 at 100 in <path> does not align with measure boundary", false},
        {"no bar name", {{1920, "@b"}}, "Expected argument found after @b. Found none. at 1920 in <path>", true},
        {"not starting with a directive",
         {{1920, "Intro @b 3"}},
         "Marker must start with symbol: Intro @b 3 in <path>",
         true},
    };
    Files files;
    const std::string path = files.Path("song.mid");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string expected = c.message;
        if (const size_t at = expected.find("<path>"); at != std::string::npos) expected.replace(at, 6, path);
        try {
            TimelineOf(files, SongWithMarkers(c.markers));
            ADD_FAILURE() << "accepted";
        } catch (const CL::ArgError& error) {
            EXPECT_TRUE(c.argError);
            EXPECT_EQ(error.what(), expected);
        } catch (const TL::CustomBarError& error) {
            EXPECT_FALSE(c.argError);
            EXPECT_EQ(error.what(), expected);
        }
    }
    EXPECT_THROW(TimelineOf(files, SongWithMarkers({{0, "@b 12345678"}})), TL::BarNameLengthError);
}

// A song whose "PDF" track holds these (tick, controller, value) changes.
SmfWriter WithPages(const std::vector<std::tuple<uint32_t, uint8_t, uint8_t>>& changes,
                    const std::string& trackName = "PDF") {
    SongSpec spec;
    spec.length = 60000;
    spec.pdfTrack = false;
    SmfWriter midi = Song(spec);
    SmfTrack& pages = midi.AddTrack();
    pages.TrackName(trackName);
    for (const auto& [tick, controller, value] : changes) pages.ControlChange(tick, 0, controller, value);
    pages.NoteOn(30, 0, 60, 1);  // other messages of the page track are ignored
    pages.EndOfTrack(60000);
    return midi;
}

TEST(ScorePages, PagesAndAudioTicks) {
    struct Case {
        const char* name;
        std::vector<std::tuple<uint32_t, uint8_t, uint8_t>> changes;
        Lines pages;
        uint32_t audioStart;
        uint32_t audioEnd;
    };
    const Case cases[] = {
        {"CC 20", {{0, 20, 3}}, {"0:3"}, 7, 9},
        {"CC 21", {{0, 21, 1}}, {"0:128"}, 7, 9},
        {"CC 22", {{480, 22, 2}}, {"480:256"}, 7, 9},
        {"CC 23 at its top", {{0, 23, 127}}, {"0:508"}, 7, 9},
        {"one controller above 0 among several", {{0, 20, 0}, {0, 22, 5}}, {"0:259"}, 7, 9},
        {"audio start and end; nothing read after the end",
         {{0, 20, 1}, {960, 25, 127}, {1920, 20, 2}, {50000, 25, 0}, {50000, 20, 3}, {55000, 20, 4}},
         {"0:1", "1920:2"},
         960,
         50000},
    };
    Files files;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std_midi::MIDIFile file = files.Read("pages.mid", WithPages(c.changes));
        auto pages = std::make_shared<TL::TimelineSequence<TL::PageNum>>();
        uint32_t start = 7;
        uint32_t end = 9;
        TL::read_pdf_track(file, pages, start, end);
        Lines read;
        for (const TL::PageNum& page : *pages) {
            read.push_back(std::to_string(page.abs_time()) + ":" + std::to_string(page.page_number()));
        }
        EXPECT_EQ(read, c.pages);
        EXPECT_EQ(start, c.audioStart);
        EXPECT_EQ(end, c.audioEnd);
    }
}

TEST(ScorePages, Errors) {
    struct Case {
        const char* name;
        SmfWriter midi;
        std::string message;  // "<path>" stands for the file's path
    };
    const Case cases[] = {
        {"page 0", WithPages({{0, 20, 0}}), "cc messages at 0 in <path> specify invalid page number (0)"},
        {"two pages at one tick", WithPages({{480, 20, 2}, {480, 21, 1}}),
         "Multiple page number ccs found at 480 in <path>"},
        {"another controller", WithPages({{0, 20, 1}, {960, 7, 100}}),
         "Invalid CC 7 encountered at 960 in PDF track of <path>"},
        {"no page track", WithPages({{0, 20, 1}}, "Pdf"), "Missing pdf track in <path>"},
    };
    Files files;
    const std::string path = files.Path("pages.mid");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string expected = c.message;
        expected.replace(expected.find("<path>"), 6, path);
        uint32_t start = 0;
        uint32_t end = 0;
        try {
            TL::read_pdf_track(files.Read("pages.mid", c.midi), std::make_shared<TL::TimelineSequence<TL::PageNum>>(),
                               start, end);
            ADD_FAILURE() << "accepted";
        } catch (const TL::PageNumberError& error) {
            EXPECT_EQ(error.what(), expected);
        }
    }
    // The lower-case name is a page track too.
    uint32_t start = 0;
    uint32_t end = 0;
    auto pages = std::make_shared<TL::TimelineSequence<TL::PageNum>>();
    TL::read_pdf_track(files.Read("pages.mid", WithPages({{0, 20, 6}}, "pdf")), pages, start, end);
    ASSERT_EQ(pages->size(), 1u);
    EXPECT_EQ((*pages)[0].page_number(), 6u);
}

}  // namespace
