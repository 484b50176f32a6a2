#include "core/Sources/changelog/log_file_order.h"

#include <algorithm>
#include <cctype>
#include <string_view>

namespace CL {
namespace {

constexpr std::size_t kMostDigits = 5;
constexpr unsigned kGreatestPart = 65535;

std::optional<uint16_t> VersionPart(std::string_view text) {
    if (text.empty() || text.size() > kMostDigits) return std::nullopt;
    unsigned value = 0;
    for (const char c : text) {
        if (!std::isdigit(static_cast<unsigned char>(c))) return std::nullopt;
        value = value * 10 + static_cast<unsigned>(c - '0');
    }
    if (value > kGreatestPart) return std::nullopt;
    return static_cast<uint16_t>(value);
}

bool IsLogFileName(std::string_view name) {
    const std::string_view extension = kLogFileExtension;
    return name.size() > extension.size() && name.substr(name.size() - extension.size()) == extension;
}

}  // namespace

std::optional<cmn::ZARNVersion> VersionOfLogFileName(const std::string& fileName) {
    if (!IsLogFileName(fileName)) return std::nullopt;
    std::string_view stem(fileName);
    stem.remove_suffix(std::string_view(kLogFileExtension).size());
    const std::size_t dash = stem.rfind('-');
    if (dash != std::string_view::npos) stem.remove_prefix(dash + 1);
    const std::size_t point = stem.find('.');
    if (point == std::string_view::npos) return std::nullopt;
    const auto major = VersionPart(stem.substr(0, point));
    const auto minor = VersionPart(stem.substr(point + 1));
    if (!major || !minor) return std::nullopt;
    return cmn::ZARNVersion(*major, *minor);
}

std::optional<cmn::ZARNVersion> LogFileOrder::NewestVersion() const {
    if (byVersion.empty()) return std::nullopt;
    return byVersion.rbegin()->first;
}

std::string LogFileOrder::NewestName() const { return byVersion.empty() ? std::string() : byVersion.rbegin()->second; }

LogFileOrder OrderLogFileNames(std::vector<std::string> names) {
    std::sort(names.begin(), names.end());
    LogFileOrder order;
    for (const std::string& name : names) {
        if (!IsLogFileName(name)) continue;
        if (const auto version = VersionOfLogFileName(name)) {
            order.byVersion[*version] = name;
        } else {
            order.unplaced.push_back(name);
        }
    }
    return order;
}

}  // namespace CL
