#include <QStringList>
#include <iostream>

#include "core/Sources/common/file_io.h"
#include "kit/log_text.h"
#include "network_api/Sources/network_api_interface2.h"
#include "network_api/Sources/show_download.h"
#include "network_api/Sources/show_download_helpers.h"

namespace zarn_download {

namespace {

using zarn::networking::DownloadCallbacks;
using zarn::networking::NetworkApiInterface2;

constexpr int kPageSize = 10000;

NetworkApiInterface2 MakeApi2Client(int productType, const std::string& bearerToken) {
    const QString clientType = productType == 1   ? QStringLiteral("kestrun_client")
                               : productType == 2 ? QStringLiteral("parlune_client")
                                                  : QString();
    NetworkApiInterface2 api(clientType);
    api.Token(QString::fromStdString(bearerToken));
    return api;
}

zarn::networking::FileListResult GetShowFileList(NetworkApiInterface2& api,
                                                 const std::shared_ptr<DownloadCallbacks>& callbacks) {
    auto list = api.FileList(1, kPageSize, NetworkApiInterface2::ListingType::Show, QString());
    if (!list.Success()) {
        const std::string body = list.Response().toStdString();
        std::cout << "FileList failed:\n" << kit::EscapeForLog(body) << std::endl;
        throw DownloadException("Getting file list failed: " + body);
    }
    ReportStatus(callbacks, "Getting Show Data...");
    return list;
}

DownloadPlan BuildApi2Plan(NetworkApiInterface2& api, const zarn::networking::FileListResult& list,
                           const DownloadPlan* plan, const std::shared_ptr<DownloadCallbacks>& callbacks,
                           const ShowIdentity& show, const std::string& showFolder) {
    if (plan != nullptr) return *plan;
    ReportStatus(callbacks, "Getting Show Files...");
    QStringList ids;
    for (const auto& file : list.Files()) ids.append(file.FileUuid());
    const auto links = api.SecureLinks(ids, 1, kPageSize);
    if (!links.Success()) {
        throw DownloadException("Getting secure links failed: " + links.Response().toStdString());
    }
    return GetDownloadPlan(FileInfoListFromLinks(list.Files(), links.Links(), show, showFolder));
}

void StartApi2Downloads(const DownloadPlan& plan, const std::string& showFolder,
                        const std::shared_ptr<DownloadCallbacks>& callbacks) {
    const std::vector<PlannedFile> files = PlanFiles(plan, showFolder, true);
    ReportTotalBytes(callbacks, TotalPlanBytes(files));
    DownloadPlannedFiles(files, callbacks);
}

}  // namespace

bool PerformShowDownload2(std::shared_ptr<DownloadCallbacks> callbacks, std::atomic<bool>* cancel,
                          std::string showFolder, int productType, const DownloadPlan* plan,
                          const std::string& bearerToken, const std::string& customerName,
                          const std::string& showName, const std::string& showCopyId) {
    if (showFolder.empty()) throw DownloadException("No show folder given.");
    NetworkApiInterface2 api = MakeApi2Client(productType, bearerToken);
    const auto list = GetShowFileList(api, callbacks);
    const DownloadPlan work =
        BuildApi2Plan(api, list, plan, callbacks, ShowIdentity{customerName, showName, showCopyId}, showFolder);
    // The clean-up below walks the folder, so it must exist even for an empty plan.
    zarn::MakeDirectoryIfNeeded(showFolder);
    StartApi2Downloads(work, showFolder, callbacks);
    RemoveExtraFiles(showFolder);
    return !Cancelled(cancel);
}

}  // namespace zarn_download
