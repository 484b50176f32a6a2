/*
 * Checks an audio file and copies it into the show under a name that is not yet used there. The
 * name's type is checked first, then the file is decoded as a trial, and only then are the folder,
 * the free name and the copy made. Each failure is rethrown with the source path in front of its
 * cause.
 */
#include "musical_ui/controllers/Sources/sfx_file_copy.h"

#include <filesystem>
#include <stdexcept>
#include <system_error>
#include <vector>

#include "core/Sources/changelog/show_sfx_files.h"
#include "core/Sources/common/file_io.h"
#include "engine/Sources/kestrun2/effect_audio.h"

namespace zarn::qt {
namespace {

namespace fs = std::filesystem;

// "name.ext", then "name (2).ext", "name (3).ext", ... the first not taken.
std::string FreeName(const fs::path& folder, const fs::path& name) {
    // With the error code, a failed lookup does not throw; it counts as not existing, so the name
    // is taken as free.
    std::error_code ignored;
    if (!fs::exists(folder / name, ignored)) return name.string();
    for (int number = 2;; ++number) {
        // Only the last extension is split off: with "door.creak.wav" taken, the next try is
        // "door.creak (2).wav".
        const fs::path candidate = name.stem().string() + " (" + std::to_string(number) + ")" + name.extension().string();
        if (!fs::exists(folder / candidate, ignored)) return candidate.string();
    }
}

}  // namespace

std::string CopyAudioIntoShow(const std::string& source, const std::string& showFolder) {
    const fs::path name = fs::path(source).filename();
    if (!CL::IsShowAudioFileName(name.string())) {
        throw std::runtime_error("\"" + source +
                                 "\" was not added: a show's sound effects are WAV, AIFF, FLAC or Ogg Vorbis files "
                                 "(.wav, .aif, .aiff, .flac, .ogg, .oga).");
    }
    try {
        // The decoded audio is thrown away; only whether decoding throws matters. It runs before
        // the folder is made, so a file that does not play leaves the show untouched.
        ke2::DecodeEffectAudio(source);
    } catch (const std::exception& failure) {
        throw std::runtime_error("\"" + source + "\" was not added: it does not play as audio: " + failure.what());
    }
    const fs::path folder = CL::ShowSfxFolder(showFolder);
    try {
        // The folder comes first, because the free name is looked up inside it.
        zarn::MakeDirectoryIfNeeded(folder.string());
        const std::string id = FreeName(folder, name);
        // Checked as the player checks an id from the change log.
        const std::string target = CL::ShowSfxFilePath(showFolder, id);
        const std::vector<uint8_t> bytes = zarn::ReadBinaryFile(source);
        // An empty result is treated as a failed read, so no empty file is written to the show.
        if (bytes.empty()) throw std::runtime_error("it could not be read");
        zarn::WriteBinaryFile(bytes, target);
        return id;
    } catch (const std::exception& failure) {
        throw std::runtime_error("\"" + source + "\" was not copied into the show's folder \"" + folder.string() +
                                 "\": " + failure.what());
    }
}

}  // namespace zarn::qt
