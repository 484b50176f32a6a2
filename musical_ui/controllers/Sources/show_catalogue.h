#pragma once
// The shows of a data folder as the operator chooses among them: each
// sub-folder read as the player reads a show (its show data and the newest
// change log that reads and fits), with what the Open Show window lists, or
// the reason in words why it cannot be opened.
#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

namespace zarn::qt {

struct ShowFolderCheck {
    std::string showName;
    std::string customerName;
    std::size_t songCount = 0;
    // The newest change log that reads: its version ("2.1") and file date.
    std::string logVersion;
    std::string logDate;
    // Why the folder is no show the player opens; empty when it is one.
    std::string problem;
    bool ok() const { return problem.empty(); }
};

// Reads the folder as the player would, without a player.
ShowFolderCheck CheckShowFolder(const std::filesystem::path& folder);

struct ShowListing {
    std::string folderName;
    ShowFolderCheck check;
    bool current = false;
};

// Every visible sub-folder of the data folder, by folder name; the current
// one marked. A data folder that cannot be listed gives none.
std::vector<ShowListing> ListShows(const std::filesystem::path& dataFolder, const std::string& currentFolderName);

}  // namespace zarn::qt
