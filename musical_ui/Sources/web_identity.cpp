/*
 * Takes web credentials and service addresses from the data folder's current show file, an INI
 * file read through QSettings. Both public readers go the same way: return quietly when the file
 * is missing, look for keys that matter, and only then check the file's permissions. A show file
 * without such keys therefore causes no warning, however open its mode is. Credentials are
 * returned in a WebIdentity, while addresses go into ServiceEndpoints one at a time.
 */
#include "musical_ui/Sources/web_identity.h"

#include <QSettings>
#include <algorithm>
#include <filesystem>
#include <iterator>
#include <iostream>
#include <stdexcept>
#include <system_error>
#include <vector>

#include "current_show/Sources/current_show.h"
#include "network_api/Sources/service_endpoints.h"

namespace zarn {
namespace {

std::filesystem::path FileOf(const std::string& dataFolder) {
    return std::filesystem::path(dataFolder) / kCurrentShowFileName;
}

// The web keys of a file others can read are not trusted: a token or hash
// there may already be known, and an address there may send them elsewhere.
bool IsPrivate(const std::filesystem::path& file) {
    std::error_code error;
    // status follows symbolic links, so the mode of the target counts. A file that cannot be
    // examined is refused without a message.
    const auto status = std::filesystem::status(file, error);
    if (error || !std::filesystem::is_regular_file(status)) return false;
    using std::filesystem::perms;
    // One group or other bit is enough to refuse: 0600 and 0400 pass, 0640 does not.
    const perms open = perms::group_all | perms::others_all;
    if ((status.permissions() & open) != perms::none) {
        std::cerr << "The web service keys of " << file.string()
                  << " are ignored: the file must be readable by its owner only (chmod 600)" << std::endl;
        return false;
    }
    return true;
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// A missing key reads as an empty string, the same as a key with no value.
std::string Text(QSettings& settings, const char* key) {
    return settings.value(QString::fromLatin1(key)).toString().toStdString();
}

// A missing key gives empty text, which parses to zero bytes without a message; only malformed
// text is reported, by key and file and without its value.
core::DataVector HexKey(QSettings& settings, const char* key, const std::filesystem::path& file) {
    core::DataVector bytes;
    if (!ParseHexBytes(Text(settings, key), bytes)) {
        std::cerr << key << " in " << file.string() << " is not hex; it is ignored" << std::endl;
        return {};
    }
    return bytes;
}

}  // namespace

// The caller's bytes change only on success, so a bad digit halfway leaves them as they were.
// "3fA0" gives 3 * 16 + 15 = 63 and 10 * 16 + 0 = 160; empty text succeeds with no bytes.
bool ParseHexBytes(const std::string& text, core::DataVector& bytes) {
    if (text.size() % 2 != 0) return false;
    std::vector<uint8_t> parsed;
    parsed.reserve(text.size() / 2);
    for (size_t i = 0; i < text.size(); i += 2) {
        const int high = HexDigit(text[i]);
        const int low = HexDigit(text[i + 1]);
        if (high < 0 || low < 0) return false;
        parsed.push_back(static_cast<uint8_t>(high * 16 + low));
    }
    bytes = core::DataVector(parsed.data(), parsed.size());
    return true;
}

WebIdentity ReadWebIdentity(const std::string& dataFolder, const CurrentShow* show, int32_t productType) {
    WebIdentity identity;
    identity.productType = productType;
    // The names are filled in before the file is looked at, so they are returned even when the
    // credentials are missing or ignored.
    if (show) {
        identity.showName = show->showName.toStdString();
        identity.customerName = show->customerName.toStdString();
    }
    const std::filesystem::path file = FileOf(dataFolder);
    std::error_code unreadable;
    // With an error code, a failed lookup counts as a missing file instead of throwing.
    if (!std::filesystem::exists(file, unreadable)) return identity;
    QSettings settings(QString::fromStdString(file.string()), QSettings::IniFormat);
    settings.beginGroup(QStringLiteral("CurrentShow"));
    // A key that is read below but not listed in kShowIdentityKeys would not get past this test by
    // itself.
    const bool anyWebKey = std::any_of(std::begin(kShowIdentityKeys), std::end(kShowIdentityKeys),
                                       [&](const char* key) { return settings.contains(QString::fromLatin1(key)); });
    if (!anyWebKey || !IsPrivate(file)) return identity;
    identity.accountHash = HexKey(settings, "accountHash", file);
    identity.editorCode = HexKey(settings, "editorCode", file);
    identity.showCopyId = Text(settings, "showCopyId");
    identity.portalBearerToken = Text(settings, "portalBearerToken");
    identity.portalLicenseUuid = Text(settings, "portalLicenseUuid");
    identity.portalLicenseTypeUuid = Text(settings, "portalLicenseTypeUuid");
    return identity;
}

void ApplyServiceKeys(const std::string& dataFolder) {
    using networking::ServiceEndpoints;
    const std::filesystem::path file = FileOf(dataFolder);
    std::error_code unreadable;
    if (!std::filesystem::exists(file, unreadable)) return;
    QSettings settings(QString::fromStdString(file.string()), QSettings::IniFormat);
    settings.beginGroup(QStringLiteral("Service"));
    if (settings.childKeys().isEmpty() || !IsPrivate(file)) return;
    struct Key {
        const char* name;
        // The pointer to member ties each key to its field, so one loop handles them all and a new
        // address needs only a new row.
        std::string ServiceEndpoints::*field;
    };
    const Key keys[] = {{"api1", &ServiceEndpoints::firstApiBase},
                        {"api1Test", &ServiceEndpoints::firstApiTestGateway},
                        {"api2", &ServiceEndpoints::secondApiBase}};
    for (const Key& key : keys) {
        // An absent key leaves its address alone; a key that is present but empty is still passed
        // to Set.
        if (!settings.contains(QString::fromLatin1(key.name))) continue;
        // Each round starts from the addresses in force and changes one field, so a refused
        // address does not take the others with it.
        ServiceEndpoints endpoints = ServiceEndpoints::Current();
        endpoints.*key.field = Text(settings, key.name);
        try {
            ServiceEndpoints::Set(endpoints);
        } catch (const std::invalid_argument& refusal) {
            // The reason names the rule, never the address.
            std::cerr << "Service." << key.name << " in " << file.string() << " is refused (" << refusal.what()
                      << "); the default stays" << std::endl;
        }
    }
}

}  // namespace zarn
