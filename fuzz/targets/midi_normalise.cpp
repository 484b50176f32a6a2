// The packager's first step: any bytes are refused in words (SongRefused) or
// normalised into a file the strict reader and the import take, every note
// of the file kept.
#include <cstddef>
#include <cstdint>
#include <exception>
#include <sstream>
#include <string>
#include <vector>

#include "core/Sources/changelog/song_log.h"
#include "core/Sources/import/cl_generation_properties.h"
#include "core/Sources/showdata/song_data.h"
#include "core/Sources/std_midi/midi_file.h"
#include "fuzz/support/fuzz_support.h"
#include "packaging/Sources/normalise/normalised_song.h"

namespace {

using zarn::fuzz::Check;
using zarn::fuzz::Fail;
using zarn::packaging::NormaliseMidiFile;
using zarn::packaging::NormaliseOptions;
using zarn::packaging::NormalisedSong;
using zarn::packaging::SongRefused;

constexpr const char* kFileName = "@s 1 @n Fuzz.mid";
// The import lays out this many beats for any file, however few its bytes.
constexpr size_t kBeatsOfAnyFile = 4096;

std_midi::MIDIFile ReadStrictly(const NormalisedSong& song) {
    try {
        std::istringstream in(std::string(song.smf.begin(), song.smf.end()));
        return std_midi::MIDIFile(in, kFileName);
    } catch (const std::exception& e) {
        Fail(std::string("the strict reader refuses a normalised file: ") + e.what());
    }
}

uint32_t NotesIn(const std_midi::MIDIFile& file) {
    uint32_t notes = 0;
    for (const auto& track : file.GetTracks()) {
        for (const auto& packet : track->GetPackets()) {
            for (const auto& message : packet.voice_messages()) {
                if (message.GetCode() == 0x90 && message.GetData2() > 0) ++notes;
            }
        }
    }
    return notes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::vector<uint8_t> bytes(data, data + size);
    NormaliseOptions options;
    options.keepPageTrack = size % 2 == 0;
    // The file's own directives may be faulty, which the import rightly
    // refuses: with them off, nothing of the file may make it refuse.
    options.keepDirectiveMarkers = false;
    NormalisedSong song;
    try {
        song = NormaliseMidiFile(bytes, options);
    } catch (const SongRefused&) {
        return 0;
    }
    const std_midi::MIDIFile file = ReadStrictly(song);
    Check(NotesIn(file) == song.noteCount, "the normalised file plays other notes than counted");
    Check(song.noteCount > 0, "a normalised file without notes");
    CL::CLGenerationProperties properties;
    properties.sfxDefinitionFolder = zarn::fuzz::ScratchFolder();
    size_t beats = 0;
    try {
        const zarn_midi::SongData imported(file, properties);
        Check(imported.GetSongStartTickIndex() == song.leadInTicks, "the lead-in is not the song start");
        beats = imported.GetTimeline().GetBarsBeats().size();
        const CL::SongLog log(file, properties);
    } catch (const std::exception& e) {
        Fail(std::string("the import refuses a normalised file: ") + e.what());
    }

    options.keepDirectiveMarkers = true;
    try {
        const std_midi::MIDIFile kept = ReadStrictly(NormaliseMidiFile(bytes, options));
        // Of the directives, the song data reads only the custom bars, which
        // the packager checks: a directive's other faults are the song log's.
        try {
            const zarn_midi::SongData imported(kept, properties);
        } catch (const std::exception& e) {
            Fail(std::string("the import refuses the directives kept: ") + e.what());
        }
    } catch (const SongRefused& e) {
        // A kept directive may be faulty: the refusal names its marker.
        // Else the beats a song may have grow with its file's bytes, and a
        // directive is a few bytes shorter than the named marker it becomes
        // without directives ("@vs 4", "@m vs 4"): a song at the edge of that
        // allowance is refused with its directives kept, for its length. No
        // directive may change that length, and no song within the beats any
        // file may have is too long.
        const std::string why = e.what();
        const bool namesItsMarker = why.starts_with("the marker \"@");
        const bool tooLong =
            why == "it is too long for its notes: " + std::to_string(beats) + " beats" && beats > kBeatsOfAnyFile;
        if (!namesItsMarker && !tooLong) Fail("refused only with directives kept: " + why);
    }
    return 0;
}
