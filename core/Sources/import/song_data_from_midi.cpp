// A song of the show data from its MIDI file.
#include <cstdint>
#include <string>

#include "core/Sources/common/file_names.h"
#include "core/Sources/import/cl_generation_properties.h"
#include "core/Sources/import/warnings.h"
#include "core/Sources/showdata/showdata_errors.h"
#include "core/Sources/showdata/song_data.h"
#include "core/Sources/std_midi/midi_file.h"
#include "kit/format.h"

namespace zarn_midi {

SongData::SongData(const std_midi::MIDIFile& file, const CL::CLGenerationProperties& properties)
    : ppqn_(file.GetDivision()), length_(file.GetLength()) {
    uint8_t attacca = 0;  // kept by the song log, not by the song
    cmn::parse_filename(file.GetFilename(), number_, name_, attacca);
    warnings << std::endl << "Warnings for " << file.GetFilename() << ":" << std::endl;
    timeline_ = std::make_shared<TL::Timeline>(file, properties);
    try {
        voiceData_ = std::make_shared<VoiceData>(file, properties);
    } catch (const GroupsException& error) {
        throw GroupsException(kit::format("%s: %s '%s'", number_.c_str(), name_.c_str(), error.what()));
    }
}

}  // namespace zarn_midi
