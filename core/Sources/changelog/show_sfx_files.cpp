/*
 * Maps effect ids to audio files in a show's sound-effect folder and back. An id is joined to the
 * folder as text, then both are resolved on disk so a link cannot lead elsewhere. Listing walks
 * the same folder and yields ids in the form the lookup accepts.
 */
#include "core/Sources/changelog/show_sfx_files.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <stdexcept>
#include <system_error>

#include "kit/path.h"

namespace CL {
namespace fs = std::filesystem;

std::string ShowSfxFolder(const std::string& showFolder) { return kit::path::Join(showFolder, kShowSfxFolderName); }

std::string ShowSfxFilePath(const std::string& showFolder, const std::string& effectId) {
    const std::string folder = ShowSfxFolder(showFolder);
    std::string joined;
    try {
        joined = kit::path::JoinInside(folder, effectId);
    } catch (const std::exception& refused) {
        throw std::runtime_error("the effect \"" + effectId + "\" is no file inside the show's sfx folder (" +
                                 refused.what() + ")");
    }
    // A link inside the folder may still lead out of it.
    std::error_code error;
    // The weak form resolves links in the part that exists and keeps the rest as text, so an id
    // for a file not there yet still gets a path.
    const fs::path realFolder = fs::weakly_canonical(folder, error);
    const fs::path realFile = error ? fs::path() : fs::weakly_canonical(joined, error);
    if (!error) {
        // Paths are compared by component, so a folder ending in "sfx" is no prefix of one ending
        // in "sfx2".
        const auto mismatch = std::mismatch(realFolder.begin(), realFolder.end(), realFile.begin(), realFile.end());
        if (mismatch.first != realFolder.end()) {
            throw std::runtime_error("the effect \"" + effectId + "\" leads out of the show's sfx folder");
        }
    }
    return joined;
}

bool IsShowAudioFileName(const std::string& name) {
    // "Door.WAV" gives ".wav" after lowering; a file called just ".wav" has no extension and is
    // refused.
    std::string extension = fs::path(name).extension().string();
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    static constexpr std::array<const char*, 6> kAudio = {".wav", ".aif", ".aiff", ".flac", ".ogg", ".oga"};
    return std::any_of(kAudio.begin(), kAudio.end(), [&](const char* known) { return extension == known; });
}

std::vector<std::string> ListShowSfxFiles(const std::string& showFolder) {
    std::vector<std::string> ids;
    const fs::path folder = ShowSfxFolder(showFolder);
    std::error_code error;
    if (!fs::is_directory(folder, error)) return ids;
    // A failed step ends the walk, and the ids found so far are still returned.
    for (auto entry = fs::recursive_directory_iterator(folder, error); !error && entry != fs::recursive_directory_iterator();
         entry.increment(error)) {
        if (!entry->is_regular_file(error) || !IsShowAudioFileName(entry->path().filename().string())) continue;
        ids.push_back(entry->path().lexically_relative(folder).generic_string());
    }
    std::sort(ids.begin(), ids.end());
    return ids;
}

}  // namespace CL
