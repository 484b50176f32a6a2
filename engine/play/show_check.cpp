#include "engine/play/show_check.h"

#include <algorithm>
#include <exception>
#include <filesystem>
#include <optional>
#include <system_error>
#include <vector>

#include "core/Sources/showdata/show_data.h"

namespace kestrun_play {

namespace {

namespace fs = std::filesystem;

std::string Quoted(const std::string& text) { return "\"" + text + "\""; }

// The folder's files with this extension, in byte order of their names (the
// player takes the last show data file of that order).
std::vector<std::string> FilesWithExtension(const std::string& folder, const std::string& extension,
                                            std::error_code& error) {
    std::vector<std::string> names;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        std::error_code ignored;
        if (!it->is_directory(ignored) && it->path().extension() == extension) {
            names.push_back(it->path().filename().string());
        }
    }
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace

std::string ShowFolderProblem(const std::string& folder) {
    std::error_code error;
    const fs::file_status status = fs::status(folder, error);
    if (!fs::exists(status)) return "the show folder " + Quoted(folder) + " does not exist";
    if (!fs::is_directory(status)) return Quoted(folder) + " is not a folder; give the folder that holds the show";
    const std::vector<std::string> showData = FilesWithExtension(folder, ".showdata", error);
    if (!error && showData.empty()) {
        return "the folder " + Quoted(folder) + " holds no show (no .showdata file)";
    }
    const std::vector<std::string> changeLogs = FilesWithExtension(folder, ".logdata", error);
    if (error) return "the show folder " + Quoted(folder) + " cannot be read: " + error.message();
    if (changeLogs.empty()) return "the show folder " + Quoted(folder) + " holds no change log (no .logdata file)";
    return "";
}

std::string SongProblem(const std::string& folder, const std::string& number) {
    std::error_code error;
    const std::vector<std::string> files = FilesWithExtension(folder, ".showdata", error);
    if (error || files.empty()) return ShowFolderProblem(folder);
    const fs::path file = fs::path(folder) / files.back();
    std::optional<zarn_midi::ShowData> show;
    try {
        show.emplace(file);
    } catch (const std::exception& failure) {
        return "the show data " + Quoted(file.string()) + " does not load: " + failure.what();
    }
    if (show->SongExists(number)) return "";
    std::string numbers;
    for (const std::string& song : show->GetSongNumbers()) numbers += (numbers.empty() ? "" : ", ") + song;
    const std::string problem = "the show has no song " + Quoted(number);
    return problem + (numbers.empty() ? "; it has no songs" : "; its songs are " + numbers);
}

}  // namespace kestrun_play
