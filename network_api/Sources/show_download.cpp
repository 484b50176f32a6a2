#include "network_api/Sources/show_download.h"

#include <iostream>

#include "core/Sources/common/file_io.h"
#include "network_api/Sources/network_api_interface.h"
#include "network_api/Sources/show_download_helpers.h"

namespace zarn_download {

bool PerformShowDownload(const zarn::core::DataVector& accountHash,
                         std::shared_ptr<zarn::networking::DownloadCallbacks> callbacks, std::atomic<bool>* cancel,
                         std::string showFolder, const DownloadPlan* plan) {
    try {
        if (showFolder.empty()) throw DownloadException("No show folder given.");
        zarn::networking::NetworkApiInterface api;
        api.SetLicenseInfo(accountHash, 0);

        ReportStatus(callbacks, "Getting Show Info...");
        const auto info = api.GetShowInfo();
        if (Cancelled(cancel)) return false;
        if (info.code != zarn::networking::NetworkApiInterface::API_SUCCESS || !info.value) {
            throw DownloadException("Unable to Get Show Information." + info.GetDisplayMessage());
        }

        ReportStatus(callbacks, "Getting Show Data...");
        zarn::MakeDirectoryIfNeeded(showFolder);
        if (showFolder.back() != '/') showFolder += '/';

        DownloadPlan work;
        if (plan != nullptr) {
            work = *plan;
        } else {
            if (Cancelled(cancel)) {
                RemoveExtraFiles(showFolder);
                return false;
            }
            ReportStatus(callbacks, "Getting Show Files...");
            const auto list = api.GetAllShowFiles();
            if (list.code != zarn::networking::NetworkApiInterface::API_SUCCESS || !list.value) {
                throw DownloadException("Getting file list failed: " + list.GetDisplayMessage());
            }
            work = GetDownloadPlan(*list.value);
        }

        const std::vector<PlannedFile> files = PlanFiles(work, showFolder, false);
        ReportTotalBytes(callbacks, TotalPlanBytes(files));
        DownloadPlannedFiles(files, callbacks);

        RemoveExtraFiles(showFolder);
        if (Cancelled(cancel)) return false;
        std::cout << "Download Complete. The Show '" << info.value->show_name << "' is now ready." << std::endl;
        return true;
    } catch (const std::exception& e) {
        std::cerr << e.what() << std::endl;
        throw;
    }
}

}  // namespace zarn_download
