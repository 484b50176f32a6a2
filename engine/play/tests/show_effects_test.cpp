// A show's own sound effects, end to end as a director makes and hears them:
// a MIDI file with "@sfx" markers and a short tone, packaged into a show,
// rendered offline by the console player; the tone must be in the file at
// its bar and level, whatever format it came in, to its end after the last
// bar line, and a damaged or missing file is named and skipped. Only stock
// effects are ever said to be without a manifest.
#include <gtest/gtest.h>
#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "packaging/Sources/show/show_packager.h"
#include "packaging/Sources/smf/smf_writer.h"
#include "tests/support/changelogs/change_log_builder.h"
#include "tests/support/shows/show_builder.h"
#include "tests/support/shows/show_folder.h"
#include "tests/support/subprocess.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using zarn::packaging::SmfWriter;

constexpr int kRate = 44100;
constexpr uint16_t kPpqn = 480;
constexpr uint32_t kBar = 4 * kPpqn;   // 4/4
constexpr double kSecondsPerBar = 2.0;  // 120 bpm
constexpr double kToneAmplitude = 0.5;
// The render's first frame is bar 1's first clock; an effect starts within
// a millisecond of its tick (its delay inside the clock is whole ms).
constexpr double kTimingTolerance = 0.002;

// A 1 kHz sine of the given length and format (SF_FORMAT_...).
void WriteTone(const std::string& path, int format, double seconds) {
    SF_INFO info{};
    info.samplerate = kRate;
    info.channels = 1;
    info.format = format;
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    ASSERT_NE(file, nullptr) << sf_strerror(nullptr);
    std::vector<float> samples(static_cast<size_t>(seconds * kRate));
    for (size_t i = 0; i < samples.size(); ++i) {
        samples[i] = static_cast<float>(kToneAmplitude * std::sin(2 * M_PI * 1000.0 * static_cast<double>(i) / kRate));
    }
    sf_writef_float(file, samples.data(), static_cast<sf_count_t>(samples.size()));
    sf_close(file);
}

// Eight bars: one piano note on the first beat, "@sfx tone" at markerTick.
std::string WriteSong(const zarn::test::TempDir& dir, uint32_t markerTick) {
    SmfWriter writer(kPpqn);
    writer.AddTrack()
        .Tempo(0, 500000)
        .TimeSignature(0, 4, 2, 24, 8)
        .Marker(markerTick, "@sfx tone")
        .EndOfTrack(8 * kBar);
    writer.AddTrack()
        .TrackName("Piano")
        .ProgramChange(0, 0, 0)
        .NoteOn(0, 0, 60, 100)
        .NoteOff(kPpqn, 0, 60)
        .EndOfTrack(8 * kBar);
    const std::string path = dir.file("song.mid");
    writer.Write(path);
    return path;
}

struct Rendered {
    zarn::test::ProgramRun run;
    std::vector<float> left;
};

class ShowEffects : public ::testing::Test {
protected:
    // The definition folder with tone.json naming `file`, and the tone in it.
    void WriteDefinitions(const std::string& file, int format, double seconds, double volume) {
        fs::create_directories(defs_);
        std::ofstream(defs_ / "tone.json") << R"({"effect_id": ")" << file << R"(", "name": "Tone", "volume": )"
                                           << volume << "}";
        if (format != 0) WriteTone((defs_ / file).string(), format, seconds);
    }

    zarn::packaging::ShowResult Package(uint32_t markerTick) {
        zarn::packaging::ShowRequest request;
        request.showName = "Effects";
        request.songs.push_back({WriteSong(work_, markerTick), "", std::nullopt});
        request.sfxFolder = defs_.string();
        request.target = show_.string();
        return zarn::packaging::PackageShow(request, nullptr);
    }

