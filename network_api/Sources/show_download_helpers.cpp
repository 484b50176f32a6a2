#include "network_api/Sources/show_download_helpers.h"

#include <QHash>
#include <QUrl>
#include <cctype>
#include <filesystem>
#include <iostream>
#include <set>
#include <system_error>

#include "kit/exceptions.h"
#include "kit/path.h"
#include "kit/strings.h"
#include "network_api/Sources/download_exception.h"
#include "network_api/Sources/download_thread.h"

namespace zarn_download {

namespace fs = std::filesystem;
using zarn::networking::DownloadCallbacks;

namespace {

// Normal form without a trailing separator, so "show/" and "show/." compare equal.
fs::path Canonical(const fs::path& path) {
    fs::path normal = path.lexically_normal();
    if (!normal.has_filename() && normal.has_relative_path()) normal = normal.parent_path();
    return normal;
}

void RefuseUnsafeFolder(const std::string& folder) {
    if (folder.empty()) throw DownloadException("Refusing to clean up: no show folder given.");
    bool root = fs::path(folder).lexically_normal().relative_path().empty();
    std::error_code error;
    const fs::path resolved = fs::canonical(folder, error);
    if (!error && resolved.relative_path().empty()) root = true;
    if (root) throw DownloadException("Refusing to clean up the file-system root \"" + folder + "\".");
}

// A missing path is no error; any other failure to read the status is.
fs::file_type TypeOf(const fs::path& path) {
    std::error_code error;
    const fs::file_status status = fs::status(path, error);
    if (status.type() == fs::file_type::not_found) return fs::file_type::not_found;
    if (error) throw fs::filesystem_error("status", path, error);
    return status.type();
}

void EnsureParentFolder(const std::string& path) {
    const fs::path parent = fs::path(path).parent_path();
    if (TypeOf(parent) != fs::file_type::directory) fs::create_directories(parent);
}

std::string Trimmed(const std::string& text) {
    const auto space = [](unsigned char c) { return std::isspace(c) != 0; };
    size_t first = 0;
    size_t last = text.size();
    while (first < last && space(static_cast<unsigned char>(text[first]))) ++first;
    while (last > first && space(static_cast<unsigned char>(text[last - 1]))) --last;
    return text.substr(first, last - first);
}

}  // namespace

void RemoveExtraFiles(const std::string& showFolder) {
    RefuseUnsafeFolder(showFolder);
    std::cout << "Removing Extra Files... \n" << std::flush;
    for (const char* name : {"sd_local_info", "sd_server_info", "kt_local_info", "kt_server_info"}) {
        const fs::path path = showFolder + "/" + name;
        if (TypeOf(path) != fs::file_type::regular) continue;
        std::cout << "Removing " << name << " ... " << std::flush;
        fs::remove(path);
        std::cout << " done.\n" << std::flush;
    }
    // Collected first: removing while walking would disturb the walk.
    std::vector<fs::path> leftovers;
    for (auto it = fs::recursive_directory_iterator(showFolder); it != fs::recursive_directory_iterator(); ++it) {
        if (it->path().extension() == ".tmp" && it->symlink_status().type() != fs::file_type::directory) {
            leftovers.push_back(it->path());
        }
    }
    for (const auto& path : leftovers) fs::remove(path);
}

std::string NormaliseFileKind(const std::string& kind) {
    const std::string upper = kit::to_upper(Trimmed(kind));
    if (upper == "LOGDATA") return "LOG";
    if (upper == "SCOREDATA") return "SCORE";
    return upper;
}

std::string ChangelogNamePart(const std::string& text) {
    std::string part;
    part.reserve(text.size());
    for (const char c : text) {
        if (c == ' ') {
            part += '_';
        } else if (c != '#') {
            part += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        }
    }
    return part;
}

std::string ChangelogFileName(const std::string& customer, const std::string& show, const std::string& id, int major,
                              int minor) {
    return ChangelogNamePart(customer) + "-" + ChangelogNamePart(show) + "-" + id + "-" + std::to_string(major) + "." +
           std::to_string(minor) + ".logdata";
}

zarn::networking::FileInfoList FileInfoListFromLinks(const std::vector<zarn::networking::FileResult>& files,
                                                     const std::vector<zarn::networking::FileLink>& links,
                                                     const ShowIdentity& show, const std::string& showFolder) {
    zarn::networking::FileInfoList list;
    list.customer_name = show.customerName;
    list.show_name = show.showName;
    list.license_id = show.showCopyId;
    QHash<QString, const zarn::networking::FileLink*> linkOf;
    for (const auto& link : links) {
        if (!linkOf.contains(link.FileUuid())) linkOf.insert(link.FileUuid(), &link);
    }
    for (const auto& file : files) {
        const zarn::networking::FileLink* link = linkOf.value(file.FileUuid(), nullptr);
        if (link == nullptr) continue;
        zarn::networking::FileInfo info;
        info.cloud_id = file.FileUuid().toStdString();
        info.file_type = NormaliseFileKind(file.FileType().toStdString());
        info.size = file.FileSize();
        info.checksum = link->Checksum().toStdString();
        info.checksum_type = link->ChecksumType().toStdString();
        info.link = QUrl::fromEncoded(link->UploadedFile().trimmed().toUtf8(), QUrl::TolerantMode)
                        .toString(QUrl::FullyEncoded)
                        .toStdString();
        info.recommended_filename =
            info.file_type == "LOG"
                ? ChangelogFileName(show.customerName, show.showName, show.showCopyId, 0, 0)
                : (link->FileName().isEmpty() ? file.FileUuid() : link->FileName()).toStdString();
        info.recommended_location = kit::path::Join(showFolder, info.recommended_filename);
        list.files.push_back(std::move(info));
    }
    return list;
}

std::vector<PlannedFile> PlanFiles(const DownloadPlan& plan, const std::string& showFolder, bool songFilesInData) {
    std::vector<PlannedFile> files;
    std::set<std::string> taken;
    const fs::path folder = Canonical(showFolder);
    for (const auto& entry : plan.entries) {
        std::string destination = entry.destination;
        if (songFilesInData && fs::path(destination).extension() == ".std") {
            destination = (fs::path("data") / fs::path(destination).filename()).string();
        }
        std::string path;
        try {
            path = kit::path::JoinInside(showFolder, destination);
        } catch (const kit::RuntimeError&) {
            throw DownloadException("Unsafe destination: " + destination);
        }
        if (!fs::path(path).has_filename() || Canonical(path) == folder) {
            throw DownloadException("Unsafe destination: " + destination);
        }
        // Two transfers into one ".tmp" would corrupt each other.
        if (!taken.insert(path).second) {
            std::cerr << "Not downloading \"" + destination + "\" twice: the plan names it more than once.\n"
                      << std::flush;
            continue;
        }
        PlannedFile file{entry, path};
        file.entry.destination = destination;
        files.push_back(std::move(file));
    }
    return files;
}

uint64_t TotalPlanBytes(const std::vector<PlannedFile>& files) {
    uint64_t total = 0;
    for (const auto& file : files) total += file.entry.size > 0 ? static_cast<uint64_t>(file.entry.size) : 0;
    return total;
}

void DownloadPlannedFiles(const std::vector<PlannedFile>& files, const std::shared_ptr<DownloadCallbacks>& callbacks) {
    // Released on any exit: each thread's destructor waits for it to end.
    DownloadThreadList threads;
    size_t started = 0;
    for (const auto& file : files) {
        EnsureParentFolder(file.path);
        DownloadFile(threads, file.entry.link, file.path, callbacks,
                     ExpectedFile{file.entry.size, file.entry.checksum, file.entry.checksum_type});
        if (++started % kThreadsPerWait == 0) WaitForAllThreads(threads);
    }
    WaitForAllThreads(threads);
}

void ReportStatus(const std::shared_ptr<DownloadCallbacks>& callbacks, const std::string& text) {
    if (callbacks && callbacks->status) callbacks->status(text);
}

void ReportTotalBytes(const std::shared_ptr<DownloadCallbacks>& callbacks, uint64_t bytes) {
    if (callbacks && callbacks->totalBytes) callbacks->totalBytes(bytes);
}

bool Cancelled(const std::atomic<bool>* cancel) { return cancel != nullptr && cancel->load(); }

}  // namespace zarn_download
