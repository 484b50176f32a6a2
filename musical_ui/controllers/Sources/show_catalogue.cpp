/*
 * Judges whether a folder can be opened as a show and gathers the details to list for it.
 * CheckShowFolder tests the folder, its scan, the show data and then the change logs, and stops at
 * the first step that fails with the reason in `problem`. ListShows runs that check on each
 * visible sub-folder, so one that fails is still listed, with its reason. Nothing is kept between
 * calls: the files are read again each time.
 */
#include "musical_ui/controllers/Sources/show_catalogue.h"

#include <QDateTime>
#include <QFileInfo>
#include <algorithm>
#include <exception>
#include <system_error>

#include "core/Sources/changelog/change_log.h"
#include "core/Sources/showdata/show_data.h"
#include "player_core/Sources/interface/read_failure_text.h"
#include "player_core/Sources/interface/show_folder_scan.h"

namespace zarn::qt {
namespace {

namespace fs = std::filesystem;

// The file's modification time in local time, not a date stored inside the log.
std::string FileDate(const fs::path& file) {
    return QFileInfo(QString::fromStdString(file.string()))
        .lastModified()
        .toString(QStringLiteral("yyyy-MM-dd HH:mm"))
        .toStdString();
}

// The first song of the show the log has no song log for; empty when none.
std::string MissingSong(const zarn_midi::ShowData& show, const CL::ChangeLog& log) {
    // Checks one way only: songs the log has beyond those of the show do not count against it.
    for (const std::string& number : show.GetSongNumbers()) {
        if (!log.GetSongLogs().contains(number)) return number;
    }
    return {};
}

}  // namespace

ShowFolderCheck CheckShowFolder(const fs::path& folder) {
    ShowFolderCheck check;
    std::error_code ignored;
    if (!fs::is_directory(folder, ignored)) {
        check.problem = "\"" + folder.string() + "\" is not a folder.";
        return check;
    }
    facade::ShowFolderFiles files;
    try {
        files = facade::ScanShowFolder(folder.string());
    } catch (const std::exception& error) {
        check.problem = "The folder cannot be read: " + facade::ReadFailureInWords(error) + ".";
        return check;
    }
    if (files.showData.empty()) {
        check.problem = "It holds no show data file (a file ending in \".showdata\"), so it is not a show.";
        return check;
    }
    std::unique_ptr<zarn_midi::ShowData> show;
    try {
        show = std::make_unique<zarn_midi::ShowData>(folder / files.showData);
    } catch (const std::exception& error) {
        check.problem = "Its show data file \"" + files.showData + "\" does not read: " +
                        facade::ReadFailureInWords(error) + ".";
        return check;
    }
    if (files.changeLogs.empty()) {
        check.problem = "It holds no change log (a file ending in \".logdata\"), so it is not a show.";
        return check;
    }
    // Set before the logs are tried, so the count is filled in even when no log turns out usable.
    check.songCount = show->GetSongs().size();
    // The newest change log that reads and has every song, as the player takes it.
    std::string reasons;
    // Goes from the highest version down. If 2.1 lacks a song and 2.0 fits, the reason for 2.1 is
    // noted and the details of 2.0 are returned; the reasons gathered reach `problem` only when
    // every log fails.
    for (auto it = files.changeLogs.rbegin(); it != files.changeLogs.rend(); ++it) {
        const fs::path path = folder / it->second;
        try {
            const CL::ChangeLog log(path.string());
            if (const std::string missing = MissingSong(*show, log); !missing.empty()) {
                reasons += "\n\"" + it->second + "\": it has no song " + missing + " of the show.";
                continue;
            }
            check.showName = log.GetShowName().empty() ? show->GetShowName() : log.GetShowName();
            check.customerName = log.GetCustomerName();
            check.logVersion = it->first.GetAsString();
            check.logDate = FileDate(path);
            return check;
        } catch (const std::exception& error) {
            reasons += "\n\"" + it->second + "\": " + facade::ReadFailureInWords(error) + ".";
        }
    }
    check.problem = "None of its change logs can be used:" + reasons;
    return check;
}

std::vector<ShowListing> ListShows(const fs::path& dataFolder, const std::string& currentFolderName) {
    std::vector<ShowListing> shows;
    std::error_code error;
    fs::directory_iterator it(dataFolder, error);
    // The error_code forms report failure without throwing. A failed step ends the loop, and the
    // shows found until then are kept.
    for (const fs::directory_iterator end; !error && it != end; it.increment(error)) {
        std::error_code ignored;
        const std::string name = it->path().filename().string();
        // Hidden folders are the packager's and the import's unfinished copies.
        if (name.empty() || name.front() == '.' || !it->is_directory(ignored)) continue;
        shows.push_back({name, CheckShowFolder(it->path()), name == currentFolderName});
    }
    // Directory iteration has no fixed order. Names compare by character code, so "Zoo" comes
    // before "aida".
    std::sort(shows.begin(), shows.end(),
              [](const ShowListing& a, const ShowListing& b) { return a.folderName < b.folderName; });
    return shows;
}

}  // namespace zarn::qt
