#include "engine/play/data_folder.h"

#include <cstdlib>
#include <stdexcept>
#include <string>
#include <system_error>

#ifdef KESTRUN_PLAY_WITH_ZARN_PATHS
#include <QFile>

#include "zarn_paths/paths.h"
#endif

namespace kestrun_play {

namespace {

namespace fs = std::filesystem;

// The program's name for its per-product data folder.
constexpr const char kProductFolder[] = "kestrun";

#ifdef KESTRUN_PLAY_WITH_ZARN_PATHS
fs::path UserDataBase() { return fs::path(QFile::encodeName(zarn::paths::UserDataBasePath()).toStdString()); }
#else
// A build without Qt: the same XDG location the path library gives.
fs::path UserDataBase() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    const char* home = std::getenv("HOME");
    fs::path base = xdg != nullptr && *xdg != '\0' ? fs::path(xdg)
                                                   : fs::path(home != nullptr ? home : "") / ".local" / "share";
    return fs::absolute(base / "zarn").lexically_normal();
}
#endif

}  // namespace

fs::path DefaultDataFolder() { return UserDataBase() / kProductFolder; }

MadeFolder::MadeFolder(const fs::path& folder) {
    const fs::path absolute = fs::absolute(folder).lexically_normal();
    // The outermost missing folder on the way is what this run makes.
    fs::path outermost;
    for (fs::path at = absolute; !at.empty() && at != at.parent_path(); at = at.parent_path()) {
        std::error_code ignored;
        if (fs::exists(at, ignored)) break;
        outermost = at;
    }
    // Built in steps: g++ 12 warns wrongly on "\"" + text + "\"" here.
    std::string quoted(1, '"');
    quoted.append(folder.string()).push_back('"');
    std::error_code error;
    if (fs::exists(absolute, error) && !fs::is_directory(absolute, error)) {
        throw std::runtime_error("the data folder " + quoted +
                                 " is not a folder; give a folder for the player's settings (one that is missing is made)");
    }
    fs::create_directories(absolute, error);
    if (error) {
        std::error_code ignored;
        if (!outermost.empty()) fs::remove_all(outermost, ignored);
        throw std::runtime_error("the data folder " + quoted + " cannot be made: " + error.message());
    }
    made_ = outermost;
}

MadeFolder::~MadeFolder() {
    if (made_.empty()) return;
    std::error_code ignored;
    fs::remove_all(made_, ignored);
}

}  // namespace kestrun_play
