#pragma once
// A registry of data files loaded into memory once and handed out by id.
// The asset file (JSON, "filetype" "zarn_assets") lists the assets; it is
// checked against a JSON Schema file given by the caller, and each asset's
// file is read whole from the asset folder.
#include <map>
#include <memory>
#include <string>

#include "sfx/Sources/cross_platform/asset.h"
#include "sfx/Sources/cross_platform/bad_file_exception.h"
#include "sfx_export.h"

namespace zarn {

class SFX_API AssetManager {
public:
    // Does all the loading. Any failure throws BadFileException and keeps
    // nothing. A format version newer than 1.0, or one that does not read as
    // two numbers, is no failure: the registry stays empty.
    AssetManager(const std::string& assetFile, const std::string& schemaFile, const std::string& assetFolder);
    AssetManager(const AssetManager&) = delete;
    AssetManager& operator=(const AssetManager&) = delete;
    ~AssetManager();

    // Valid while the manager lives. An unknown id: std::out_of_range
    // "Asset not found: " + id.
    const Asset& GetAsset(const std::string& id) const;

private:
    std::map<std::string, std::unique_ptr<Asset>> assets_;
};

}  // namespace zarn