    Rendered Render() {
        Rendered result;
        const fs::path wav = work_.path() / "render.wav";
        result.run = zarn::test::RunProgram({KESTRUN_PLAY_PATH, show_.string(), "--data", (work_.path() / "data").string(),
                                             "--sink", "wav:" + wav.string(), "--one-song"},
                                            {}, work_.path() / "scratch");
        SF_INFO info{};
        SNDFILE* file = sf_open(wav.string().c_str(), SFM_READ, &info);
        if (file == nullptr) return result;
        std::vector<float> frames(static_cast<size_t>(info.frames) * static_cast<size_t>(info.channels));
        sf_readf_float(file, frames.data(), info.frames);
        sf_close(file);
        for (size_t i = 0; i < frames.size(); i += static_cast<size_t>(info.channels)) result.left.push_back(frames[i]);
        return result;
    }

    zarn::test::TempDir work_;
    fs::path defs_ = work_.path() / "defs";
    fs::path show_ = work_.path() / "show";
};

double SecondsOf(size_t frame) { return static_cast<double>(frame) / kRate; }

// The first frame at or after `from` louder than `level`; npos when none.
size_t FirstAbove(const std::vector<float>& samples, float level, size_t from = 0) {
    for (size_t i = from; i < samples.size(); ++i) {
        if (std::fabs(samples[i]) > level) return i;
    }
    return std::string::npos;
}

size_t LastAbove(const std::vector<float>& samples, float level) {
    for (size_t i = samples.size(); i-- > 0;) {
        if (std::fabs(samples[i]) > level) return i;
    }
    return std::string::npos;
}

struct FormatCase {
    const char* file;
    int format;
    double levelTolerance;  // Vorbis is lossy
};

