/*
 * Lists the change logs of a show folder, picks one by version and fetches new ones from the
 * service. Every query goes through LocalLogFileNames, and the newest version and the newest name
 * both come from the order that OrderLocalLogs builds. Nothing is cached: each query reads the
 * folder again, so it sees a log just fetched and can throw when the folder cannot be read.
 */
#include "musical_ui/controllers/Sources/local_change_logs.h"

#include <QUrl>
#include <exception>
#include <filesystem>
#include <iostream>
#include <stdexcept>
#include <system_error>

#include "core/Sources/changelog/change_log.h"
#include "kit/path.h"
#include "network_api/Sources/redacted_url.h"
#include "network_api/Sources/service_file_name.h"
#include "network_api/Sources/synchronous_downloader.h"

namespace zarn::qt {
namespace {

namespace fs = std::filesystem;

bool EndsWith(const std::string& text, const std::string& end) {
    // The size test must come first: for a 3-character text and the 8-character ".logdata", 3 - 8
    // would wrap to a huge position and compare would throw.
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

}  // namespace

std::vector<std::string> LocalLogFileNames(const std::string& folder) {
    // A show folder moved, renamed or deleted while the show is open is said
    // in the operator's words, naming the folder; the library's own text
    // ("directory iterator cannot open directory") is not.
    std::error_code error;
    fs::directory_iterator it(folder, error);
    if (error) {
        std::error_code ignored;
        // Existence is asked first, because a missing path is not a directory either and would get
        // the wrong reason.
        const std::string why = !fs::exists(folder, ignored)
                                    ? "it is no longer there (it was moved, renamed or deleted)"
                                    : (!fs::is_directory(folder, ignored) ? "it is no longer a folder"
                                                                          : error.message());
        throw std::runtime_error("The show folder \"" + folder + "\" cannot be read: " + why + ".");
    }
    std::vector<std::string> names;
    for (const fs::directory_iterator end; it != end;) {
        std::error_code ignored;
        const std::string name = it->path().filename().string();
        // is_directory gives false when the type cannot be read, so such an entry is still listed.
        if (!it->is_directory(ignored) && EndsWith(name, kLogFileExtension)) names.push_back(name);
        it.increment(error);
        // A failed increment turns the iterator into the end iterator; without this test the loop
        // would stop and pass off a partial list as complete.
        if (error) {
            throw std::runtime_error("The show folder \"" + folder + "\" cannot be read: " + error.message() + ".");
        }
    }
    return names;
}

CL::LogFileOrder OrderLocalLogs(const std::string& folder) {
    CL::LogFileOrder order = CL::OrderLogFileNames(LocalLogFileNames(folder));
    for (const std::string& name : order.unplaced) {
        std::cerr << "The change log " << name << " is not counted: its name carries no version." << std::endl;
    }
    return order;
}

std::optional<cmn::ZARNVersion> NewestLocalLogVersion(const std::string& folder) {
    return OrderLocalLogs(folder).NewestVersion();
}

std::string FindNewestLocalLog(const std::string& folder) { return OrderLocalLogs(folder).NewestName(); }

std::string FindLocalLogOfVersion(const std::string& folder, const cmn::ZARNVersion& version) {
    // When several names carry the same version, the first in directory order wins, and that order
    // is unspecified.
    for (const std::string& name : LocalLogFileNames(folder)) {
        if (VersionOfLogFileName(name) == version) return name;
    }
    return {};
}

std::string FetchServerChangeLog(const std::string& link, const std::string& showFolder,
                                 const std::string& recommendedFilename, std::string* failure) {
    const auto fail = [failure](const char* reason) {
        if (failure) *failure = reason;
        return std::string();
    };
    // The name is checked before it becomes part of a path and before anything is downloaded. A
    // bad name throws; `failure` is not set for it.
    networking::RequireServiceFileName(recommendedFilename);
    if (!EndsWith(recommendedFilename, kLogFileExtension)) {
        throw std::runtime_error("Unsafe file name from the service: \"" + recommendedFilename + "\"");
    }
    const std::string destination = kit::path::JoinInside(showFolder, recommendedFilename);
    // With ".part" at its end the name no longer ends in ".logdata", so LocalLogFileNames passes
    // over an unfinished download.
    const std::string partial = destination + ".part";
    std::cout << networking::RedactedUrl(QUrl(QString::fromStdString(link))) << std::endl;
    std::error_code ignored;
    if (!networking::ZARNDownloader().Download(link, partial)) {
        std::cerr << "The change log " << recommendedFilename << " could not be downloaded." << std::endl;
        fs::remove(partial, ignored);
        return fail("The file could not be downloaded from the server.");
    }
    try {
        // Constructed only to see whether the file parses; the object is gone again before the
        // file is renamed.
        CL::ChangeLog check(partial);
    } catch (const std::exception& error) {
        std::cerr << "The downloaded change log " << recommendedFilename << " cannot be read: " << error.what()
                  << std::endl;
        fs::remove(partial, ignored);
        return fail("The file the server sent is not an event log.");
    }
    // Source and destination share a folder, so the log appears whole under its name, replacing a
    // file already there. A failure here throws.
    fs::rename(partial, destination);
    return recommendedFilename;
}

}  // namespace zarn::qt
