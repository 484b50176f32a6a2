#pragma once
// The current show: the one show the program works on, remembered in the INI
// file "current_show.zarn" of the per-product data folder, group
// "CurrentShow": `folderName` (the show's folder inside the data folder),
// `showName` (default: the folder name), `customerName` (default: empty).
#include <QString>
#include <optional>
#include <string>

namespace zarn {

inline constexpr const char* kCurrentShowFileName = "current_show.zarn";

struct CurrentShow {
    std::string folderName;
    QString showName;
    QString customerName;
    // The data folder joined with folderName.
    std::string showFolder;
};

// What reading the current show found: the show, or why there is none.
struct CurrentShowReading {
    std::optional<CurrentShow> show;
    // In words, naming the file; empty with a show.
    std::string problem;
    // The file is not there at all (a fresh data folder), rather than refused.
    bool fileMissing = false;
};

// The current show of a data folder. A missing file, a missing folder name,
// or one that is not a single plain component inside the data folder gives
// none, with one line on standard error saying why.
CurrentShowReading ReadCurrentShowWithReason(const std::string& dataFolder);
std::optional<CurrentShow> ReadCurrentShow(const std::string& dataFolder);

// Writes the file (atomically); false when it could not be written.
bool WriteCurrentShow(const std::string& dataFolder, const std::string& folderName, const QString& showName,
                      const QString& customerName);

}  // namespace zarn
