#include "player_core/Sources/interface/show_folder_scan.h"

#include <algorithm>
#include <filesystem>
#include <vector>

#include "core/Sources/changelog/log_file_order.h"
#include "kit/cout_buffer.h"
#include "kit/path.h"

namespace zarn::facade {

ShowFolderFiles ScanShowFolder(const std::string& folder) {
    std::vector<std::string> names;
    for (const std::filesystem::directory_entry& entry : std::filesystem::directory_iterator(folder)) {
        if (entry.is_directory()) continue;
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());

    ShowFolderFiles files;
    // The one rule of which change log is newest: a save writes the file
    // this start-up opens.
    CL::LogFileOrder changeLogs = CL::OrderLogFileNames(names);
    for (const std::string& name : changeLogs.unplaced) {
        kit::CoutBuffer() << "WARNING: Ignoring change log " << name << ": its name carries no version."
                          << kit::endl;
    }
    files.changeLogs = std::move(changeLogs.byVersion);
    for (const std::string& name : names) {
        const std::string extension = kit::path::extension(name);
        if (extension == ".showdata") {
            files.showData = name;
        } else if (extension == ".score") {
            files.score = name;
        }
    }
    return files;
}

}  // namespace zarn::facade
