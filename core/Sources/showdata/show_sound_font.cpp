#include "core/Sources/showdata/show_sound_font.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <system_error>
#include <vector>

#include "kit/path.h"

namespace zarn_midi {
namespace fs = std::filesystem;
namespace {

uint32_t LittleEndian32(const char* bytes) {
    const auto* b = reinterpret_cast<const unsigned char*>(bytes);
    return uint32_t{b[0]} | uint32_t{b[1]} << 8 | uint32_t{b[2]} << 16 | uint32_t{b[3]} << 24;
}

}  // namespace

std::string SoundFontFileProblem(const std::string& path) {
    std::error_code error;
    if (fs::is_directory(path, error)) return "cannot be read: it is a folder";
    if (!IsSoundFontFileName(path)) return "is no SoundFont file: its name ends in neither .sf2 nor .sf3";
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::string("cannot be read: ") + std::strerror(errno);
    const uintmax_t size = fs::file_size(path, error);
    if (error) return "cannot be read: " + error.message();
    std::array<char, 12> header{};
    if (!in.read(header.data(), header.size()) || std::memcmp(header.data(), "RIFF", 4) != 0 ||
        std::memcmp(header.data() + 8, "sfbk", 4) != 0) {
        return "is no SoundFont (an SF2 or SF3 file begins with RIFF and sfbk)";
    }
    const uint64_t riffEnd = 8 + uint64_t{LittleEndian32(header.data() + 4)};
    if (size < riffEnd) {
        return "is cut short: it has " + std::to_string(size) + " of its " + std::to_string(riffEnd) + " bytes";
    }
    // Its three parts: the names (INFO), the samples (sdta), the presets (pdta).
    bool info = false, samples = false, presets = false;
    for (uint64_t at = 12; at + 12 <= riffEnd;) {
        std::array<char, 12> chunk{};
        in.seekg(static_cast<std::streamoff>(at));
        if (!in.read(chunk.data(), chunk.size())) break;
        if (std::memcmp(chunk.data(), "LIST", 4) == 0) {
            info = info || std::memcmp(chunk.data() + 8, "INFO", 4) == 0;
            samples = samples || std::memcmp(chunk.data() + 8, "sdta", 4) == 0;
            presets = presets || std::memcmp(chunk.data() + 8, "pdta", 4) == 0;
        }
        const uint64_t length = LittleEndian32(chunk.data() + 4);
        at += 8 + length + (length & 1);
    }
    if (!info || !samples || !presets) return "is no SoundFont: its names, samples or presets are missing";
    return {};
}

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
    for (fs::directory_iterator entry(ShowSoundFontFolder(showFolder), error), end; !error && entry != end;
         entry.increment(error)) {
        if (IsSoundFontFileName(entry->path().filename().string()) && !entry->is_directory(error)) {
            found.push_back(entry->path().string());
        }
    }
    if (found.empty()) return {};
    return *std::min_element(found.begin(), found.end());
}

}  // namespace zarn_midi
