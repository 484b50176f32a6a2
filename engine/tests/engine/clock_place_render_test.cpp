// The engine's FluidSynth render, as kestrun_play makes it: a note at a
// tick inside a MIDI clock sounds at that tick's time, not at the clock's
// start, and two renders are alike to the sample.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>

#include "engine/Sources/kestrun/render_clock.h"
#include "engine/tests/engine/engine_rig.h"
#include "midi/Sources/fluidsynth/fluid_synth_sink.h"
#include "midi/tests/midi_output/wav_fixture.h"

namespace clock_place_render {

using namespace engine_test;

constexpr std::int64_t kMs = 1'000'000;
constexpr std::uint32_t kNoteTick = 2400;  // a clock's start: 24 clocks after the song's start

// Song "1" (ppqn 480, 125 bpm: 20 ticks and 20 ms a MIDI clock) with one
// organ note at kNoteTick + offset, rendered from its start for 1.5 s; a
// tempo scale other than 1 lies over the whole song.
wav_test::Wav RenderNoteAt(std::uint32_t offset, double tempoScale = 1.0) {
    zarn::test::SongDef song{"1", "Song 1", 480, 3840};
    song.tempos = {{0, kTempo}};
    zarn::test::TrackDef track;
    track.id = 0;
    track.name = "Organ";
    track.events = {zarn::test::ProgramChange(0, 16), zarn::test::NoteOn(kNoteTick + offset, 60),
                    zarn::test::NoteOff(kNoteTick + offset + 240, 60)};
    song.tracks = {track};
    zarn::test::ChangeLogBuilder log("S");
    log.Song("1", "Song 1", 480, 3840);
    if (tempoScale != 1.0) log.TempoScale(0, 3840, tempoScale);
    ShowFolders folders(log.Build(), {song});
    zarn::test::TempDir out;
    const std::string path = out.file("render.wav");
    {
        ke2::RenderClock render;
        ke2::EngineEnvironment environment = render.Environment();
        environment.sink = midi_platform::FluidSynthWavFactory(path);
        zarn::Ke2AudioInterface player(folders.Show(), folders.Data(), nullptr, std::move(environment));
        player.ThrowIfThreadExceptions();
        render.Follow(player.Engine());
        player.Play();
        render.Advance(1500 * kMs);
        player.Shutdown();
    }
    return wav_test::ReadWav(path);
}

struct PlaceCase {
    std::uint32_t offset;  // ticks after the clock's start
    double tempoScale;
    double ms;  // its time after the clock's start
};

void PrintTo(const PlaceCase& c, std::ostream* out) {
    *out << c.offset << " ticks in at tempo scale " << c.tempoScale;
}

class ClockPlaceRender : public ::testing::TestWithParam<PlaceCase> {};

TEST_P(ClockPlaceRender, ANoteSoundsAtItsTicksTimeInsideItsClock) {
    const PlaceCase c = GetParam();
    const auto atClock = wav_test::Onset(RenderNoteAt(0, c.tempoScale));
    const auto placed = wav_test::Onset(RenderNoteAt(c.offset, c.tempoScale));
    ASSERT_TRUE(atClock && placed);
    // Within FluidSynth's block of 64 frames.
    EXPECT_NEAR(double(*placed) - double(*atClock), c.ms * 44.1, 64.0);
}

// 5 and 19 ticks inside the clock; 20 is the next clock's start. At half
// the tempo a clock lasts 40 ms.
INSTANTIATE_TEST_SUITE_P(Engine, ClockPlaceRender,
                         ::testing::Values(PlaceCase{5, 1.0, 5.0}, PlaceCase{19, 1.0, 19.0}, PlaceCase{20, 1.0, 20.0},
                                           PlaceCase{5, 0.5, 10.0}, PlaceCase{20, 0.5, 40.0}));

TEST(ClockPlaceRender, TwoRendersAreAlikeToTheSample) {
    const wav_test::Wav first = RenderNoteAt(5);
    const wav_test::Wav second = RenderNoteAt(5);
    ASSERT_FALSE(first.samples.empty());
    EXPECT_TRUE(first.samples == second.samples);
}

}  // namespace clock_place_render
