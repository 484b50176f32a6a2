// The engine's rendering, clock by clock on the manual clock: what sounds and
// when, for each kind of flow-control event. Every case runs twice and must
// give the same trace.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "engine/tests/engine/engine_rig.h"

namespace engine_test {
namespace {

// Picks one channel's keys in the order they sounded. Song "2" plays on channel 1, so the default
// channel 0 leaves its notes out even when it has started in the same run.
std::vector<int> Keys(const std::vector<Note>& notes, int channel = 0) {
    std::vector<int> keys;
    for (const Note& note : notes) {
        if (note.channel == channel) keys.push_back(note.key);
    }
    return keys;
}

// Both ends are included: Range(40, 43) is 40, 41, 42, 43. A first above last gives an empty list.
std::vector<int> Range(int first, int last) {
    std::vector<int> keys;
    for (int k = first; k <= last; ++k) keys.push_back(k);
    return keys;
}

// Keeps order and duplicates, so a section played twice is written by naming its range twice.
std::vector<int> Join(std::initializer_list<std::vector<int>> parts) {
    std::vector<int> keys;
    for (const auto& part : parts) keys.insert(keys.end(), part.begin(), part.end());
    return keys;
}

// Steps while the clock is armed: the end of a run disarms it at once.
void RunOut(EngineRig& rig, int limit = 900) {
    // The limit keeps a vamp or a clock that stays armed from looping forever. Reaching it reports
    // nothing here, so the callers' checks on keys and state have to catch a run cut short. The
    // default of 900 leaves room for the plain song's 672 clocks.
    for (int i = 0; i < limit && rig.Engine().Clock().GetPlaybackIsArmed(); ++i) rig.Step();
}

// Counts strikes on channel 0, which tells how many passes of a loop have reached that key.
int Count(const std::vector<Note>& notes, int key) {
    int count = 0;
    for (const Note& note : notes) count += note.key == key && note.channel == 0 ? 1 : 0;
    return count;
}

// The occurrence is counted from 0, and the decrement is reached only when key and channel both
// match, so other notes don't use it up. With occurrence 1 the second match is returned. When
// nothing matches, the test is marked failed but goes on with -1.
std::int64_t ClockOf(const std::vector<Note>& notes, int key, int channel = 0, int occurrence = 0) {
    for (const Note& note : notes) {
        if (note.key == key && note.channel == channel && occurrence-- == 0) return note.clock;
    }
    ADD_FAILURE() << "key " << key << " never sounded";
    return -1;
}

// One row of the table. The test calls both functions twice, on a new rig each time, so neither
// may keep state from one call to the next.
struct Case {
    std::string name;
    std::function<CL::ChangeLog()> log;
    // Drives the rig and checks it; returns the trace to compare.
    std::function<std::vector<Note>(EngineRig&)> run;
};

// The expected keys follow from the ticks: key k falls on tick 1920 + (k - 40) * 480, one beat or
// 24 clocks of 20 ticks apart. Tick 3840 is thus key 44 and tick 5760 key 48. The 28 keys from 40
// to 67 fill 672 clocks, up to the end tick 15360.
std::vector<Case> Cases() {
    return {
        {"plain song plays to its end and loads the next",
         [] { return WithSongTwo(BeatLog()); },
         [](EngineRig& rig) {
             rig.Player().Play();
             RunOut(rig);
             // RunOut watches only the clock being armed, so the player's state is waited for
             // separately.
             EXPECT_TRUE(rig.WaitState(PlayerState::Stopped, kPatience));
             const auto notes = rig.Notes();
             EXPECT_EQ(Keys(notes), Range(40, 67));
             for (std::size_t i = 1; i < notes.size(); ++i) EXPECT_EQ(notes[i].clock - notes[i - 1].clock, 24);
             // The next song loads on the engine's own thread: on a loaded machine a while later.
             WaitFor([&] { return rig.Player().GetCurrentSongNumber() == "2"; });
             EXPECT_EQ(rig.Player().GetCurrentSongNumber(), "2");
             return notes;
         }},
        {"repeat twice",
         [] { return WithSongTwo(BeatLog().Repeat(3840, 5760, 2)); },
         [](EngineRig& rig) {
             rig.Player().Play();
             RunOut(rig);
             const auto notes = rig.Notes();
             // The count is the total number of passes, and the end tick is outside the section:
             // 3840 to 5760 holds keys 44 to 47, heard twice. That makes 32 beats or 768 clocks,
             // still within RunOut's default limit.
             EXPECT_EQ(Keys(notes), Join({Range(40, 47), Range(44, 47), Range(48, 67)}));
             // The step from 47 back to 44 is checked too, so a clock lost or added at the seam
             // fails here.
             for (std::size_t i = 1; i < notes.size(); ++i) EXPECT_EQ(notes[i].clock - notes[i - 1].clock, 24);
             return notes;
         }},
        {"vamp plays until Continue, then to the end of its pass",
         [] { return WithSongTwo(BeatLog().Vamp(3840, 5760, 0)); },
         [](EngineRig& rig) {
             rig.Player().Play();
             // Into the third pass: key 44 has sounded three times.
             for (int i = 0; i < 900 && Count(rig.Notes(), 44) < 3; ++i) rig.Step();
             // One more beat moves the playhead inside the third pass, so that Continue arrives
             // with part of the vamp still to play.
             rig.Step(24);
             EXPECT_EQ(rig.Flow().Vamps(), (std::vector<bool>{false, true}));
             rig.Player().Continue();
             // Read without a step in between: Continue itself reports the vamp as over, although
             // its pass still has to play out.
             EXPECT_EQ(rig.Flow().Vamps(), (std::vector<bool>{false, true, false}));
             RunOut(rig);
             const auto notes = rig.Notes();
             // Keys 44 to 47 appear three times in full, since Continue in the third pass doesn't
             // cut that pass short.
             EXPECT_EQ(Keys(notes), Join({Range(40, 43), Range(44, 47), Range(44, 47), Range(44, 47), Range(48, 67)}));
             for (std::size_t i = 1; i < notes.size(); ++i) EXPECT_EQ(notes[i].clock - notes[i - 1].clock, 24);
             EXPECT_EQ(rig.Flow().Vamps(), (std::vector<bool>{false, true, false}));
             return notes;
         }},
        {"vamp counted out at the song's first bar keeps every beat across its seams",
         [] { return WithSongTwo(BeatLog().Vamp(1920, 3840, 20)); },
         [](EngineRig& rig) {
             rig.Player().Play();
             // Twenty passes of four beats and the 24 beats after them make 104 beats, or 2496
             // clocks, which the default limit would cut off.
             RunOut(rig, 3000);
             const auto notes = rig.Notes();
             std::vector<std::vector<int>> parts(20, Range(40, 43));
             std::vector<int> expected;
             for (const auto& part : parts) expected.insert(expected.end(), part.begin(), part.end());
             const std::vector<int> rest = Range(44, 67);
             expected.insert(expected.end(), rest.begin(), rest.end());
             EXPECT_EQ(Keys(notes), expected);
             // An error of one clock at a seam shows at the index of the pass where it happens,
             // for example at i = 4 for the first return from 43 to 40.
             for (std::size_t i = 1; i < notes.size(); ++i) EXPECT_EQ(notes[i].clock - notes[i - 1].clock, 24) << i;
             return notes;
         }},
        {"cut is jumped over without a gap",
         [] { return WithSongTwo(BeatLog().Cut(3840, 5760)); },
         [](EngineRig& rig) {
             rig.Player().Play();
             RunOut(rig);
             const auto notes = rig.Notes();
             EXPECT_EQ(Keys(notes), Join({Range(40, 43), Range(48, 67)}));
             // Key 43 is at tick 3360 and key 48 at 5760, which is 120 clocks apart as written.
             // With the cut's 96 clocks gone, one beat remains.
             EXPECT_EQ(ClockOf(notes, 48) - ClockOf(notes, 43), 24);
             return notes;
         }},
        {"caesura holds until Continue",
         [] { return WithSongTwo(BeatLog().Caesura(4800)); },
         [](EngineRig& rig) {
             rig.Player().Play();
             // The caesura is (4800 - 1920) / 20 = 144 clocks in, so 200 is enough to reach it.
             RunOut(rig, 200);
             EXPECT_TRUE(rig.WaitState(PlayerState::Paused, kPatience));
             // Key 46 lies on tick 4800 itself, and the hold comes before it.
             EXPECT_EQ(Keys(rig.Notes()), Range(40, 45));
             rig.Step(10);  // held: nothing more sounds
             EXPECT_EQ(Keys(rig.Notes()), Range(40, 45));
             // Turns the manual clock's milliseconds into whole clocks, the unit of the notes'
             // clock field, so that the resumed note can be compared with the moment of Continue.
             const std::int64_t continuedAt = (rig.Time().ElapsedMs() * 1'000'000) / kClockNs;
             rig.Player().Continue();
             rig.Step(2);
             const auto notes = rig.Notes();
             // The held beat sounds one clock after Continue, which is why two steps are enough to
             // record it.
             EXPECT_EQ(ClockOf(notes, 46), continuedAt + 1);
             rig.Player().Stop();
             // The hold leaves "Caesura 0" standing, as the next case shows; the closing "" comes
             // once the hold has been left.
             EXPECT_EQ(rig.Flow().Statuses(),
                       (std::vector<std::string>{"", "Caesura 4", "Caesura 3", "Caesura 2", "Caesura 1", "Caesura 0", ""}));
             return notes;
         }},
        {"a repeat that ends at a caesura counts it down on its last pass only",
         [] { return WithSongTwo(BeatLog().Repeat(2880, 4800, 2).Caesura(4800)); },
         [](EngineRig& rig) {
             rig.Player().Play();
             RunOut(rig, 400);
             EXPECT_TRUE(rig.WaitState(PlayerState::Paused, kPatience));
             EXPECT_EQ(Keys(rig.Notes()), Join({Range(40, 45), Range(42, 45)}));
             // The first pass also runs up to tick 4800 but shows no countdown. In the second,
             // "Caesura 4" comes directly after "Repeat 1", with no "Repeat 2" between them.
             EXPECT_EQ(rig.Flow().Statuses(), (std::vector<std::string>{"", "Repeat 1", "Caesura 4", "Caesura 3",
                                                                        "Caesura 2", "Caesura 1", "Caesura 0"}));
             return rig.Notes();
         }},
        {"an open vamp before a caesura counts it down only once Exit Vamp is pressed",
         [] { return WithSongTwo(BeatLog().Vamp(2880, 4800, 0).Caesura(4800)); },
         [](EngineRig& rig) -> std::vector<Note> {
             rig.Player().Play();
             // Searches the whole history of statuses, so it stays true once the second pass has
             // been reported.
             const auto inSecondPass = [&] {
                 const auto statuses = rig.Flow().Statuses();
                 return std::find(statuses.begin(), statuses.end(), "Vamp 2") != statuses.end();
             };
             for (int i = 0; i < 400 && !inSecondPass(); ++i) rig.Step();
             if (!inSecondPass()) {
                 ADD_FAILURE() << "the vamp did not loop";
                 // Without a second pass the remaining checks would mean nothing. The lambda
                 // spells out its return type because a bare {} gives the compiler nothing to
                 // deduce from.
                 return {};
             }
             // The first pass has already reached the caesura's tick once, and no countdown was
             // shown for it.
             EXPECT_EQ(rig.Flow().Statuses(), (std::vector<std::string>{"", "Vamp 1", "Vamp 2"}));
             rig.Player().FlowControlExit();
             RunOut(rig, 400);
             EXPECT_TRUE(rig.WaitState(PlayerState::Paused, kPatience));
             const auto statuses = rig.Flow().Statuses();
             const std::vector<std::string> countdown{"Caesura 4", "Caesura 3", "Caesura 2", "Caesura 1", "Caesura 0"};
             // Looks at the last five statuses only, whatever came between "Vamp 2" and the
             // countdown. The size check keeps end() - 5 inside the vector; a shorter history is
             // compared whole and so fails with its contents printed.
             const auto tail = statuses.size() >= countdown.size()
                                   ? std::vector<std::string>(statuses.end() - 5, statuses.end())
                                   : statuses;
             EXPECT_EQ(tail, countdown) << "the pass that goes on to the caesura counts it down";
             return rig.Notes();
         }},
        // Handed over when heard, not when rendered ahead (issue AB1): a
        // stop or jump in between would send a cue for music never heard.
        {"OSC cues are handed over at once when their music is heard",
         [] {
             return WithSongTwo(
                 BeatLog().Osc(1920, "N", "/a").Osc(1940, "N", "/b").Osc(1960, "N", "/c").Osc(4800, "N", "/d"));
         },
         [](EngineRig& rig) {
             rig.Player().DoOscProcessing(true);
             rig.Player().Play();
             // The same ticks as in the log above, kept in step with it by hand.
             const std::vector<unsigned int> ticks{1920, 1940, 1960, 4800};
             // A buffer is one clock of 20 ticks; the heard tick is its first.
             for (int i = 0; i < 900 && rig.Engine().Clock().GetPlaybackIsArmed(); ++i) {
                 rig.Step();
                 // The run may end within the step just taken, and the heard tick is compared only
                 // while the engine runs.
                 if (!rig.Engine().IsRunning()) break;
                 const std::size_t handed = rig.Osc().Cues().size();
                 const unsigned int heard = rig.Engine().GetHeardTick();
                 // Counts the cues that lie before the end of the buffer being heard. With tick
                 // 1920 heard, 1920 is due and 1940 is not; one step later both are.
                 const auto due = static_cast<std::size_t>(
                     std::count_if(ticks.begin(), ticks.end(), [&](unsigned int tick) { return tick < heard + 20; }));
                 if (handed != due) {
                     // Stops at the first mismatch, since later steps would most likely repeat the
                     // same failure.
                     ADD_FAILURE() << handed << " cues handed over with the music heard from tick " << heard;
                     break;
                 }
             }
             std::vector<std::pair<unsigned int, unsigned int>> got;
             for (const auto& cue : rig.Osc().Cues()) got.emplace_back(cue.tick, cue.delay);
             EXPECT_EQ(got, (std::vector<std::pair<unsigned int, unsigned int>>{
                                {1920, 0}, {1940, 0}, {1960, 0}, {4800, 0}}));
             return rig.Notes();
         }},
        // No span [from, 15360) holds the song's end tick: the music ending
        // there by itself hands it over, after the cues before it.
        {"an OSC cue on the song's end tick is handed over when the music ends there",
         [] { return WithSongTwo(BeatLog().Osc(14880, "N", "/before").Osc(15360, "N", "/end")); },
         [](EngineRig& rig) {
             rig.Player().DoOscProcessing(true);
             rig.Player().Play();
             // Tick 15340 starts the song's last buffer, so the loop stops with the music still
             // short of its end tick.
             for (int i = 0; i < 900 && rig.Engine().GetHeardTick() < 15340; ++i) rig.Step();
             EXPECT_EQ(rig.Osc().Cues().size(), 1U) << "the end cue went before the music ended";
             RunOut(rig);
             EXPECT_TRUE(rig.WaitState(PlayerState::Stopped, kPatience));
             // The end hands its cues over after the song change that
             // follows the stop, on the engine's thread.
             EXPECT_TRUE(rig.Osc().WaitCues(2, kPatience));
             std::vector<unsigned int> ticks;
             for (const auto& cue : rig.Osc().Cues()) ticks.push_back(cue.tick);
             EXPECT_EQ(ticks, (std::vector<unsigned int>{14880, 15360}));
             return rig.Notes();
         }},
        {"an attacca song's cues follow the cue on the end tick of the song before",
         [] {
             return BeatLog()
                 .Osc(15360, "N", "/end")
                 .Attacca(1)
                 .Song("2", "Song 2", 480, 15360)
                 .Osc(1920, "N", "/two")
                 .Build();
         },
         [](EngineRig& rig) {
             rig.Player().DoOscProcessing(true);
             rig.Player().Play();
             // The first song takes 672 clocks; the 40 after it reach into song "2", past its cue
             // on its first tick.
             rig.Step(672 + 40);
             std::vector<unsigned int> ticks;
             for (const auto& cue : rig.Osc().Cues()) ticks.push_back(cue.tick);
             // The order is that of hearing, not of tick numbers: both songs count their own
             // ticks, so 15360 of the first comes before 1920 of the second.
             EXPECT_EQ(ticks, (std::vector<unsigned int>{15360, 1920}));
             rig.Player().Stop();
             return rig.Notes();
         }},
        {"OSC processing off hands over no cue",
         [] {
             return WithSongTwo(
                 BeatLog().Osc(1920, "N", "/a").Osc(1940, "N", "/b").Osc(1960, "N", "/c").Osc(4800, "N", "/d"));
         },
         [](EngineRig& rig) {
             rig.Player().DoOscProcessing(false);
             rig.Player().Play();
             RunOut(rig);
             EXPECT_TRUE(rig.Osc().Cues().empty());
             // Switching cues off must leave the music as it was.
             EXPECT_EQ(Keys(rig.Notes()), Range(40, 67));
             return rig.Notes();
         }},
        {"attacca plays the next song in the same run",
         [] { return WithSongTwo(BeatLog().Attacca(1)); },
         [](EngineRig& rig) {
             rig.Player().Play();
             rig.Step(672 + 40);
             EXPECT_EQ(rig.Player().GetState(), static_cast<unsigned char>(PlayerState::Playing));
             const auto notes = rig.Notes();
             EXPECT_EQ(Keys(notes), Range(40, 67));
             // Song "2" starts with key 40 on channel 1, one beat after the last key of song "1",
             // so the change of song adds no gap.
             EXPECT_EQ(ClockOf(notes, 40, 1) - ClockOf(notes, 67), 24);
             // Song "2" is still playing here, so the run is ended by hand.
             rig.Player().Stop();
             return notes;
         }},
    };
}

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of Case.
// Failures then show the case's name instead of its raw bytes.
void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }

class RenderTable : public ::testing::TestWithParam<Case> {};

// Each run gets its own rig, and the inner scopes destroy the first before the second is built, so
// the runs share no engine state.
TEST_P(RenderTable, PlaysAsTheFlowControlSaysTwiceAlike) {
    const Case& c = GetParam();
    std::vector<Note> first;
    std::vector<Note> second;
    {
        EngineRig rig(c.log());
        first = c.run(rig);
    }
    {
        EngineRig rig(c.log());
        second = c.run(rig);
    }
    // Must be an ASSERT: the loop below indexes both traces by the length of the first.
    ASSERT_EQ(first.size(), second.size());
    for (std::size_t i = 0; i < first.size(); ++i) {
        EXPECT_EQ(first[i].key, second[i].key) << i;
        EXPECT_EQ(first[i].clock, second[i].clock) << i;
    }
}

// GoogleTest allows only letters, digits and underscores in these names, which the spaces and
// commas of the case names would break. The index is used instead, so case0 is the plain song, and
// inserting a row renumbers those after it.
INSTANTIATE_TEST_SUITE_P(Engine, RenderTable, ::testing::ValuesIn(Cases()),
                         [](const auto& info) { return "case" + std::to_string(info.index); });

}  // namespace
}  // namespace engine_test
