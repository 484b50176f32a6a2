/*
 * Puts one SoundFont file into the show folder's own folder for it, keeping its file name; a
 * failed copy or a wrong length ends in an exception.
 */
#include "packaging/Sources/show/sound_font_copy.h"

#include <filesystem>
#include <stdexcept>
#include <system_error>

#include "core/Sources/showdata/show_sound_font.h"
#include "kit/path.h"

namespace zarn::packaging {
namespace fs = std::filesystem;

void CopySoundFont(const std::string& path, const std::string& showFolder) {
    const std::string folder = zarn_midi::ShowSoundFontFolder(showFolder);
    fs::create_directories(folder);
    const std::string target = kit::path::JoinInside(folder, fs::path(path).filename().string());
    std::error_code error;
    fs::copy_file(path, target, fs::copy_options::overwrite_existing, error);
    if (error) throw std::runtime_error("the SoundFont \"" + path + "\" was not copied: " + error.message());
    // With an error code, file_size returns the largest uintmax_t on failure, so an unreadable
    // copy throws here too.
    if (fs::file_size(target, error) != fs::file_size(path) || error) {
        throw std::runtime_error("the copy of the SoundFont \"" + path + "\" is not whole");
    }
}

}  // namespace zarn::packaging
