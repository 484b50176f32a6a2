// A show's own SoundFont comes from the director: the check reads it as
// FluidSynth does, taking it or saying in one line why not, without reading
// past its end or trusting its sizes.
#include <cstddef>
#include <cstdint>
#include <string>

#include "core/Sources/showdata/show_sound_font.h"
#include "fuzz/support/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string path = zarn::fuzz::WriteScratchFile("font.sf2", data, size);
    const std::string problem = zarn_midi::SoundFontFileProblem(path);
    zarn::fuzz::Check(problem.find('\n') == std::string::npos, "a SoundFont refusal is more than one line");
    return 0;
}
