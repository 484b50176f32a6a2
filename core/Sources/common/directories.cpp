#include "core/Sources/common/directories.h"

constinit Directories directories;

std::string Directories::GetShowDirectory() const {
    std::lock_guard lock(mutex_);
    return showDirectory_.value_or(std::string());
}

std::string Directories::GetSettingsDirectory() const {
    std::lock_guard lock(mutex_);
    return settingsDirectory_.value_or(std::string());
}

void Directories::SetShowDirectory(const std::string& folder) {
    std::lock_guard lock(mutex_);
    showDirectory_ = folder;
}

void Directories::SetSettingsDirectory(const std::string& folder) {
    std::lock_guard lock(mutex_);
    settingsDirectory_ = folder;
}
