// The asset registry file lists data files by id; it is checked against the
// engine's schema and each file is read from the asset folder. A bad file is
// refused with BadFileException.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

#include "fuzz/support/fuzz_support.h"
#include "sfx/Sources/cross_platform/asset_manager.h"
#include "tests/support/sfx/asset_schema.h"

namespace {

constexpr const char* kSchema = zarn::test::kAssetSchema;

struct Folder {
    Folder() {
        const std::filesystem::path root = std::filesystem::path(zarn::fuzz::ScratchFolder()) / "assets";
        std::filesystem::create_directories(root / "sub");
        path = root.string();
        zarn::fuzz::WriteScratchFile("assets/click.wav", "RIFF click");
        zarn::fuzz::WriteScratchFile("assets/sub/bell.ogg", "OggS bell");
        schema = zarn::fuzz::WriteScratchFile("schema.json", kSchema);
    }
    std::string path;
    std::string schema;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const Folder folder;
    const std::string assets = zarn::fuzz::WriteScratchFile("assets.json", data, size);
    try {
        const zarn::AssetManager manager(assets, folder.schema, folder.path);
    } catch (const zarn::BadFileException&) {
    }
    return 0;
}
