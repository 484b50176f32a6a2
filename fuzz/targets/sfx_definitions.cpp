// Sound-effect definition files come with the show's sound effects. A bad
// file is refused with std::runtime_error; a good one gives finite values.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>

#include "core/Sources/changelog/sfx_definitions.h"
#include "fuzz/support/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string path = zarn::fuzz::WriteScratchFile("definition.json", data, size);
    try {
        const CL::SfxProperties properties = CL::LoadSfxPropertiesFromJson("fuzz", path);
        zarn::fuzz::Check(std::isfinite(properties.volume()) && std::isfinite(properties.pan()) &&
                              std::isfinite(properties.reverb()),
                          "a sound-effect definition gave a value that is not finite");
    } catch (const std::runtime_error&) {
    }
    return 0;
}
