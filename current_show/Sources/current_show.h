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

// The keys of group "CurrentShow" that link the show to its copy on the web
// service: they belong to one show, not to the program.
inline constexpr const char* kShowIdentityKeys[] = {"accountHash",       "editorCode",        "showCopyId",
                                                    "portalBearerToken", "portalLicenseUuid", "portalLicenseTypeUuid"};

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

// The customer the file keeps for the show in `folderName`, current or kept
// aside with its identity (a show whose change log names none, such as the
// demo, has it only here); empty when it keeps none or cannot be read.
QString KeptCustomerName(const std::string& dataFolder, const std::string& folderName);

// Makes another show the current one: the service identity of the show that
// stops being current is kept in group "ShowIdentity/<its folder>", and the
// new show's own identity, kept so earlier, comes back; so a show is never
// shared under another show's identity, and none is lost. The rest of the
// file ([Service] and the dialog answers) stays. False when it could not be
// written. An empty customerName keeps the customer the file has for that
// show (current, or kept aside with its identity).
bool MakeCurrentShow(const std::string& dataFolder, const std::string& folderName, const QString& showName,
                     const QString& customerName);

// Writes the file (atomically); false when it could not be written.
bool WriteCurrentShow(const std::string& dataFolder, const std::string& folderName, const QString& showName,
                      const QString& customerName);

}  // namespace zarn
