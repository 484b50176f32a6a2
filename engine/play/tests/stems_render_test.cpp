// The stems render as a sound designer uses it: a 40-staff pit book rendered
// by the console player once to a stereo file and once with --stems into a
// folder. Each section must be heard in its own stem's file alone, the files
// added up must be the stereo render within rounding (and judged alike by
// the shared measure), and a stem made in the change log gets its own file.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/Sources/changelog/change_log.h"
#include "tests/support/changelogs/change_log_builder.h"
#include "tests/support/shows/pit_book.h"
#include "tests/support/shows/show_folder.h"
#include "tests/support/subprocess.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

// Runs the console player as a separate program on a pit book written to a temporary folder, reads
// its WAV files back as raw samples and judges them by loudness within time windows. The fixture
// writes a new book for each test; a test may then put its own change log or sound effect into the
// show folder, which has to happen before the render. ReadWav and Rms turn the files into levels,
// and WriteWav makes both the effect's audio and the summed mix for the outside measure. Times are
// seconds from the file's first frame.
constexpr double kRate = 44100.0;

// Interleaved 16-bit stereo samples of a WAV written by the player.
std::vector<std::int16_t> ReadWav(const fs::path& path) {
    // Only the plain 44-byte header is accepted, with "data" at byte 36. Anything else, a missing
    // file included, gives an empty vector, which Rms then reports as silence. A check for zero
    // therefore needs another check that the same file holds sound or has the right length.
    std::ifstream in(path, std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(in), {}};
    if (bytes.size() < 44 || bytes.compare(0, 4, "RIFF") != 0 || bytes.compare(36, 4, "data") != 0) return {};
    std::vector<std::int16_t> samples((bytes.size() - 44) / 2);
    for (std::size_t i = 0; i < samples.size(); ++i) {
        // Through unsigned char, so that a byte of 0x80 or more isn't sign-extended into the other
        // half: low 0x00 and high 0x80 make 0x8000, which is -32768.
        const auto low = static_cast<unsigned char>(bytes[44 + 2 * i]);
        const auto high = static_cast<unsigned char>(bytes[44 + 2 * i + 1]);
        samples[i] = static_cast<std::int16_t>(static_cast<std::uint16_t>(low | high << 8));
    }
    return samples;
}

