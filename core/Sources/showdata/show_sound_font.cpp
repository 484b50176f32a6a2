/*
 * Finds the SoundFont a show carries by scanning its soundfont folder for entries whose extension
 * fits. The choice goes by name and entry type alone; the content is judged separately by
 * SoundFontFileProblem.
 */
#include "core/Sources/showdata/show_sound_font.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <system_error>
#include <vector>

#include "kit/path.h"

namespace zarn_midi {
namespace fs = std::filesystem;

std::string ShowSoundFontFolder(const std::string& showFolder) {
    return kit::path::Join(showFolder, kShowSoundFontFolderName);
}

bool IsSoundFontFileName(const std::string& name) {
    std::string extension = fs::path(name).extension().string();
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return extension == ".sf2" || extension == ".sf3";
}

std::string ShowSoundFontPath(const std::string& showFolder) {
    std::error_code error;
    std::vector<std::string> found;
    // A folder that is missing or cannot be opened sets error, so the loop never starts and the
    // result is empty instead of an exception.
    for (fs::directory_iterator entry(ShowSoundFontFolder(showFolder), error), end; !error && entry != end;
         entry.increment(error)) {
        if (IsSoundFontFileName(entry->path().filename().string()) && !entry->is_directory(error)) {
            found.push_back(entry->path().string());
        }
    }
    if (found.empty()) return {};
    // Directory order is unspecified, so the smallest path makes the choice repeatable. The
    // comparison is case-sensitive: "B.sf2" wins over "a.sf2".
    return *std::min_element(found.begin(), found.end());
}

}  // namespace zarn_midi
