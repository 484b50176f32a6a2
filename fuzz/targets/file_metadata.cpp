// The file list of a show copy ({"name": [size, modified, "hex digest"]})
// comes from the cast server, up to 16 MiB of it. A bad document is refused
// with JsonFileMetadataBadData, however it is nested.
#include <cstddef>
#include <cstdint>
#include <string>

#include "core/Sources/meta/file_metadata.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    try {
        const auto dict = zarn::meta::ZarnFileMetadataDict::CreateFromString(
            std::string(reinterpret_cast<const char*>(data), size));
        (void)dict->TotalSize();
    } catch (const zarn::meta::JsonFileMetadataError&) {
    }
    return 0;
}
