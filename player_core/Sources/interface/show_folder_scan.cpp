#include "player_core/Sources/interface/show_folder_scan.h"

#include <algorithm>
#include <filesystem>
#include <vector>

#include "kit/cout_buffer.h"
#include "kit/path.h"

namespace zarn::facade {

bool ChangeLogVersionFromName(const std::string& fileName, cmn::ZARNVersion& version) {
    const std::string stem = kit::path::basename_no_ext(fileName);
    const std::string::size_type dash = stem.rfind('-');
    const std::string piece = dash == std::string::npos ? stem : stem.substr(dash + 1);
    // Without a '.' the version reader would throw: one stray file must not
    // stop the show from loading.
    if (piece.find('.') == std::string::npos) return false;
    version.SetWithString(piece);
    return true;
}

ShowFolderFiles ScanShowFolder(const std::string& folder) {
    std::vector<std::string> names;
    for (const std::filesystem::directory_entry& entry : std::filesystem::directory_iterator(folder)) {
        if (entry.is_directory()) continue;
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());

    ShowFolderFiles files;
    for (const std::string& name : names) {
        const std::string extension = kit::path::extension(name);
        if (extension == ".logdata") {
            cmn::ZARNVersion version;
            if (!ChangeLogVersionFromName(name, version)) {
                kit::CoutBuffer() << "WARNING: Ignoring change log " << name << ": its name carries no version."
                                  << kit::endl;
                continue;
            }
            files.changeLogs[version] = name;
        } else if (extension == ".showdata") {
            files.showData = name;
        } else if (extension == ".score") {
            files.score = name;
        }
    }
    return files;
}

}  // namespace zarn::facade
