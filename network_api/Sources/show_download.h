#pragma once
// A whole show fetched into a show folder, one thread per file, through the
// first web API (show information, file list) or the second (file list,
// secure links). Both block the calling thread, report through the shared
// DownloadCallbacks and end by removing the info files and leftover ".tmp"
// files. Without a plan they list the files themselves; with one they fetch
// what it names.
#include <atomic>
#include <memory>
#include <string>

#include "core/Sources/common/data_vector.h"
#include "network_api/Sources/download_callbacks.h"
#include "network_api/Sources/download_exception.h"
#include "network_api/Sources/download_plan.h"
#include "zarn_networking_http_export.h"

namespace zarn_download {

// True when the run went to its end, false when it stopped for `cancel`
// (read at the request of the show information and before the file list;
// once transfers start every file is still fetched). Failures throw:
// DownloadException ("No show folder given.", "Unable to Get Show
// Information.<message>", "Getting file list failed: <message>", "Unsafe
// destination: <destination>", a failed file's text) or a file-system error;
// each is printed to standard error first.
ZARN_NETWORKING_HTTP_API bool PerformShowDownload(const zarn::core::DataVector& accountHash,
                                                  std::shared_ptr<zarn::networking::DownloadCallbacks> callbacks,
                                                  std::atomic<bool>* cancel, std::string showFolder,
                                                  const DownloadPlan* plan);

// The same over the second web API for product 1 ("kestrun_client") or 2
// ("parlune_client"); "Getting secure links failed: <body>" may be thrown as
// well. Nothing is printed on success, and exceptions pass on unprinted.
// `cancel` only decides the result.
ZARN_NETWORKING_HTTP_API bool PerformShowDownload2(std::shared_ptr<zarn::networking::DownloadCallbacks> callbacks,
                                                   std::atomic<bool>* cancel, std::string showFolder, int productType,
                                                   const DownloadPlan* plan, const std::string& bearerToken,
                                                   const std::string& customerName, const std::string& showName,
                                                   const std::string& showCopyId);

}  // namespace zarn_download
