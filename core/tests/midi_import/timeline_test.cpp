// The timeline of a song from its conductor track: starting values and their
// defaults, later changes, duplicates, and the song's MIDI and audio ticks.
#include "core/Sources/timeline/timeline.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <sstream>
#include <string>

#include "core/Sources/common/file_version.h"
#include "core/Sources/import/cl_generation_properties.h"
#include "core/Sources/showdata/show_data.h"
#include "core/Sources/showdata/song_data.h"
#include "core/tests/midi_import/import_test_support.h"

namespace {

using namespace import_test;

// A file whose conductor track `fill` writes (it must end the track), and a
// page track with page 2 and audio ticks at 480 and 7000.
SmfWriter WithConductor(const std::function<void(SmfTrack&)>& fill) {
    SmfWriter midi(480);
    fill(midi.AddTrack());
    midi.AddTrack()
        .TrackName("PDF")
        .ControlChange(0, 0, 20, 2)
        .ControlChange(480, 0, 25, 1)
        .ControlChange(7000, 0, 25, 1)
        .EndOfTrack(7680);
    return midi;
}

TEST(TimelineFromMidi, ConductorTrackWithAllStartingValues) {
    ClearWarnings();
    Files files;
    const auto file = files.Read("c.mid", WithConductor([](SmfTrack& t) {
                                     t.Tempo(0, 600000).KeySignature(0, -3, 1).TimeSignature(0, 3, 2, 24, 8);
                                     t.Tempo(2880, 400000).TimeSignature(2880, 6, 3, 36, 8).KeySignature(4320, 2, 0);
                                     t.EndOfTrack(5760);
                                 }));
    const TL::Timeline timeline(file, CL::CLGenerationProperties{});
    EXPECT_EQ(Warnings(), "");
    EXPECT_EQ(timeline.GetTempos().events(), (std::vector<TL::Tempo>{TL::Tempo(0, 600000), TL::Tempo(2880, 400000)}));
    EXPECT_EQ(timeline.GetKeys().events(), (std::vector<TL::Key>{TL::Key(0, -3, 1), TL::Key(4320, 2, 0)}));
    EXPECT_EQ(timeline.GetMeters().events(),
              (std::vector<TL::Meter>{TL::Meter(0, 3, 4, 24, 8), TL::Meter(2880, 6, 8, 36, 8)}));
    EXPECT_EQ(timeline.GetPageNums().events(), (std::vector<TL::PageNum>{TL::PageNum(0, 2)}));
    // The song starts one bar of the first meter in and ends at the file length.
    EXPECT_EQ(timeline.GetMidiStartTicks(), 1440u);
    EXPECT_EQ(timeline.GetMidiEndTicks(), 7680u);
    EXPECT_EQ(timeline.GetAudioStartTicks(), 480u);
    EXPECT_EQ(timeline.GetAudioEndTicks(), 7000u);
    EXPECT_EQ(timeline.GetBarsBeats().back().abs_time(), 7920u);  // 6/8 bars of 1440 from 2880
    EXPECT_EQ(timeline.GetAllSequences().size(), 5u);
}

TEST(TimelineFromMidi, MissingStartingValuesGetDefaults) {
    struct Case {
        const char* name;
        std::function<void(SmfTrack&)> fill;
        std::string warnings;  // "<f>" stands for the file's path
    };
    const Case cases[] = {
        {"only a time signature", [](SmfTrack& t) { t.TimeSignature(0, 4, 2, 24, 8).EndOfTrack(3840); },
         "<f> is missing Tempo event as time 0. Using default 120 bpm.\n"
         "<f> is missing KeySignature event as time 0. Using default C major.\n"},
        {"nothing at 0; a later tempo is no starting value",
         [](SmfTrack& t) { t.TrackName("Conductor").Tempo(480, 400000).EndOfTrack(3840); },
         "<f> is missing Tempo event as time 0. Using default 120 bpm.\n"
         "<f> is missing KeySignature event as time 0. Using default C major.\n"
         "<f> is missing TimeSignature event as time 0. Using default 4/4.\n"},
    };
    Files files;
    const std::string path = files.Path("d.mid");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ClearWarnings();
        const TL::Timeline timeline(files.Read("d.mid", WithConductor(c.fill)), CL::CLGenerationProperties{});
        std::string expected = c.warnings;
        for (size_t at; (at = expected.find("<f>")) != std::string::npos;) expected.replace(at, 3, path);
        EXPECT_EQ(Warnings(), expected);
        EXPECT_EQ(timeline.GetTempos().front(), TL::Tempo(0, 500000));
        EXPECT_EQ(timeline.GetKeys().front(), TL::Key(0, 0, 0));
        EXPECT_EQ(timeline.GetMeters().front(), TL::Meter(0, 4, 4, 24, 8));
        EXPECT_EQ(timeline.GetMidiStartTicks(), 1920u);
    }
}

