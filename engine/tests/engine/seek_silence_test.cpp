// A seek must not leave notes ringing: whatever sounded before it, on every
// output port, is silenced before the music at the new position plays, by
// every way the operator (or a remote) moves the playhead.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "engine/tests/engine/engine_rig.h"

namespace engine_test {
namespace {

constexpr int kHeldKey = 90;      // port 0, channel 0
constexpr int kOtherPortKey = 91;  // port 1, channel 3: each port keeps its channels

// Song "1": the beat song plus a long note on each of two ports from tick
// 2400 (a beat and a quarter in) to 3600. Song "2": the plain beat song.
std::vector<zarn::test::SongDef> TwoPortSongs() {
    zarn::test::SongDef song = BeatSong("1", 0);
    song.tracks[0].events.push_back(zarn::test::NoteOn(2400, kHeldKey));
    song.tracks[0].events.push_back(zarn::test::NoteOff(3600, kHeldKey));
    std::stable_sort(song.tracks[0].events.begin(), song.tracks[0].events.end(),
                     [](const auto& a, const auto& b) { return a.GetAbsTime() < b.GetAbsTime(); });
    zarn::test::TrackDef pad;
    pad.id = 0x13;
    pad.name = "Pad";
    pad.events = {zarn::test::NoteOn(2400, kOtherPortKey), zarn::test::NoteOff(3600, kOtherPortKey)};
    song.tracks.push_back(pad);
    return {song, BeatSong("2", 1)};
}

CL::ChangeLog MarkedLog() { return WithSongTwo(BeatLog().Marker(1920, "Top").Marker(5760, "Verse")); }

struct SeekCase {
    std::string name;
    std::function<CL::ChangeLog()> log;
    // Brings the rig to a point where both long notes sound.
    std::function<void(EngineRig&)> before;
    std::function<void(zarn::Ke2AudioInterface&)> seek;
    // Playing at the seek (else held at a caesura, whose end of the run has
    // already silenced every port, and stays held).
    bool playing = true;
};

void PlayIntoTheLongNotes(EngineRig& rig) {
    rig.Player().Play();
    rig.Step(40);  // tick 2700 or so is heard
}

bool StrikesANote(const midi_platform::LoopbackBackend::SentBlock& block) {
    for (const auto& record : block.records) {
        if ((record.event & 0xF0) == 0x90 && (record.event >> 16 & 0x7F) > 0) return true;
    }
    return false;
}

void PrintTo(const SeekCase& c, std::ostream* out) { *out << c.name; }

std::vector<SeekCase> SeekCases() {
    return {
        {"transport seek", MarkedLog, PlayIntoTheLongNotes, [](auto& p) { p.Seek(9600); }},
        {"next marker", MarkedLog, PlayIntoTheLongNotes, [](auto& p) { p.SeekRight(); }},
        {"previous marker", MarkedLog, PlayIntoTheLongNotes, [](auto& p) { p.SeekLeft(); }},
        {"next measure", MarkedLog, PlayIntoTheLongNotes, [](auto& p) { p.SeekToNextMeasure(); }},
        {"previous measure", MarkedLog, PlayIntoTheLongNotes, [](auto& p) { p.SeekToPreviousMeasure(); }},
        {"jump to bar", MarkedLog, PlayIntoTheLongNotes,
         [](auto& p) { EXPECT_TRUE(p.SeekToBar("4")); }},
        {"playhead jump of a remote", MarkedLog, PlayIntoTheLongNotes, [](auto& p) { p.LoadSongAtTime("1", 9600); }},
        {"seek while held at a caesura",
         [] { return WithSongTwo(BeatLog().Caesura(2880)); },
         [](EngineRig& rig) {
             rig.Player().Play();
             EXPECT_TRUE(rig.StepUntilState(PlayerState::Paused, 200));
         },
         [](auto& p) { p.Seek(9600); },
         false},
    };
}

class SeekSilence : public ::testing::TestWithParam<SeekCase> {};

TEST_P(SeekSilence, NothingSoundingBeforeTheSeekSoundsAfterItUnlessStruckAgain) {
    const SeekCase& c = GetParam();
    EngineRig rig(c.log(), nullptr, TwoPortSongs());
    c.before(rig);
    const std::set<Voice> before = rig.Sounding();
    if (c.playing) {
        ASSERT_TRUE(before.contains(Voice{1, 3, kOtherPortKey}));
        ASSERT_TRUE(before.contains(Voice{0, 0, kHeldKey}));
    } else {
        EXPECT_TRUE(before.empty()) << "the hold silenced every port";
    }

    const std::size_t seekBlock = rig.BlockCount();
    c.seek(rig.Player());
    rig.Step(3);
    const std::set<Voice> struckAgain = rig.StruckFrom(seekBlock);
    for (const Voice& voice : rig.Sounding()) {
        EXPECT_TRUE(!before.contains(voice) || struckAgain.contains(voice))
            << "port " << voice.port << " channel " << voice.channel << " key " << voice.key << " still rings";
    }
    if (!c.playing) return;
    // The silencing comes before the music of the new position: when its
    // first note is struck, nothing from before the seek sounds any more.
    const auto sent = rig.Loopback().SentBlocks();
    std::size_t firstMusic = seekBlock;
    while (firstMusic < sent.size() && !StrikesANote(sent[firstMusic])) ++firstMusic;
    ASSERT_LT(firstMusic, sent.size()) << "nothing played after the seek";
    for (const Voice& voice : rig.Sounding(firstMusic)) {
        EXPECT_FALSE(before.contains(voice)) << "key " << voice.key << " sounds into the new position";
    }
}

INSTANTIATE_TEST_SUITE_P(Engine, SeekSilence, ::testing::ValuesIn(SeekCases()),
                         [](const auto& info) { return "case" + std::to_string(info.index); });

// Stop and Pause silence every port too, not only the first.
TEST(EngineSilence, StopAndPauseSilenceEveryPort) {
    for (const bool pause : {false, true}) {
        EngineRig rig(MarkedLog(), nullptr, TwoPortSongs());
        PlayIntoTheLongNotes(rig);
        ASSERT_TRUE(rig.Sounding().contains(Voice{1, 3, kOtherPortKey}));
        if (pause) {
            rig.Player().Pause(false);
        } else {
            rig.Player().Stop();
        }
        EXPECT_TRUE(rig.Sounding().empty()) << (pause ? "Pause" : "Stop");
    }
}

// The end of a run by the music itself silences every port too: a hold at a
// caesura, and the song's end, each inside the long notes of both ports.
TEST(EngineSilence, AHoldAndTheSongsEndSilenceEveryPort) {
    struct EndCase {
        const char* name;
        CL::ChangeLog log;
        std::uint32_t songEnd;
        PlayerState endState;
    };
    const EndCase cases[] = {
        {"caesura hold", WithSongTwo(BeatLog().Caesura(2880)), 15360, PlayerState::Paused},
        {"song end", zarn::test::ChangeLogBuilder("S").Song("1", "Song 1", 480, 3360).Song("2", "Song 2", 480, 15360).Build(),
         3360, PlayerState::Stopped},
    };
    for (const EndCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto songs = TwoPortSongs();
        if (c.songEnd != 15360) {
            songs[0] = BeatSong("1", 0, c.songEnd);
            // Struck and never released before the end.
            auto& beat = songs[0].tracks[0].events;
            beat.push_back(zarn::test::NoteOn(2400, kHeldKey));
            std::stable_sort(beat.begin(), beat.end(),
                             [](const auto& a, const auto& b) { return a.GetAbsTime() < b.GetAbsTime(); });
            songs[0].tracks.push_back(TwoPortSongs()[0].tracks[1]);
        }
        EngineRig rig(c.log, nullptr, songs);
        rig.Player().Play();
        ASSERT_TRUE(rig.StepUntilState(c.endState, 400));
        const std::set<Voice> sounding = rig.Sounding();
        for (const Voice& voice : sounding) {
            ADD_FAILURE() << "port " << voice.port << " channel " << voice.channel << " key " << voice.key
                          << " still rings";
        }
        std::set<int> ports;
        for (const Voice& voice : rig.StruckFrom(0)) ports.insert(voice.port);
        EXPECT_EQ(ports, (std::set<int>{0, 1})) << "both ports played before the end";
    }
}

}  // namespace
}  // namespace engine_test
