#pragma once
// The current show's identity on the web service, read from the keys that
// "current_show.zarn" may carry beside the show itself:
//   [CurrentShow] accountHash, editorCode (hex), showCopyId,
//                 portalBearerToken, portalLicenseUuid, portalLicenseTypeUuid
//   [Service]     api1, api1Test, api2 (the service's addresses)
// These keys count only while the file is private to its owner (mode 0600 or
// stricter); otherwise one line on standard error names the file and they
// are ignored. Missing keys mean empty credentials. Nothing here ever prints
// a value.
#include <cstdint>
#include <string>

#include "core/Sources/common/data_vector.h"

namespace zarn {

struct CurrentShow;

struct WebIdentity {
    core::DataVector accountHash;
    core::DataVector editorCode;
    std::string showCopyId;
    std::string portalBearerToken;
    std::string portalLicenseUuid;
    std::string portalLicenseTypeUuid;
    // UTF-8, from the current show (the second web API looks the show up by name).
    std::string showName;
    std::string customerName;
    // The product's type number on the service; the caller fills it.
    int32_t productType = 0;

    // Sharing and fetching go through the second web API when a token is set.
    bool UsingPortal() const { return !portalBearerToken.empty(); }
    // The show has an identity on one of the two web APIs at all.
    bool LinkedToService() const { return UsingPortal() || accountHash.size() > 0; }
};

// The identity of the data folder's current show (empty credentials without
// one, or while the file is readable by others).
WebIdentity ReadWebIdentity(const std::string& dataFolder, const CurrentShow* show, int32_t productType);

// Hands the [Service] addresses of the file to the web clients, each through
// their checked setter; a refused one gets one line on standard error and the
// address in force stays. Nothing happens without the keys.
void ApplyServiceKeys(const std::string& dataFolder);

// Lower-case or upper-case hex, two digits a byte; false for anything else.
bool ParseHexBytes(const std::string& text, core::DataVector& bytes);

}  // namespace zarn