TEST_F(ShowEffects, TheToneSoundsAtItsBarAndLevelInTheRenderWhateverItsFormat) {
    const FormatCase cases[] = {
        {"tone.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 0.02},
        {"tone.flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 0.02},
        {"tone.ogg", SF_FORMAT_OGG | SF_FORMAT_VORBIS, 0.1},
    };
    for (const FormatCase& c : cases) {
        SCOPED_TRACE(c.file);
        fs::remove_all(defs_);
        fs::remove_all(show_);
        const double volume = 0.8;
        WriteDefinitions(c.file, c.format, 0.5, volume);
        // Bar 5 of the file.
        const zarn::packaging::ShowResult made = Package(4 * kBar);
        ASSERT_TRUE(made.ok()) << made.refusals.front();
        EXPECT_TRUE(fs::is_regular_file(show_ / "sfx" / c.file)) << "the audio travels with the show";

        const Rendered rendered = Render();
        ASSERT_EQ(rendered.run.exit, 0) << rendered.run.err;
        const size_t music = FirstAbove(rendered.left, 0.002f);
        ASSERT_NE(music, std::string::npos) << "the piano's note is in the file";
        // The piano has died away long before bar 5; the tone is far louder.
        const size_t tone = FirstAbove(rendered.left, 0.1f, music + kRate);
        ASSERT_NE(tone, std::string::npos) << "no tone in the render";
        EXPECT_NEAR(SecondsOf(tone), 4 * kSecondsPerBar, kTimingTolerance);

        const auto toneEnd = std::min(rendered.left.size(), tone + kRate / 2);
        float peak = 0;
        size_t crossings = 0;
        for (size_t i = tone; i < toneEnd; ++i) {
            peak = std::max(peak, std::fabs(rendered.left[i]));
            if (i > tone && (rendered.left[i - 1] < 0) != (rendered.left[i] < 0)) ++crossings;
        }
        EXPECT_NEAR(peak, volume * kToneAmplitude, volume * kToneAmplitude * c.levelTolerance);
        // 1 kHz for about half a second: two crossings a period.
        EXPECT_NEAR(static_cast<double>(crossings), 1000.0, 30.0);
    }
}

TEST_F(ShowEffects, AnEffectOnTheLastBarLinePlaysToItsEnd) {
    WriteDefinitions("tone.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 2.0, 1.0);
    const zarn::packaging::ShowResult made = Package(8 * kBar);
    ASSERT_TRUE(made.ok()) << made.refusals.front();
    const Rendered rendered = Render();
    ASSERT_EQ(rendered.run.exit, 0) << rendered.run.err;
    const size_t music = FirstAbove(rendered.left, 0.002f);
    const size_t tone = FirstAbove(rendered.left, 0.25f, music + kRate);
    const size_t last = LastAbove(rendered.left, 0.25f);
    ASSERT_NE(tone, std::string::npos);
    EXPECT_NEAR(SecondsOf(tone), 8 * kSecondsPerBar, kTimingTolerance);
    // Longer than the render's own tail after the music: it was waited for.
    EXPECT_NEAR(SecondsOf(last - tone), 2.0, 0.01);
}

// A marker between two MIDI clocks (20 ticks a clock, about 1 ms a tick):
// the tone starts at its own tick, as a note there would, neither at its
// clock's start nor a clock before it. The render's first frame is bar 1's
// first clock, where the piano's note is struck.
TEST_F(ShowEffects, AnEffectInsideAClockStartsAtItsOwnTick) {
    WriteDefinitions("tone.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 0.5, 1.0);
    constexpr uint32_t kIntoTheClock = 10;
    const zarn::packaging::ShowResult made = Package(4 * kBar + kIntoTheClock);
    ASSERT_TRUE(made.ok()) << made.refusals.front();
    const Rendered rendered = Render();
    ASSERT_EQ(rendered.run.exit, 0) << rendered.run.err;
    const size_t music = FirstAbove(rendered.left, 0.002f);
    ASSERT_LT(SecondsOf(music), 0.01) << "the piano sounds from the first clock";
    const size_t tone = FirstAbove(rendered.left, 0.25f, music + kRate);
    ASSERT_NE(tone, std::string::npos);
    const double secondsPerTick = kSecondsPerBar / kBar;
    EXPECT_NEAR(SecondsOf(tone), 4 * kSecondsPerBar + kIntoTheClock * secondsPerTick, kTimingTolerance);
}

struct BadCase {
    const char* name;
    std::string bytes;  // empty: no file at all
    const char* reason;
};

TEST_F(ShowEffects, ADamagedOrMissingFileIsNamedOnceAndTheMusicStillPlays) {
    const BadCase cases[] = {
        {"damaged", std::string("RIFF\x24\x00\x00\x00WAVEjunkjunkjunkjunk", 24), "does not decode"},
        {"missing", "", "is missing"},
    };
    WriteDefinitions("tone.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 0.5, 1.0);
    const zarn::packaging::ShowResult made = Package(4 * kBar);
    ASSERT_TRUE(made.ok()) << made.refusals.front();
    const fs::path audio = show_ / "sfx" / "tone.wav";
    for (const BadCase& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove(audio);
        if (!c.bytes.empty()) std::ofstream(audio, std::ios::binary) << c.bytes;

        const Rendered rendered = Render();
        ASSERT_EQ(rendered.run.exit, 0) << rendered.run.err;
        const std::string line = "Sound effect not played: " + audio.string() + ": ";
        const size_t at = rendered.run.err.find(line);
        ASSERT_NE(at, std::string::npos) << rendered.run.err;
        EXPECT_NE(rendered.run.err.find(c.reason, at), std::string::npos) << rendered.run.err;
        EXPECT_EQ(rendered.run.err.find(line, at + 1), std::string::npos) << "named once: " << rendered.run.err;
        const size_t music = FirstAbove(rendered.left, 0.002f);
        ASSERT_NE(music, std::string::npos) << "the music plays";
        EXPECT_EQ(FirstAbove(rendered.left, 0.1f, music + kRate), std::string::npos) << "nothing in its place";
    }
}

TEST_F(ShowEffects, APackagedMarkerWithoutItsDefinitionOrAudioRefusesItsSong) {
    struct Case {
        const char* name;
        bool definition;
        bool audio;
        std::vector<std::string> said;
    };
    const Case cases[] = {
        {"no audio", true, false, {"@sfx", "\"Tone\"", "tone.wav", "is missing"}},
        {"no definition", false, false, {"@sfx tone", "tone.json", "does not exist"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(defs_);
        fs::create_directories(defs_);
        if (c.definition) WriteDefinitions("tone.wav", c.audio ? SF_FORMAT_WAV | SF_FORMAT_PCM_16 : 0, 0.5, 1.0);
        const zarn::packaging::ShowResult made = Package(4 * kBar);
        ASSERT_EQ(made.refusals.size(), 1u);
        const std::string& refusal = made.refusals.front();
        EXPECT_EQ(refusal.rfind(work_.file("song.mid"), 0), 0u) << refusal;
        for (const std::string& word : c.said) EXPECT_NE(refusal.find(word), std::string::npos) << refusal;
        EXPECT_FALSE(fs::exists(show_)) << "nothing is written";
    }
}

// A director's show made in the window: one song with a door, a voice and a
// thunder ambience from the show's own "sfx" folder, and, where asked, a
// stock effect, "bell". No stock manifest is installed anywhere the player
// looks. The show's own effects play and nothing is said of them; a stock
// effect is the only one named.
TEST(ShowEffectsOnLoad, OnlyAStockEffectIsSaidNotToPlayWithoutAManifest) {
    for (const bool withStock : {false, true}) {
        SCOPED_TRACE(withStock ? "with a stock effect" : "the show's own effects only");
        zarn::test::TempDir work;
        const fs::path show = work.path() / "show";
        zarn::test::SongDef song{"1", "Storm", kPpqn, 3 * kBar};
        zarn::test::TrackDef piano{.id = 0, .name = "Piano"};
        piano.events = {zarn::test::NoteOn(kBar, 60), zarn::test::NoteOff(2 * kBar, 60)};
        song.tracks = {piano};
        zarn::test::ChangeLogBuilder log("Storm");
        log.Song("1", "Storm", kPpqn, 3 * kBar)
            .Sfx(kBar, zarn::test::SfxProps("door.wav"), "door")
            .Sfx(kBar + kPpqn, zarn::test::SfxProps("voice.wav"), "voice");
        if (withStock) log.Sfx(kBar + 2 * kPpqn, zarn::test::SfxProps("bell"), "bell");
        log.Ambient(kBar, 2 * kBar, zarn::test::SfxProps("thunder.wav"), "thunder");
        fs::create_directories(show / "sfx");
        zarn::test::WriteShowDataFile(show, "Storm.showdata", zarn::test::BuildShow("Storm", {song}));
        zarn::test::WriteChangeLogFile(show, "Storm-1.0.logdata", log.Build());
        for (const char* file : {"door.wav", "voice.wav", "thunder.wav"}) {
            WriteTone((show / "sfx" / file).string(), SF_FORMAT_WAV | SF_FORMAT_PCM_16, 0.2);
        }

        const fs::path wav = work.path() / "render.wav";
        const zarn::test::ProgramRun run = zarn::test::RunProgram(
            {KESTRUN_PLAY_PATH, show.string(), "--data", (work.path() / "data").string(), "--sink",
             "wav:" + wav.string()},
            {{"XDG_DATA_HOME", (work.path() / "xdg").string()}, {"XDG_DATA_DIRS", (work.path() / "none").string()}},
            work.path() / "scratch");
        ASSERT_EQ(run.exit, 0) << run.err;
        std::vector<std::string> notPlayed;
        std::istringstream lines(run.out + run.err);
        for (std::string line; std::getline(lines, line);) {
            // "Sound effect not played: <file>: <reason>" and the stock line.
            if (line.rfind("Sound effect", 0) == 0) notPlayed.push_back(line);
        }
        if (!withStock) {
            EXPECT_TRUE(notPlayed.empty()) << run.err;
            continue;
        }
        ASSERT_EQ(notPlayed.size(), 1u) << run.err;
        EXPECT_EQ(notPlayed.front().rfind("Sound effects not played: the change log names the stock effect \"bell\" "
                                          "(song 1), but there is no stock sound-effect manifest (no file ",
                                          0),
                  0u)
            << notPlayed.front();
    }
}

}  // namespace
