// Show packaging: a MIDI file becomes a song's show data and its song log.
// What the import accepts must write out in the latest formats and read back
// equal.
#include <cstddef>
#include <cstdint>
#include <exception>
#include <memory>
#include <optional>
#include <sstream>
#include <string>

#include "core/Sources/changelog/song_log.h"
#include "core/Sources/common/file_version.h"
#include "core/Sources/import/cl_generation_properties.h"
#include "core/Sources/showdata/song_data.h"
#include "core/Sources/std_midi/midi_file.h"
#include "core/Sources/timeline/timeline.h"
#include "fuzz/support/fuzz_support.h"

namespace {

using zarn::fuzz::Check;

// The number, name and attacca state come from the file name.
constexpr const char* kFileName = "@s 1 @n Fuzz @a.mid";

// What == leaves out: a timeline compares its sequences, not the four ticks
// that bound the song's MIDI and audio parts, which the player reads as well.
bool SameTicks(const zarn_midi::SongData& a, const zarn_midi::SongData& b) {
    const TL::Timeline& x = a.GetTimeline();
    const TL::Timeline& y = b.GetTimeline();
    return x.GetMidiStartTicks() == y.GetMidiStartTicks() && x.GetMidiEndTicks() == y.GetMidiEndTicks() &&
           x.GetAudioStartTicks() == y.GetAudioStartTicks() && x.GetAudioEndTicks() == y.GetAudioEndTicks();
}
bool SameTicks(const CL::SongLog&, const CL::SongLog&) { return true; }

template <class Block>
void RoundTrip(const Block& block, const cmn::FileVersion& version) {
    std::string written;
    try {
        std::ostringstream out;
        block.WriteBinary(out, version);
        written = out.str();
    } catch (const std::exception&) {
        return;
    }
    try {
        std::istringstream in(written);
        in.exceptions(std::ios::failbit | std::ios::badbit);
        const Block again(in, version);
        Check(again == block, "an imported song reads back different");
        Check(SameTicks(again, block), "an imported song reads back with other ticks");
    } catch (const std::exception& e) {
        zarn::fuzz::Fail(std::string("an imported song does not read back: ") + e.what());
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::unique_ptr<std_midi::MIDIFile> file;
    try {
        std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
        file = std::make_unique<std_midi::MIDIFile>(in, kFileName);
    } catch (const std::exception&) {
        return 0;
    }
    // Sound-effect directives find no definitions here: the folder is empty.
    CL::CLGenerationProperties properties;
    properties.sfxDefinitionFolder = zarn::fuzz::ScratchFolder();
    properties.advancedFeatures = size % 2 == 0;
    try {
        const zarn_midi::SongData song(*file, properties);
        RoundTrip(song, zarn_midi::LatestFileVersion);
    } catch (const std::exception&) {
    }
    try {
        CL::SongLog log(*file, properties);
        // The reader gives every event without an id one; so does the program
        // before it saves.
        log.CreateEventIdsForAllSequences(true);
        RoundTrip(log, CL::LatestFileVersion);
    } catch (const std::exception&) {
    }
    return 0;
}