void WriteWav(const fs::path& path, const std::vector<std::int16_t>& samples) {
    std::ofstream out(path, std::ios::binary);
    const auto u32 = [&](std::uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    const auto u16 = [&](std::uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    const auto data = static_cast<std::uint32_t>(samples.size() * 2);
    out.write("RIFF", 4);
    // The RIFF size leaves out its own first 8 bytes: 4 for "WAVE", 24 for the format chunk and 8
    // for the data chunk's header make 36, plus the samples.
    u32(36 + data);
    out.write("WAVEfmt ", 8);
    u32(16);
    u16(1);
    u16(2);
    u32(44100);
    // Bytes a second: 44100 frames of two 16-bit samples, 4 bytes each frame.
    u32(44100 * 4);
    u16(4);
    u16(16);
    out.write("data", 4);
    u32(data);
    out.write(reinterpret_cast<const char*>(samples.data()), static_cast<std::streamsize>(data));
}

// RMS over [from, to) seconds, 0-1.
double Rms(const std::vector<std::int16_t>& samples, double from, double to) {
    // Rounded down to a whole frame before doubling, so a window starts on a left sample: 0.5 s is
    // frame 22050, sample 44100. Both channels go into one mean.
    const auto first = static_cast<std::size_t>(from * kRate) * 2;
    const auto last = std::min(samples.size(), static_cast<std::size_t>(to * kRate) * 2);
    double sum = 0;
    for (std::size_t i = first; i < last; ++i) sum += static_cast<double>(samples[i]) * samples[i];
    // A window that is empty or begins past the end of the samples gives 0 instead of dividing by
    // zero.
    return last > first ? std::sqrt(sum / static_cast<double>(last - first)) / 32768.0 : 0;
}

class StemsRender : public ::testing::Test {
protected:
    zarn::test::ProgramRun Play(const std::vector<std::string>& args) {
        std::vector<std::string> argv{KESTRUN_PLAY_PATH, show_.string(), "--data", (work_.path() / "data").string()};
        argv.insert(argv.end(), args.begin(), args.end());
        // The player's data folder is removed before each run, so a second run in the same test
        // starts without what the first one left there.
        fs::remove_all(work_.path() / "data");
        return zarn::test::RunProgram(argv, {{"XDG_DATA_HOME", (work_.path() / "xdg").string()}}, work_.path() / "run");
    }

    // Renders the stems into a fresh folder; the files by name.
    std::vector<std::string> RenderStems(const fs::path& folder) {
        fs::create_directories(folder);
        // The slash at the end belongs to the form --stems asks for, wav:FOLDER/, and the player
        // refuses a folder that doesn't exist, hence the create_directories before it.
        const zarn::test::ProgramRun run = Play({"--sink", "wav:" + folder.string() + "/", "--stems"});
        EXPECT_EQ(run.exit, 0) << run.out << run.err;
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
        // Directory order is unspecified; sorting lets a caller compare the list with its own
        // sorted one.
        std::sort(names.begin(), names.end());
        return names;
    }

    zarn::test::TempDir work_;
    fs::path show_ = work_.path() / "show";
    // The order of these three members matters: the show's path is made from work_, and the book
    // is written to that path.
    zarn::test::PitBook book_ = zarn::test::WritePitBookFolder(show_);
};

TEST_F(StemsRender, EachSectionIsInItsOwnStemAndTheStemsAddUpToTheStereoRender) {
    const fs::path mix = work_.path() / "mix.wav";
    const zarn::test::ProgramRun stereo = Play({"--sink", "wav:" + mix.string()});
    ASSERT_EQ(stereo.exit, 0) << stereo.out << stereo.err;
    const fs::path folder = work_.path() / "stems";
    std::vector<std::string> expected;
    for (const std::string& section : book_.sections) expected.push_back(section + ".wav");
    expected.push_back("Effects.wav");
    expected.push_back("Reverb and chorus.wav");
    std::sort(expected.begin(), expected.end());
    // The whole list must match, so a surplus file fails as much as a missing one.
    ASSERT_EQ(RenderStems(folder), expected);

    const std::vector<std::int16_t> stereoSamples = ReadWav(mix);
    ASSERT_FALSE(stereoSamples.empty());
    // Wider than 16 bits, because the stems' sum can pass the sample range before it is compared.
    std::vector<long> sum(stereoSamples.size(), 0);
    for (const std::string& name : expected) {
        const std::vector<std::int16_t> stem = ReadWav(folder / name);
        ASSERT_EQ(stem.size(), stereoSamples.size()) << name;
        for (std::size_t i = 0; i < stem.size(); ++i) sum[i] += stem[i];
    }
    // Each file rounds once, the stereo render once with FluidSynth's dither.
    const long rounding = static_cast<long>(expected.size()) + 2;
    long worst = 0;
    std::vector<std::int16_t> added(sum.size());
    for (std::size_t i = 0; i < sum.size(); ++i) {
        // The difference is taken from the unclamped sum; only the copy written for the shared
        // measure is limited to 16 bits, where 40000 would become 32767.
        worst = std::max(worst, std::labs(sum[i] - stereoSamples[i]));
        added[i] = static_cast<std::int16_t>(std::clamp(sum[i], -32768L, 32767L));
    }
    EXPECT_LE(worst, rounding);
    EXPECT_GT(Rms(stereoSamples, 0, book_.songSeconds), 0.005) << "no music";

    // A section sounds in its own window in its own stem; every other stem is
    // silent there (the release of the window before aside).
    const double w = book_.windowSeconds;
    for (std::size_t s = 0; s < book_.sections.size(); ++s) {
        const std::vector<std::int16_t> stem = ReadWav(folder / (book_.sections[s] + ".wav"));
        const double own = Rms(stem, static_cast<double>(s) * w, static_cast<double>(s) * w + book_.noteSeconds);
        EXPECT_GT(own, 0.002) << book_.sections[s] << " is not heard in its own window";
        for (std::size_t other = 0; other < book_.sections.size(); ++other) {
            // Only the following window is excused, for the release. For section 1 that skips
            // windows 1 and 2, while window 0 and those from 3 on must stay below a hundredth of
            // its own level.
            if (other == s || other == s + 1) continue;
            const double there = Rms(stem, static_cast<double>(other) * w, static_cast<double>(other + 1) * w);
            EXPECT_LT(there, own / 100) << book_.sections[s] << " sounds in " << book_.sections[other] << "'s window";
        }
    }
    // Exactly zero: the Effects file is written at full length even when no effect plays.
    EXPECT_EQ(Rms(ReadWav(folder / "Effects.wav"), 0, book_.songSeconds), 0.0);

    // The shared measure hears the stems added up as the stereo render.
    const fs::path addedPath = work_.path() / "added.wav";
    WriteWav(addedPath, added);
    const zarn::test::ProgramRun judged = zarn::test::RunProgram(
        {"/usr/bin/python3", SOUND_ALIKE_PATH, mix.string(), addedPath.string()}, {}, work_.path() / "judge");
    EXPECT_EQ(judged.exit, 0) << judged.out << judged.err;
}

TEST_F(StemsRender, AStemMadeInTheChangeLogGetsItsTracksAndAFileOfItsOwn) {
    // The strings' first staff moved into a new stem "Solo violin".
    zarn::test::ChangeLogBuilder log("Pit");
    log.Song("1", "Pit", 480, 0);
    CL::ChangeLog edited = log.Build();
    CL::StemAssignment stems;
    stems.addedStems = {"Solo violin"};
    // Index 2 is the strings, in the tracks as in the windows, so the levels below are measured
    // from two windows in.
    const std::uint16_t solo = book_.tracks[2].front();
    stems.movedTracks[solo] = "Solo violin";
    edited.SetStems(stems);
    zarn::test::WriteChangeLogFile(show_, "Pit-2.0.logdata", edited);

    const fs::path folder = work_.path() / "stems";
    const std::vector<std::string> names = RenderStems(folder);
    ASSERT_NE(std::find(names.begin(), names.end(), "Solo violin.wav"), names.end());
    const double start = 2 * book_.windowSeconds;
    const double soloLevel = Rms(ReadWav(folder / "Solo violin.wav"), start, start + book_.noteSeconds);
    const double restLevel = Rms(ReadWav(folder / "Strings.wav"), start, start + book_.noteSeconds);
    EXPECT_GT(soloLevel, 0.001) << "the moved staff is not in its new stem";
    EXPECT_GT(restLevel, 0.001) << "the other string staves left their stem";
    // Silence before the strings' window shows that no staff of an earlier section came along into
    // the new stem.
    EXPECT_EQ(Rms(ReadWav(folder / "Solo violin.wav"), 0, start), 0.0);
}

TEST_F(StemsRender, AnEffectWithAnOutputPathSoundsOnItsStemAlone) {
    // A 0.3 s tone from the show's sfx folder, once on the path "Thunder"
    // after the keys' note, once on no path after the guitars'.
    fs::create_directories(show_ / "sfx");
    std::vector<std::int16_t> tone;
    for (int i = 0; i < static_cast<int>(0.3 * kRate); ++i) {
        const auto sample = static_cast<std::int16_t>(16000 * std::sin(2 * M_PI * 1000.0 * i / kRate));
        tone.push_back(sample);
        tone.push_back(sample);
    }
    WriteWav(show_ / "sfx" / "tone.wav", tone);
    const double onPath = 0.6;
    const double onNone = 1.6;
    // At 960 ticks a second, with tick 1920 as the render's second 0: 0.6 s is tick 2496 and 1.6 s
    // is tick 3456.
    const auto tick = [](double seconds) { return static_cast<std::uint32_t>(1920 + seconds * 960); };
    zarn::test::ChangeLogBuilder log("Pit");
    log.Song("1", "Pit", 480, 0)
        .Sfx(tick(onPath), zarn::test::SfxProps("tone.wav", "OUT1"))
        .Sfx(tick(onNone), zarn::test::SfxProps("tone.wav"))
        .Output("OUT1", "Thunder");
    zarn::test::WriteChangeLogFile(show_, "Pit-2.0.logdata", log.Build());

    const fs::path folder = work_.path() / "stems";
    const std::vector<std::string> names = RenderStems(folder);
    ASSERT_NE(std::find(names.begin(), names.end(), "Thunder.wav"), names.end());
    const auto level = [&](const std::string& stem, double at) {
        // The window stays 0.05 s inside both ends of the 0.3 s tone, so a small shift in its
        // start doesn't change the level.
        return Rms(ReadWav(folder / (stem + ".wav")), at + 0.05, at + 0.25);
    };
    EXPECT_GT(level("Thunder", onPath), 0.1);
    EXPECT_EQ(level("Effects", onPath), 0.0);
    EXPECT_EQ(level("Thunder", onNone), 0.0);
    EXPECT_GT(level("Effects", onNone), 0.1);
    for (const std::string& section : book_.sections) {
        // A small bound and not zero, since a section's own notes may still be ringing; the tone
        // itself, with a peak of 16000, has an RMS near 0.35.
        EXPECT_LT(level(section, onPath), 0.01) << "the tone reached " << section;
    }
}

// Wrong arguments end with exit code 2, and a well-formed path to a folder that isn't there with
// 1. Just the first line of the error output is compared, so more text may follow it.
TEST_F(StemsRender, StemsNeedAWavFolder) {
    struct Case {
        std::vector<std::string> args;
        int exit;
        std::string firstLine;
    };
    const Case cases[] = {
        {{"--stems"}, 2, "kestrun_play: --stems needs --sink wav:FOLDER/ (one WAV file per stem in that folder)"},
        {{"--sink", "loopback", "--stems"}, 2, "kestrun_play: --stems needs --sink wav:FOLDER/ (one WAV file per stem in that folder)"},
        {{"--sink", "wav:" + (work_.path() / "missing").string() + "/", "--stems"}, 1,
         "kestrun_play: the folder \"" + (work_.path() / "missing").string() + "/\" for the stems does not exist"},
    };
    for (const Case& c : cases) {
        const zarn::test::ProgramRun run = Play(c.args);
        EXPECT_EQ(run.exit, c.exit) << c.firstLine;
        EXPECT_EQ(run.err.substr(0, run.err.find('\n')), c.firstLine);
    }
}

}  // namespace
