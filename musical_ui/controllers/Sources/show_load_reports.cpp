// What the show load tells the operator when the current show is missing,
// refused or does not read, and which change logs it passed over. The texts
// name the file or folder and the problem in words; nothing in the show
// folder is renamed, moved or deleted.
#include <filesystem>
#include <system_error>

#include "musical_ui/controllers/Sources/musical_main_controller.h"
#include "player_core/Sources/interface/interface.h"
#include "player_core/Sources/interface/read_failure_text.h"

namespace zarn::qt {
namespace {

constexpr char kNothingChanged[] =
    "\n\nThe window is open without a show. Nothing in the show folder was changed, renamed or deleted.";
// Where the operator goes from here, without a terminal.
constexpr char kShowEntries[] =
    "\n\nChoose a show with \"Open Show...\", make one from your MIDI or MusicXML files with \"New Show from MIDI or "
    "MusicXML Files...\", or copy one in with \"Import Show Folder...\": the buttons in the window or the File menu.";

// The reason of a failed show load in words.
std::string LoadFailureInWords(const CurrentShow& show, const std::exception& error) {
    std::error_code ignored;
    if (!std::filesystem::is_directory(show.showFolder, ignored)) {
        return "The show folder \"" + show.showFolder + "\" does not exist.";
    }
    if (dynamic_cast<const NoShowData*>(&error)) {
        return "The show folder holds no show data file (a file ending in \".showdata\").";
    }
    if (dynamic_cast<const NoChangeLog*>(&error) && std::string(error.what()) == "Cannot locate change log file.") {
        return "The show folder holds no change log (a file ending in \".logdata\").";
    }
    if (dynamic_cast<const InterfaceError*>(&error)) return error.what();
    if (dynamic_cast<const std::filesystem::filesystem_error*>(&error)) {
        return "The show folder cannot be read: " + facade::ReadFailureInWords(error) + ".";
    }
    return facade::ReadFailureInWords(error);
}

}  // namespace

void MusicalMainController::ReportNoCurrentShow_(const CurrentShowReading& reading) {
    if (reading.fileMissing) {
        onInformation("No show is chosen yet: " + reading.problem +
                          ". It names the show's folder inside the data folder (folderName)." + kShowEntries,
                      "No Show");
        return;
    }
    onError("No show was opened: " + reading.problem + "." + kShowEntries, "Show Not Loaded");
}

void MusicalMainController::ReportShowNotLoaded_(const CurrentShow& show, const std::exception& error) {
    onError("The show \"" + show.showName.toStdString() + "\" in \"" + show.showFolder +
                "\" could not be opened.\n\n" + LoadFailureInWords(show, error) + kNothingChanged + kShowEntries,
            "Show Not Loaded");
}

void MusicalMainController::ReportSkippedChangeLogs_() {
    if (!player || player->GetSkippedChangeLogs().empty()) return;
    std::string message = "The newest change log of the show could not be read, so an older one was loaded:";
    for (const Interface::SkippedChangeLog& skipped : player->GetSkippedChangeLogs()) {
        message += "\n\nSkipped \"" + skipped.fileName + "\": " + skipped.reason + ".";
    }
    const std::string loaded = std::filesystem::path(player->GetChangelogFilename()).filename().string();
    message += "\n\nLoaded \"" + loaded + "\". Nothing was renamed, moved or deleted; saving writes a new version.";
    onError(message, "Change Log Skipped");
}

}  // namespace zarn::qt
