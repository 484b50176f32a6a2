// Where a transposition begins and ends, clock by clock on the manual clock:
// a pitched note held across the edge moves to its new key, struck there
// once; a note that ends on the edge is not struck again; nothing is left
// sounding; and the drum kit is left as it plays, a range on its track or
// not.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "engine/tests/engine/engine_rig.h"

namespace engine_test {
namespace {

constexpr std::uint32_t kSongEnd = 9600;
constexpr std::uint32_t kEdgeIn = 3840;   // bar 2
constexpr std::uint32_t kEdgeOut = 5760;  // bar 3

void AddNote(zarn::test::TrackDef& track, std::uint8_t key, std::uint32_t on, std::uint32_t off) {
    track.events.push_back(zarn::test::NoteOn(on, key));
    track.events.push_back(zarn::test::NoteOff(off, key));
}

// Keys on channel 0: 60 held across the first edge, 64 ending on it, 67
// starting on it, 72 held across the second. The drum kit (channel 10, with
// a range as a show may give it) holds 38 across the first edge and 42
// across the second.
std::vector<zarn::test::SongDef> EdgeSong() {
    zarn::test::SongDef song{"1", "Song 1", 480, kSongEnd};
    song.tempos = {{0, kTempo}};
    zarn::test::TrackDef keys{.id = 0, .name = "Keys", .range = {0, 127}};
    AddNote(keys, 60, 1920, 5760);
    AddNote(keys, 64, 1920, kEdgeIn);
    AddNote(keys, 67, kEdgeIn, 4320);
    AddNote(keys, 72, 4800, 6720);
    zarn::test::TrackDef drums{.id = 9, .name = "Drums", .range = {0, 127}};
    AddNote(drums, 38, 2880, 4320);
    AddNote(drums, 42, 5280, 6240);
    for (auto* track : {&keys, &drums}) {
        std::stable_sort(track->events.begin(), track->events.end(),
                         [](const auto& a, const auto& b) { return a.GetAbsTime() < b.GetAbsTime(); });
    }
    song.tracks = {keys, drums};
    return {song};
}

std::vector<int> KeysOn(const std::vector<Note>& notes, int channel) {
    std::vector<int> keys;
    for (const Note& note : notes) {
        if (note.channel == channel) keys.push_back(note.key);
    }
    return keys;
}

std::int64_t FirstClockOf(const std::vector<Note>& notes, int key) {
    for (const Note& note : notes) {
        if (note.key == key) return note.clock;
    }
    return -1;
}

TEST(TranspositionEdges, MoveHeldNotesOnceLeaveNoneHangingAndTheDrumsAlone) {
    const CL::ChangeLog log =
        zarn::test::ChangeLogBuilder("S").Song("1", "Song 1", 480, kSongEnd).Transpose(kEdgeIn, kEdgeOut, 2).Build();
    EngineRig rig(log, nullptr, EdgeSong());
    rig.Player().Play();
    // Past the last note off, before the end of the run silences the ports.
    for (int i = 0; i < 900 && rig.Engine().GetHeardTick() < 7680; ++i) rig.Step();
    ASSERT_GE(rig.Engine().GetHeardTick(), 7680u);

    const std::vector<Note> notes = rig.Notes();
    // 60 goes on as 62 at the first edge, with 67 struck as 69; 64 ends
    // there and is not struck as 66. 72 is struck as 74 and goes on as 72
    // at the second edge.
    EXPECT_EQ(KeysOn(notes, 0), (std::vector<int>{60, 64, 62, 69, 74, 72}));
    EXPECT_EQ(FirstClockOf(notes, 62), FirstClockOf(notes, 69));
    EXPECT_EQ(FirstClockOf(notes, 72) - FirstClockOf(notes, 74), (kEdgeOut - 4800) / 20);
    EXPECT_EQ(KeysOn(notes, 9), (std::vector<int>{38, 42})) << "each hit struck once, at its own key";
    EXPECT_TRUE(rig.Sounding().empty()) << rig.Sounding().size() << " notes left sounding";
}

// Notes through both edges of a +5 span: 30 struck before it and released
// inside it, 60 held across the first edge, 64 ending on it, 67 and 71
// struck inside it, 70 held across the second edge. Every note off goes out
// on the key its note-on (or its move at an edge) went out on: none misses,
// and nothing is left on before the run's end silences the ports.
TEST(TranspositionEdges, EveryNoteIsReleasedOnTheKeyItSounds) {
    zarn::test::SongDef song{"1", "Song 1", 480, kSongEnd};
    song.tempos = {{0, kTempo}};
    zarn::test::TrackDef voice{.id = 0, .name = "Strings", .range = {48, 72}};
    AddNote(voice, 30, 2400, 4320);
    AddNote(voice, 60, 3360, 5000);
    AddNote(voice, 64, 2880, kEdgeIn);
    AddNote(voice, 67, 4080, 4560);
    AddNote(voice, 71, 4800, 5400);
    AddNote(voice, 70, 5280, 6240);
    std::stable_sort(voice.events.begin(), voice.events.end(),
                     [](const auto& a, const auto& b) { return a.GetAbsTime() < b.GetAbsTime(); });
    song.tracks = {voice};
    const CL::ChangeLog log =
        zarn::test::ChangeLogBuilder("S").Song("1", "Song 1", 480, kSongEnd).Transpose(kEdgeIn, kEdgeOut, 5).Build();
    EngineRig rig(log, nullptr, {song});
    rig.Player().Play();
    for (int i = 0; i < 900 && rig.Engine().GetHeardTick() < 7680; ++i) rig.Step();
    ASSERT_GE(rig.Engine().GetHeardTick(), 7680u);

    // The show's voices follow the transposition over the whole keyboard.
    EXPECT_EQ(KeysOn(rig.Notes(), 0), (std::vector<int>{30, 64, 60, 35, 65, 72, 76, 75, 70}));
    EXPECT_EQ(rig.StrayReleases(), std::vector<Voice>{});
    EXPECT_TRUE(rig.Sounding().empty()) << rig.Sounding().size() << " notes left sounding";
}

}  // namespace
}  // namespace engine_test
