#pragma once
// The cast commands of this product: song files by number, their file
// information, the album artwork and the product version.
#include <memory>
#include <string>

#include "core/Sources/meta/file_metadata.h"
#include "networking/Sources/major_minor_version.h"
#include "networking/Sources/zarn_client.h"
#include "zarn_networking_export.h"

namespace zarn::networking {

class ZARN_NETWORKING_API ZarnKestrunCastClient : public ZarnClient {
public:
    using ZarnClient::ZarnClient;
    ~ZarnKestrunCastClient() override;

    // Stores "AlbumArtwork.jpg" in the folder (created if missing); returns its path.
    std::string GetArtwork(const std::string& folder);
    MajorMinorVersion<unsigned short> GetLatestLogVersion();
    MajorMinorVersion<unsigned short> GetKestrunVersion();
    // The server's size, time and digest of each song file.
    std::unique_ptr<zarn::meta::ZarnFileMetadataDict> GetKestrunFileInfo();
    // Stores the song as "<number> <name>.std" in the folder (created if
    // missing) and returns its path. A malformed header throws
    // std::runtime_error "Bad song header from server."; a name that is not a
    // single path component "Unsafe song file name from server.". Neither
    // creates a file.
    std::string GetKestrunFileByNumber(const std::string& songNumber, const std::string& folder);
};

}  // namespace zarn::networking
