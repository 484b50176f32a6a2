#include "networking/Sources/zarn_kestrun_cast_client.h"

#include <cstdint>
#include <stdexcept>

#include "core/Sources/common/file_io.h"
#include "kit/path.h"
#include "networking/Sources/received_file.h"
#include "networking/Sources/song_header.h"

namespace zarn::networking {

namespace {

// The name comes from the server, so it must stay one component of the folder.
void CheckSingleComponent(const std::string& name) {
    if (name.empty() || name == "." || name == ".." || name.find_first_of(std::string("/\\\0", 3)) != std::string::npos) {
        throw std::runtime_error("Unsafe song file name from server.");
    }
}

}  // namespace

ZarnKestrunCastClient::~ZarnKestrunCastClient() = default;

MajorMinorVersion<unsigned short> ZarnKestrunCastClient::GetLatestLogVersion() {
    return GetVersion_("get_latest_log_version");
}

MajorMinorVersion<unsigned short> ZarnKestrunCastClient::GetKestrunVersion() {
    return GetVersion_("get_kestrun_version");
}

std::string ZarnKestrunCastClient::GetArtwork(const std::string& folder) {
    SendCommand_("get_artwork");
    GetAndCheckResult("get_artwork");
    const auto image = GetByteChunk_(Limits().artwork);
    MakeDirectoryIfNeeded(folder);
    const std::string target = kit::path::Join(folder, "AlbumArtwork.jpg");
    ReceiveIntoFile(target, [&image](std::ofstream& out) {
        out.write(reinterpret_cast<const char*>(image.data()), static_cast<std::streamsize>(image.size()));
    });
    return target;
}

std::unique_ptr<zarn::meta::ZarnFileMetadataDict> ZarnKestrunCastClient::GetKestrunFileInfo() {
    SendCommand_("get_kestrun_file_info");
    GetAndCheckResult("get_kestrun_file_info");
    const auto json = GetByteChunk_(Limits().fileInformation);
    return zarn::meta::ZarnFileMetadataDict::CreateFromString(std::string(json.begin(), json.end()));
}

std::string ZarnKestrunCastClient::GetKestrunFileByNumber(const std::string& songNumber, const std::string& folder) {
    const std::string command = "get_kestrun_file_by_number";
    SendCommand_(command);
    const std::string quoted = "\"" + songNumber + "\"";
    SendByteChunk_(BinaryVector(reinterpret_cast<const uint8_t*>(quoted.data()),
                                reinterpret_cast<const uint8_t*>(quoted.data() + quoted.size())));
    GetAndCheckResult(command);

    const SongHeader header = ParseSongHeader(GetByteChunk_(Limits().songHeader));
    const std::string fileName = header.number + " " + header.name + ".std";
    CheckSingleComponent(fileName);

    ReportProgress("Downloading song " + header.number + ": " + header.name);
    MakeDirectoryIfNeeded(folder);
    const std::string target = kit::path::JoinInside(folder, fileName);
    ReceiveIntoFile(target, [&](std::ofstream& out) { RecvIntoFile(out, header.dataSize); });
    return target;
}

}  // namespace zarn::networking
