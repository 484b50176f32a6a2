#include "musical_ui/controllers/Sources/local_change_logs.h"

#include <QUrl>
#include <cctype>
#include <exception>
#include <filesystem>
#include <iostream>
#include <stdexcept>
#include <system_error>

#include "core/Sources/changelog/change_log.h"
#include "kit/path.h"
#include "network_api/Sources/redacted_url.h"
#include "network_api/Sources/service_file_name.h"
#include "network_api/Sources/synchronous_downloader.h"

namespace zarn::qt {
namespace {

namespace fs = std::filesystem;

std::optional<uint16_t> Number(const std::string& text) {
    if (text.empty() || text.size() > 5) return std::nullopt;
    unsigned value = 0;
    for (char c : text) {
        if (!std::isdigit(static_cast<unsigned char>(c))) return std::nullopt;
        value = value * 10 + static_cast<unsigned>(c - '0');
    }
    if (value > 65535) return std::nullopt;
    return static_cast<uint16_t>(value);
}

bool EndsWith(const std::string& text, const std::string& end) {
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

}  // namespace

std::optional<cmn::ZARNVersion> VersionOfLogFileName(const std::string& fileName) {
    if (!EndsWith(fileName, kLogFileExtension)) return std::nullopt;
    const std::string stem = fileName.substr(0, fileName.size() - std::string(kLogFileExtension).size());
    const size_t dash = stem.rfind('-');
    if (dash == std::string::npos) return std::nullopt;
    const std::string version = stem.substr(dash + 1);
    const size_t point = version.find('.');
    if (point == std::string::npos) return std::nullopt;
    const auto major = Number(version.substr(0, point));
    const auto minor = Number(version.substr(point + 1));
    if (!major || !minor) return std::nullopt;
    return cmn::ZARNVersion(*major, *minor);
}

std::vector<std::string> LocalLogFileNames(const std::string& folder) {
    std::vector<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
        std::error_code error;
        if (!entry.is_regular_file(error)) continue;
        const std::string name = entry.path().filename().string();
        if (EndsWith(name, kLogFileExtension)) names.push_back(name);
    }
    return names;
}

std::optional<cmn::ZARNVersion> NewestLocalLogVersion(const std::string& folder) {
    std::optional<cmn::ZARNVersion> newest;
    for (const std::string& name : LocalLogFileNames(folder)) {
        const auto version = VersionOfLogFileName(name);
        if (version && (!newest || *newest < *version)) newest = version;
    }
    return newest;
}

std::string FindNewestLocalLog(const std::string& folder) {
    std::string found;
    std::optional<cmn::ZARNVersion> best;
    for (const std::string& name : LocalLogFileNames(folder)) {
        const auto version = VersionOfLogFileName(name);
        if (version && (!best || !(*version < *best))) {
            best = version;
            found = name;
        }
    }
    return found;
}

std::string FindLocalLogOfVersion(const std::string& folder, const cmn::ZARNVersion& version) {
    for (const std::string& name : LocalLogFileNames(folder)) {
        if (VersionOfLogFileName(name) == version) return name;
    }
    return {};
}

std::string FetchServerChangeLog(const std::string& link, const std::string& showFolder,
                                 const std::string& recommendedFilename) {
    networking::RequireServiceFileName(recommendedFilename);
    if (!EndsWith(recommendedFilename, kLogFileExtension)) {
        throw std::runtime_error("Unsafe file name from the service: \"" + recommendedFilename + "\"");
    }
    const std::string destination = kit::path::JoinInside(showFolder, recommendedFilename);
    const std::string partial = destination + ".part";
    std::cout << networking::RedactedUrl(QUrl(QString::fromStdString(link))) << std::endl;
    std::error_code ignored;
    if (!networking::ZARNDownloader().Download(link, partial)) {
        std::cerr << "The change log " << recommendedFilename << " could not be downloaded." << std::endl;
        fs::remove(partial, ignored);
        return {};
    }
    try {
        CL::ChangeLog check(partial);
    } catch (const std::exception& error) {
        std::cerr << "The downloaded change log " << recommendedFilename << " cannot be read: " << error.what()
                  << std::endl;
        fs::remove(partial, ignored);
        return {};
    }
    fs::rename(partial, destination);
    return recommendedFilename;
}

}  // namespace zarn::qt
