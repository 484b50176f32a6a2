// The packager's MusicXML reader: any bytes (plain XML in any encoding, or a
// zip) are refused in words (SongRefused, one line), or become a MIDI file
// the packager normalises and the strict reader and the import take.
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
#include "packaging/Sources/musicxml/musicxml_song.h"
#include "packaging/Sources/normalise/normalised_song.h"

namespace {

using zarn::fuzz::Check;
using zarn::fuzz::Fail;

constexpr const char* kFileName = "@s 1 @n Fuzz.mid";

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::vector<uint8_t> bytes(data, data + size);
    zarn::packaging::MusicXmlSong score;
    try {
        score = zarn::packaging::ConvertMusicXml(bytes);
    } catch (const zarn::packaging::SongRefused& refused) {
        Check(std::string(refused.what()).find('\n') == std::string::npos, "a refusal of more than one line");
        return 0;
    }
    zarn::packaging::NormaliseOptions options;
    options.pageTurns = score.pageTurns;
    zarn::packaging::NormalisedSong song;
    try {
        song = zarn::packaging::NormaliseMidiFile(score.smf, options);
    } catch (const zarn::packaging::SongRefused& refused) {
        // The score's length may pass what a song's bytes allow; nothing else
        // of what the reader writes may be refused.
        const std::string why = refused.what();
        if (!why.starts_with("it is too long")) Fail("a score's own MIDI file is refused: " + why);
        return 0;
    }
    try {
        std::istringstream in(std::string(song.smf.begin(), song.smf.end()));
        const std_midi::MIDIFile file(in, kFileName);
        CL::CLGenerationProperties properties;
        properties.sfxDefinitionFolder = zarn::fuzz::ScratchFolder();
        const zarn_midi::SongData imported(file, properties);
        Check(imported.GetSongStartTickIndex() == song.leadInTicks, "the lead-in is not the song start");
        const CL::SongLog log(file, properties);
    } catch (const std::exception& e) {
        Fail(std::string("the import refuses a score: ") + e.what());
    }
    return 0;
}