TEST(TimelineFromMidi, DuplicatesAtOneTickAreRefusedTogether) {
    Files files;
    const auto file = files.Read(
        "dup.mid", WithConductor([](SmfTrack& t) {
            t.Tempo(0, 500000).KeySignature(0, 0, 0).TimeSignature(0, 4, 2, 24, 8);
            t.Tempo(1920, 400000).Tempo(1920, 300000).TimeSignature(3840, 3, 2, 24, 8).TimeSignature(3840, 2, 2, 24, 8);
            t.EndOfTrack(7680);
        }));
    try {
        TL::Timeline timeline(file, CL::CLGenerationProperties{});
        FAIL() << "accepted";
    } catch (const TL::DuplicateConductorEvents& error) {
        EXPECT_EQ(std::string(error.what()),
                  "Found multiple Meter events at tick index 3840\n"
                  "  Meter(abs_time=3840, numerator=3, denominator=4, clocks_per_click=24, notated_32_per_quarter=8)\n"
                  "  Meter(abs_time=3840, numerator=2, denominator=4, clocks_per_click=24, notated_32_per_quarter=8)\n"
                  "\n"
                  "Found multiple Tempo events at tick index 1920\n"
                  "  Tempo(abs_time=1920, microseconds=400000)\n"
                  "  Tempo(abs_time=1920, microseconds=300000)\n"
                  "\n");
    }
}

TEST(TimelineFromMidi, ConductorTracksThatCannotStartASong) {
    Files files;
    const std::string path = files.Path("bad.mid");
    SmfWriter late(480);
    late.AddTrack().Tempo(96, 500000).KeySignature(96, 0, 0).TimeSignature(96, 4, 2, 24, 8).EndOfTrack(3840);
    try {
        TL::Timeline timeline(files.Read("bad.mid", late), CL::CLGenerationProperties{});
        FAIL();
    } catch (const TL::MissingEvents& error) {
        EXPECT_EQ(error.what(), path + " does not begin with required Tempo, Key, and Meter events");
    }
    SmfWriter empty(480);
    empty.AddRawTrack({});
    empty.AddTrack().TrackName("PDF").EndOfTrack(10);
    try {
        TL::Timeline timeline(files.Read("bad.mid", empty), CL::CLGenerationProperties{});
        FAIL();
    } catch (const TL::MissingEvents& error) {
        EXPECT_EQ(error.what(), path + " appears to be missing critical meta events...");
    }
}

