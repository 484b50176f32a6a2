#pragma once
// The files of a show still to fetch: built from the first web API's file
// list, then narrowed to what a show folder lacks or holds out of date.
#include <cstdint>
#include <string>
#include <vector>

#include "network_api/Sources/network_api_records.h"
#include "zarn_networking_http_export.h"

struct DownloadPlanEntry {
    std::string file_type;  // "SHOWDATA", "SCORE", "ARTWORK", "SONG", "LOG" or other
    // Relative to the show folder: one file name, or "data/" and one for songs.
    std::string destination;
    std::string cloud_id;
    int64_t original_file_created = 0;  // seconds since 1970; 0 when unknown
    int64_t size = 0;
    int32_t major_version = 0;
    int32_t minor_version = 0;
    std::string link;
    // As the service lists them, for checking the fetched file.
    std::string checksum;
    std::string checksum_type;
};

struct DownloadPlan {
    std::vector<DownloadPlanEntry> entries;  // in the order of the file list
};

// One entry per listed file. Show data and score are named from the filtered
// customer name, show name and show-copy id; the artwork is "AlbumArtwork.jpg";
// any other type keeps the service's recommended file name, under "data" for
// "SONG". That name must be one path component, else std::runtime_error
// `Unsafe file name from the service: "<name>"`. Any exception is printed to
// standard error and thrown again.
ZARN_NETWORKING_HTTP_API DownloadPlan GetDownloadPlan(const zarn::networking::FileInfoList& list);

// Copies of the entries whose file under `showFolder` is missing, empty, of
// another size than the entry's, or older (by its last write, in whole
// seconds) than the entry's creation time. A destination that would leave the
// show folder is refused with kit::RuntimeError; a failed existence or size
// query throws std::filesystem::filesystem_error.
ZARN_NETWORKING_HTTP_API DownloadPlan ValidateDownloadPlan(const DownloadPlan& plan, std::string showFolder);
