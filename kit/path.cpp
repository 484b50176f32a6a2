#include "kit/path.h"

#include <algorithm>
#include <filesystem>

#include "kit/exceptions.h"

namespace fs = std::filesystem;

namespace kit::path {

std::pair<std::string, std::string> split(const std::string& path) {
    const fs::path p(path);
    return {p.parent_path().string(), p.filename().string()};
}

std::string Join(const std::string& folder, const std::string& name) {
    return (fs::path(folder) / name).string();
}

std::string basename_no_ext(const std::string& path) { return fs::path(path).stem().string(); }

std::string basename(const std::string& path) { return fs::path(path).filename().string(); }

std::string extension(const std::string& path) { return fs::path(path).extension().string(); }

std::string JoinInside(const std::string& folder, const std::string& relative) {
    const auto refuse = [&](const char* why) {
        throw RuntimeError("Refused path \"" + relative + "\": " + why);
    };
    if (relative.empty()) refuse("empty");
    if (relative.find('\0') != std::string::npos) refuse("contains NUL");
    if (relative.find('\\') != std::string::npos) refuse("contains a backslash");
    const fs::path rel(relative);
    if (rel.is_absolute() || rel.has_root_name() || rel.has_root_directory()) refuse("absolute");
    for (const auto& part : rel) {
        if (part == "..") refuse("contains ..");
    }
    const fs::path base = fs::path(folder).lexically_normal();
    const fs::path joined = (base / rel).lexically_normal();
    const auto mismatch = std::mismatch(base.begin(), base.end(), joined.begin(), joined.end());
    // A trailing empty element of base ("folder/") matches anything.
    if (mismatch.first != base.end() && !mismatch.first->empty()) refuse("leaves its folder");
    return joined.string();
}

}  // namespace kit::path
