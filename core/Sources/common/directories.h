#pragma once
// The two folders that several libraries need without passing them around:
// the current show's folder and the per-user settings folder. Stored exactly
// as given; nothing is added, removed or checked on disk.
#include <mutex>
#include <optional>
#include <string>

#include "zarn_core_export.h"

class ZARN_CORE_API Directories {
public:
    // Constant: the global below exists, empty, before any code of the
    // process runs, so no static initialiser can see it unbuilt.
    constexpr Directories() = default;
    Directories(const Directories&) = delete;
    Directories& operator=(const Directories&) = delete;

    std::string GetShowDirectory() const;
    std::string GetSettingsDirectory() const;
    void SetShowDirectory(const std::string& folder);
    void SetSettingsDirectory(const std::string& folder);

private:
    mutable std::mutex mutex_;
    // Optional, as an empty optional is a constant on every standard library
    // (std::string's constructor is not with clang's libstdc++ support); no
    // value reads as "".
    std::optional<std::string> showDirectory_;
    std::optional<std::string> settingsDirectory_;
};

ZARN_CORE_API extern Directories directories;
