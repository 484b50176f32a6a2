// The SoundFont check against FluidSynth itself: every file of the table is
// taken by the check exactly when FluidSynth loads it, and a refusal names
// the true reason. Debian's SF2 and SF3 sets, and copies of the small stock
// set made odd, padded, longer, cut short or damaged in one part.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>

#include "core/Sources/showdata/show_sound_font.h"
#include "midi/Sources/fluidsynth/fluid_synth_sink.h"
#include "tests/support/temp_dir.h"

namespace {

using midi_platform::FluidSynthOptions;
using midi_platform::FluidSynthSink;

constexpr const char* kMuseScoreGeneral = "/usr/share/sounds/sf3/MuseScore_General.sf3";
constexpr const char* kFluidR3 = "/usr/share/sounds/sf2/FluidR3_GM.sf2";

// A file that cannot be opened gives an empty string, not an error. The test therefore asserts
// that the stock set is not empty before it computes any offsets from it.
std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Reads a little-endian 32-bit number. Each byte goes through unsigned char first, because a plain
// char of 0x80 or more may be negative and would smear its sign over the higher bits. The caller
// must make sure that four bytes exist at the offset.
uint32_t Get32(const std::string& bytes, size_t at) {
    return static_cast<uint32_t>(static_cast<unsigned char>(bytes[at]) |
                                 static_cast<unsigned char>(bytes[at + 1]) << 8 |
                                 static_cast<unsigned char>(bytes[at + 2]) << 16 |
                                 static_cast<uint32_t>(static_cast<unsigned char>(bytes[at + 3])) << 24);
}

// Writes the lowest byte first, matching Get32: 0x0102 becomes the bytes 02 01 00 00. The string
// keeps its length, so the four bytes must already be there.
void Put32(std::string& bytes, size_t at, uint32_t value) {
    for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<char>(value >> (8 * i) & 0xFF);
}

void AddToSize(std::string& bytes, size_t at, uint32_t more) { Put32(bytes, at, Get32(bytes, at) + more); }

// Where the lists of a stock SoundFont begin (their "LIST" headers), one
// right after the other.
struct Layout {
    // The first list begins at 12 because the RIFF header before it takes three four-byte fields:
    // the tag, the size and the form type.
    size_t info = 12, samples = 0, presets = 0;
    explicit Layout(const std::string& bytes) {
        // A list occupies eight bytes for its tag and size, plus the size it states. With an INFO
        // size of 100 the samples begin at 12 + 8 + 100 = 120. No pad byte is added for an odd
        // size, which suits the files built by OddSamples.
        samples = info + 8 + Get32(bytes, info + 4);
        presets = samples + 8 + Get32(bytes, samples + 4);
    }
};

// The sample data one byte longer, odd, with no pad byte after it: the way
// an SF3's compressed samples are written.
std::string OddSamples(std::string bytes) {
    // The offsets are taken before the insertion. The presets offset is also the end of the sample
    // list, so the new byte becomes the last one of the sample data.
    const Layout layout(bytes);
    bytes.insert(layout.presets, 1, '\x11');
    // Three nested sizes cover the new byte and must grow together: the whole RIFF, the sample
    // list and the smpl chunk inside it. If one were left out, the file would be damaged in
    // another way than the case intends.
    AddToSize(bytes, 4, 1);
    AddToSize(bytes, layout.samples + 4, 1);
    AddToSize(bytes, layout.samples + 16, 1);  // smpl, after "LIST", size, "sdta"
    return bytes;
}

// The odd sample data followed by a RIFF pad byte.
std::string PaddedOddSamples(const std::string& stock) {
    std::string bytes = OddSamples(stock);
    // The layout is computed afresh because the presets have moved by one byte. Only the RIFF size
    // then counts the pad byte, not the list or smpl size, so the pad stands exactly where a
    // reader following the sizes expects the presets.
    bytes.insert(Layout(bytes).presets, 1, '\0');
    AddToSize(bytes, 4, 1);
    return bytes;
}

// Overwrites the first occurrence only, and as many bytes as the new name has. Both names must be
// equally long for the rest of the file to keep its offsets. A name that does not occur makes
// replace throw std::out_of_range.
std::string Renamed(std::string bytes, const std::string& from, const std::string& to) {
    bytes.replace(bytes.find(from), to.size(), to);
    return bytes;
}

std::string WithVersion(std::string bytes, uint16_t major) {
    // The version data follows the chunk's four-byte name and four-byte size, hence the 8. Only
    // the major number is changed, and only its low byte is used. The minor number stays as in the
    // stock set, which is why the messages speak of versions 1.1 and 4.1. The bytes must contain
    // an ifil chunk.
    const size_t ifil = bytes.find("ifil");
    bytes[ifil + 8] = static_cast<char>(major);
    bytes[ifil + 9] = 0;
    return bytes;
}

bool FluidSynthLoads(const std::string& path, const zarn::test::TempDir& dir) {
    FluidSynthOptions options;
    options.soundFont = path;
    try {
        // The sink is discarded at once, since only whether it opens matters. Any standard
        // exception counts as a refusal, so the output path has to be writable or a good SoundFont
        // would look refused too.
        FluidSynthSink::OpenWav(dir.file("render.wav"), options);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

// The expected text is a prefix of the problem, so a case may give just the start of a long
// message. An empty text means that both the check and FluidSynth must accept the file.
struct Case {
    const char* name;
    std::string path;   // a Debian file, or written into the test's folder
    std::string says;   // empty: taken
};

TEST(SoundFontCheck, TakesExactlyWhatFluidSynthLoadsAndSaysWhyNot) {
    zarn::test::TempDir dir;
    const std::string stock = ReadAll(FluidSynthOptions::kDefaultSoundFont);
    ASSERT_FALSE(stock.empty()) << FluidSynthOptions::kDefaultSoundFont << " is missing: install timgm6mb-soundfont";
    for (const char* path : {kMuseScoreGeneral, kFluidR3}) {
        ASSERT_TRUE(std::filesystem::is_regular_file(path))
            << path << " is missing: install musescore-general-soundfont-small and fluid-soundfont-gm";
    }
    const std::string odd = OddSamples(stock);
    // These are the offsets of the unchanged stock set, used to cut a copy 100 bytes into its
    // preset list.
    const Layout layout(stock);
    // The whole table is built before the first case runs, so the changed copies are all written
    // up front. The cuts fall in different parts: 40 bytes end inside the names, while 6 bytes end
    // inside the RIFF size field, so that file cannot even state its length and is reported as no
    // SoundFont.
    const Case cases[] = {
        {"TimGM6mb (SF2)", FluidSynthOptions::kDefaultSoundFont, ""},
        {"FluidR3 GM (SF2)", kFluidR3, ""},
        {"MuseScore General (SF3, odd samples without a pad byte)", kMuseScoreGeneral, ""},
        {"odd samples without a pad byte", dir.write("odd.sf2", odd), ""},
        {"odd samples with a pad byte", dir.write("padded.sf2", PaddedOddSamples(stock)),
         "is damaged: its presets (a LIST of type pdta) do not follow its samples at byte " +
             std::to_string(Layout(odd).presets) + ", where a pad byte stands before it"},
        {"a byte more than its header says", dir.write("longer.sf2", stock + '\0'),
         "is damaged: it is 1 byte longer than its header says"},
        {"cut inside its names", dir.write("cut-names.sf2", stock.substr(0, 40)),
         "is cut short: it has 40 of its " + std::to_string(stock.size()) + " bytes"},
        {"cut inside its samples", dir.write("cut-samples.sf2", stock.substr(0, stock.size() / 2)),
         "is cut short: it has " + std::to_string(stock.size() / 2) + " of its"},
        {"cut inside its presets", dir.write("cut-presets.sf2", stock.substr(0, layout.presets + 100)),
         "is cut short"},
        {"one byte short", dir.write("short.sf2", stock.substr(0, stock.size() - 1)), "is cut short"},
        {"cut inside its header", dir.write("cut-header.sf2", stock.substr(0, 6)), "is no SoundFont"},
        {"of version 1", dir.write("version1.sf2", WithVersion(stock, 1)),
         "is of SoundFont version 1.1, which FluidSynth does not load"},
        {"of version 4", dir.write("version4.sf2", WithVersion(stock, 4)), "is of SoundFont version 4.1"},
        {"without its preset modulators", dir.write("no-pmod.sf2", Renamed(stock, "pmod", "xmod")),
         "is damaged: its presets (pdta) lack their part \"pmod\""},
        {"without its names", dir.write("no-info.sf2", Renamed(stock, "INFO", "XNFO")),
         "is damaged: its names (a LIST of type INFO) do not begin at byte 12"},
        {"a name of no known kind", dir.write("odd-name.sf2", Renamed(stock, "INAM", "XNAM")),
         "is damaged: its names (INFO) hold an entry of no known kind"},
        {"no SoundFont at all", dir.write("letter.sf2", "Dear all, here is our SoundFont"), "is no SoundFont"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string problem = zarn_midi::SoundFontFileProblem(c.path);
        const bool taken = c.says.empty();
        if (taken) {
            EXPECT_EQ(problem, "");
        } else {
            // Searching backwards from position 0 can match only at the very start, so this tests
            // for a prefix.
            EXPECT_EQ(problem.rfind(c.says, 0), 0u) << problem;
        }
        // Runs for each case, even when the message check above has failed, since EXPECT does not
        // end the test. A verdict that differs from FluidSynth's fails here in either direction.
        EXPECT_EQ(FluidSynthLoads(c.path, dir), taken) << "FluidSynth disagrees with the check: " << problem;
    }
}

}  // namespace
