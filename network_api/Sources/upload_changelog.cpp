/*
 * Loads a change log from disk, stamps a version on it, serialises it again in memory and sends
 * those bytes, so the new version is not written back to the file.
 */
#include "network_api/Sources/upload_changelog.h"

#include <iostream>

#include "core/Sources/changelog/change_log.h"
#include "core/Sources/common/file_io.h"
#include "kit/log_text.h"
#include "network_api/Sources/network_api_interface.h"
#include "network_api/Sources/service_endpoints.h"

namespace zarn::networking {

bool UploadChangelog(const zarn::core::DataVector& editorCode, const std::string& path, int major, int minor,
                     const zarn::core::DataVector& accountHash, int32_t productType) {
    NetworkApiInterface client(ServiceEndpoints::Current().firstApiBase);
    // Set before the send, which is given just the log and its version.
    client.SetLicenseInfo(accountHash, productType, editorCode);

    CL::ChangeLog log(zarn::ReadBinaryFile(path));
    // Pass 0 to 255 for both numbers: the log keeps 16 bits of each and the request 8, and within
    // that range the two agree.
    log.SetVersion(cmn::ZARNVersion(static_cast<uint16_t>(major), static_cast<uint16_t>(minor)));
    const std::vector<uint8_t> bytes = log.SaveToVector();

    const auto result = client.SendChangelogByVersion(zarn::core::DataVector(bytes.data(), bytes.size()),
                                                      static_cast<uint8_t>(major), static_cast<uint8_t>(minor));
    if (result.code == NetworkApiInterface::API_SUCCESS) return true;
    std::cout << "result.code = " << result.code << "\n"
              << "result.message = " << kit::EscapeForLog(result.GetDisplayMessage()) << std::endl;
    return false;
}

}  // namespace zarn::networking