// A show is packaged from the import and later loaded by the show-data
// reader: a conductor value that the reader refuses must be refused by the
// import, with the file named, and whatever the import accepts must load back
// equal, the song's four ticks included.
TEST(TimelineFromMidi, ImportRefusesWhatTheShowDataReaderRefuses) {
    struct Case {
        const char* name;
        std::function<void(SmfTrack&)> fill;
        std::string refusal;  // empty: accepted; "<f>" stands for the file's path
    };
    const auto start = [](SmfTrack& t) { t.Tempo(0, 500000).KeySignature(0, 0, 0).TimeSignature(0, 4, 2, 24, 8); };
    const Case cases[] = {
        {"tempo 0 at tick 0",
         [](SmfTrack& t) { t.Tempo(0, 0).KeySignature(0, 0, 0).TimeSignature(0, 4, 2, 24, 8).EndOfTrack(7680); },
         "Invalid tempo at 0 in <f>"},
        {"tempo 0 at a later tick",
         [&](SmfTrack& t) {
             start(t);
             t.Tempo(960, 400000).Tempo(2880, 0).EndOfTrack(7680);
         },
         "Invalid tempo at 2880 in <f>"},
        {"a time signature whose denominator power 8 gives denominator 0",
         [&](SmfTrack& t) {
             start(t);
             t.TimeSignature(1920, 4, 8, 24, 8).EndOfTrack(7680);
         },
         "Invalid time signature at 1920 in <f>"},
        {"0 clocks per click",
         [](SmfTrack& t) { t.Tempo(0, 500000).KeySignature(0, 0, 0).TimeSignature(0, 4, 2, 0, 8).EndOfTrack(7680); },
         "Invalid time signature at 0 in <f>"},
        {"0 32nds per quarter at a later tick",
         [&](SmfTrack& t) {
             start(t);
             t.TimeSignature(3840, 3, 2, 24, 0).EndOfTrack(7680);
         },
         "Invalid time signature at 3840 in <f>"},
        {"the slowest and the fastest tempo a file can hold",
         [](SmfTrack& t) {
             t.Tempo(0, 1).KeySignature(0, 0, 0).TimeSignature(0, 4, 2, 24, 8).Tempo(1920, 0xFFFFFF).EndOfTrack(7680);
         },
         ""},
        {"keys outside the table of key names",
         [](SmfTrack& t) {
             t.Tempo(0, 500000).KeySignature(0, -128, 255).TimeSignature(0, 4, 2, 24, 8);
             t.KeySignature(960, 127, 2).EndOfTrack(7680);
         },
         ""},
        {"meter, tempo and key changes with custom bars",
         [](SmfTrack& t) {
             t.Tempo(0, 600000).KeySignature(0, -3, 1).TimeSignature(0, 7, 3, 24, 8).Marker(0, "@b 12");
             t.Tempo(1680, 300000).TimeSignature(1680, 6, 3, 36, 8).Marker(1680, "@b 12A").Marker(3120, "@b 13");
             t.EndOfTrack(7680);
         },
         ""},
    };
    Files files;
    const std::string path = files.Path("@s 4 @n Tempo.mid");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string refusal = c.refusal;
        if (const size_t at = refusal.find("<f>"); at != std::string::npos) refusal.replace(at, 3, path);
        std::shared_ptr<zarn_midi::SongData> song;
        try {
            song = std::make_shared<zarn_midi::SongData>(files.Read("@s 4 @n Tempo.mid", WithConductor(c.fill)),
                                                         CL::CLGenerationProperties{});
        } catch (const TL::TimelineException& error) {
            EXPECT_EQ(error.what(), refusal);
            continue;
        }
        if (!refusal.empty()) {
            ADD_FAILURE() << "accepted";
            continue;
        }
        zarn_midi::ShowData show("Show");
        show.AddSongData(song);
        std::stringstream file;
        show.WriteBinary(file, zarn_midi::LatestFileVersion);
        try {
            const zarn_midi::ShowData loaded(file);
            EXPECT_TRUE(loaded == show);
            const TL::Timeline& timeline = loaded.GetSongs().at("4")->GetTimeline();
            const TL::Timeline& imported = song->GetTimeline();
            EXPECT_EQ(timeline.GetMidiStartTicks(), imported.GetMidiStartTicks());
            EXPECT_EQ(timeline.GetMidiEndTicks(), imported.GetMidiEndTicks());
            EXPECT_EQ(timeline.GetAudioStartTicks(), imported.GetAudioStartTicks());
            EXPECT_EQ(timeline.GetAudioEndTicks(), imported.GetAudioEndTicks());
        } catch (const std::exception& error) {
            ADD_FAILURE() << "the packaged show does not load: " << error.what();
        }
    }
}

}  // namespace
