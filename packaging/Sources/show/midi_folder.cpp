/*
 * Lists one level of a folder and keeps the regular files whose lowercased extension is on one of
 * two lists, MIDI or score. The two name tests look only at the name and never open the file, so a
 * wrongly named file passes here.
 */
#include "packaging/Sources/show/midi_folder.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <stdexcept>
#include <system_error>

#include "kit/strings.h"

namespace zarn::packaging {
namespace fs = std::filesystem;

bool IsMidiFileName(const std::string& name) {
    // For fs::path a leading dot begins no extension, so a file named just ".mid" gives "" and is
    // refused, while "a.b.MID" gives ".MID" and passes.
    std::string extension = fs::path(name).extension().string();
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return extension == ".mid" || extension == ".midi" || extension == ".smf" || extension == ".kar";
}

bool IsScoreFileName(const std::string& name) {
    std::string extension = fs::path(name).extension().string();
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return extension == ".musicxml" || extension == ".xml" || extension == ".mxl";
}

std::vector<std::string> SongFilesInFolder(const std::string& folder) {
    std::vector<std::string> files;
    std::error_code error;
    // The error_code forms do not throw; an error ends the loop and becomes the exception below,
    // so a half-read folder is not returned as a whole one.
    for (fs::directory_iterator entry(folder, error), end; !error && entry != end; entry.increment(error)) {
        // A separate code for the type test: a file whose type cannot be read is skipped without
        // ending the listing.
        std::error_code typeError;
        if (entry->is_regular_file(typeError) && (IsMidiFileName(entry->path().filename().string()) ||
                                                   IsScoreFileName(entry->path().filename().string()))) {
            files.push_back(entry->path().string());
        }
    }
    if (error) throw std::runtime_error("the folder \"" + folder + "\" cannot be read (" + error.message() + ")");
    // Directory iteration promises no order, so the order of the songs comes from this sort alone.
    std::sort(files.begin(), files.end(), kit::NumericStringCompare());
    return files;
}

}  // namespace zarn::packaging
