#pragma once
// A show's own sound-effect audio: the files in the show folder's "sfx"
// folder, named by their path inside it ("door.wav", "act1/rain.flac"). A
// change log's effect id that is no stock effect names such a file.
#include <string>
#include <vector>

#include "zarn_core_export.h"

namespace CL {

inline constexpr const char* kShowSfxFolderName = "sfx";

ZARN_CORE_API std::string ShowSfxFolder(const std::string& showFolder);

// The file an effect id names inside the show's sfx folder. The id comes
// from a file: an absolute path, "..", a backslash or a link that leads out
// of the folder is refused with std::runtime_error in words. Whether the
// file exists is not checked.
ZARN_CORE_API std::string ShowSfxFilePath(const std::string& showFolder, const std::string& effectId);

// Whether a file name has an extension of audio a show keeps (WAV, AIFF,
// FLAC, Ogg), in any letter case.
ZARN_CORE_API bool IsShowAudioFileName(const std::string& name);

// The audio files of the show's sfx folder at any depth, as effect ids
// ("/" between folders), sorted; none when there is no such folder.
ZARN_CORE_API std::vector<std::string> ListShowSfxFiles(const std::string& showFolder);

}  // namespace CL
