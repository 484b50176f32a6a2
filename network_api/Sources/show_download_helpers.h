#pragma once
// The pieces of the show download flows.
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "network_api/Sources/download_callbacks.h"
#include "network_api/Sources/download_plan.h"
#include "network_api/Sources/network_api_interface2.h"
#include "network_api/Sources/network_api_records.h"
#include "zarn_networking_http_export.h"

namespace zarn_download {

// Removes the info files "sd_local_info", "sd_server_info", "kt_local_info"
// and "kt_server_info" when they are regular files, then every file or link
// named "*.tmp" anywhere under the folder (links are not followed). An empty
// path or a file-system root is refused with DownloadException; file-system
// failures throw std::filesystem::filesystem_error.
ZARN_NETWORKING_HTTP_API void RemoveExtraFiles(const std::string& showFolder);

// The second web API's file type, trimmed and upper-cased, with "LOGDATA"
// read as "LOG" and "SCOREDATA" as "SCORE".
ZARN_NETWORKING_HTTP_API std::string NormaliseFileKind(const std::string& kind);

// Blanks become '_', '#' is dropped, the rest is lower-cased.
ZARN_NETWORKING_HTTP_API std::string ChangelogNamePart(const std::string& text);
// "<customer>-<show>-<id>-<major>.<minor>.logdata", the first two through
// ChangelogNamePart.
ZARN_NETWORKING_HTTP_API std::string ChangelogFileName(const std::string& customer, const std::string& show,
                                                       const std::string& id, int major, int minor);

struct ShowIdentity {
    std::string customerName;
    std::string showName;
    std::string showCopyId;
};

// The first web API's file list built from the second's answers: one entry
// per file that has a secure link (in file-list order), with the link's
// checksum and its type; change logs named by ChangelogFileName at 0.0.
ZARN_NETWORKING_HTTP_API zarn::networking::FileInfoList FileInfoListFromLinks(
    const std::vector<zarn::networking::FileResult>& files, const std::vector<zarn::networking::FileLink>& links,
    const ShowIdentity& show, const std::string& showFolder);

// One file to fetch: its entry and its full path under the show folder.
struct PlannedFile {
    DownloadPlanEntry entry;
    std::string path;
};

// The plan's files under `showFolder`, one per distinct destination (the
// first in plan order wins; the others are named on standard error). With
// `songFilesInData`, a destination ending in ".std" moves into "data". A
// destination that would leave the folder or name it throws DownloadException
// "Unsafe destination: <destination>".
ZARN_NETWORKING_HTTP_API std::vector<PlannedFile> PlanFiles(const DownloadPlan& plan, const std::string& showFolder,
                                                            bool songFilesInData);

// Fetches the files, at most 16 threads between two waits, creating each
// parent folder first. Throws what WaitForAllThreads throws.
ZARN_NETWORKING_HTTP_API void DownloadPlannedFiles(const std::vector<PlannedFile>& files,
                                                   const std::shared_ptr<zarn::networking::DownloadCallbacks>& callbacks);

// The sum of the listed sizes (negative ones count 0), without wrapping.
ZARN_NETWORKING_HTTP_API uint64_t TotalPlanBytes(const std::vector<PlannedFile>& files);

inline constexpr size_t kThreadsPerWait = 16;

// Calls the member when the record and its target are there.
void ReportStatus(const std::shared_ptr<zarn::networking::DownloadCallbacks>& callbacks, const std::string& text);
void ReportTotalBytes(const std::shared_ptr<zarn::networking::DownloadCallbacks>& callbacks, uint64_t bytes);
bool Cancelled(const std::atomic<bool>* cancel);

}  // namespace zarn_download
