/*
 * Turns the service's file list into local destinations and then drops what the show folder
 * already holds. GetDownloadPlan works on the list alone and doesn't look at the folder;
 * ValidateDownloadPlan queries the disk but changes nothing there. Both give a complete plan or
 * throw, so one bad name or path stops the whole plan.
 */
#include "network_api/Sources/download_plan.h"

#include <filesystem>
#include <iostream>
#include <system_error>

#include "core/Sources/common/file_io.h"
#include "core/Sources/common/force_allowed.h"
#include "kit/exceptions.h"
#include "kit/path.h"
#include "network_api/Sources/service_file_name.h"

namespace fs = std::filesystem;

namespace {

// The three fixed types ignore the recommended name, so only names taken over from the service
// need the check.
std::string FileNameOf(const zarn::networking::FileInfo& file, const std::string& namePrefix) {
    if (file.file_type == "SHOWDATA") return namePrefix + ".showdata";
    if (file.file_type == "SCORE") return namePrefix + ".score";
    if (file.file_type == "ARTWORK") return "AlbumArtwork.jpg";
    zarn::networking::RequireServiceFileName(file.recommended_filename);
    return file.recommended_filename;
}

// Normal form without a trailing separator, so "show/" and "show/." compare equal.
fs::path Canonical(const fs::path& path) {
    fs::path normal = path.lexically_normal();
    // "show/" has no file name after its last separator, so its parent "show" is taken. A bare
    // root such as "/" has no relative part and stays as it is.
    if (!normal.has_filename() && normal.has_relative_path()) normal = normal.parent_path();
    return normal;
}

bool MustFetch(const DownloadPlanEntry& entry, const fs::path& path) {
    std::error_code error;
    const fs::file_status status = fs::status(path, error);
    // A missing file, or a missing folder on the way to it, is no error.
    if (status.type() == fs::file_type::not_found) return true;
    // Tested after not_found, because a missing path may set the error code as well.
    if (error) throw fs::filesystem_error("exists", path, error);
    const uintmax_t size = fs::file_size(path, error);
    if (error) throw fs::filesystem_error("file_size", path, error);
    const uint64_t modified = zarn::GetFileLastModifiedTime(path.string());
    // An empty file is fetched again even if the entry's size is 0 too. Equal times count as
    // current: created at 100 and written at 100 is kept, created at 101 is fetched. An unknown
    // creation time of 0 never forces a fetch.
    return size == 0 || size != static_cast<uint64_t>(entry.size) ||
           static_cast<uint64_t>(entry.original_file_created) > modified;
}

}  // namespace

DownloadPlan GetDownloadPlan(const zarn::networking::FileInfoList& list) {
    try {
        const std::string namePrefix = zarn::ForceAllowed(list.customer_name) + "-" +
                                       zarn::ForceAllowed(list.show_name) + "-" + zarn::ForceAllowed(list.license_id);
        DownloadPlan plan;
        plan.entries.reserve(list.files.size());
        for (const auto& file : list.files) {
            DownloadPlanEntry entry;
            entry.size = file.size;
            entry.cloud_id = file.cloud_id;
            entry.file_type = file.file_type;
            entry.link = file.link;
            entry.original_file_created = file.original_file_created;
            entry.major_version = file.major_version;
            entry.minor_version = file.minor_version;
            entry.checksum = file.checksum;
            entry.checksum_type = file.checksum_type;
            const fs::path name = FileNameOf(file, namePrefix);
            entry.destination = (file.file_type == "SONG" ? fs::path("data") / name : name).string();
            plan.entries.push_back(std::move(entry));
        }
        return plan;
    } catch (const std::exception& e) {
        std::cerr << e.what() << std::endl;
        throw;
    }
}

DownloadPlan ValidateDownloadPlan(const DownloadPlan& plan, std::string showFolder) {
    DownloadPlan remaining;
    const fs::path folder = Canonical(showFolder);
    for (const auto& entry : plan.entries) {
        const fs::path path = kit::path::JoinInside(showFolder, entry.destination);
        // JoinInside guards against leaving the folder, but a path can also resolve to the folder
        // itself: "show/." and "show" both become "show" here.
        if (Canonical(path) == folder) {
            throw kit::RuntimeError("Refused path \"" + entry.destination + "\": names the show folder itself");
        }
        if (MustFetch(entry, path)) remaining.entries.push_back(entry);
    }
    return remaining;
}
