// Standard MIDI Files come from the music department. The reader must refuse
// a damaged file with an error; what it accepts is listed in full, which
// walks every event it kept.
#include <cstddef>
#include <cstdint>
#include <exception>
#include <sstream>
#include <string>

#include "core/Sources/std_midi/midi_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    try {
        std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
        const std_midi::MIDIFile file(in, "fuzz.mid");
        std::ostringstream listing;
        file.WriteStringAll(listing, 0);
    } catch (const std::exception&) {
    }
    return 0;
}
