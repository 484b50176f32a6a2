/*
 * Covers a folder with a size-limited tmpfs and carries the folder's files over to it. A mount
 * hides what lies beneath, so the constructor copies the files to a sibling folder, mounts, then
 * copies them back. The destructor takes the mount off, and the folder's former contents show
 * again.
 */
#include "tests/support/small_disk.h"

#include <fcntl.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <system_error>
#include <vector>

namespace zarn::test {

namespace fs = std::filesystem;

namespace {

// Adds up regular files only, so a folder of bare subfolders or empty files gives 0; the
// constructor therefore asks is_empty as well.
std::uintmax_t BytesUnder(const fs::path& folder) {
    std::uintmax_t total = 0;
    std::error_code error;
    for (const auto& entry : fs::recursive_directory_iterator(folder, error)) {
        if (entry.is_regular_file(error)) total += entry.file_size(error);
    }
    return total;
}

}  // namespace

SmallDisk::SmallDisk(const fs::path& folder, std::size_t spare, Mode mode) : folder_(folder) {
    std::error_code error;
    fs::create_directories(folder_, error);
    // Room for the files kept, their blocks rounded up, and the spare bytes.
    const std::uintmax_t kept = BytesUnder(folder_);
    // With 800000 bytes kept and the default spare this is 800000 + 100000 + 65536 + 262144 =
    // 1227680.
    const std::uintmax_t size = kept + kept / 8 + 64 * 1024 + spare;
    const fs::path aside = folder_.string() + ".before-disk";
    const bool keep = kept > 0 || !fs::is_empty(folder_, error);
    if (keep) {
        fs::remove_all(aside, error);
        fs::copy(folder_, aside, fs::copy_options::recursive, error);
        if (error) {
            failure_ = "cannot copy " + folder_.string() + " aside: " + error.message();
            return;
        }
    }
    const std::string options = "size=" + std::to_string(size) + ",mode=0755";
    if (::mount("tmpfs", folder_.c_str(), "tmpfs", 0, options.c_str()) != 0) {
        failure_ = "cannot mount a tmpfs on " + folder_.string() + ": " + std::strerror(errno);
        fs::remove_all(aside, error);
        return;
    }
    mounted_ = true;
    if (keep) {
        fs::copy(aside, folder_, fs::copy_options::recursive, error);
        fs::remove_all(aside, error);
        if (error) failure_ = "cannot copy the files onto the disk: " + error.message();
    }
    // Comes last because a read-only disk would refuse the copies above; passing the same options
    // keeps the size.
    if (mode == Mode::ReadOnly &&
        ::mount("tmpfs", folder_.c_str(), "tmpfs", MS_REMOUNT | MS_RDONLY, options.c_str()) != 0) {
        failure_ = "cannot make the disk read-only: " + std::string(std::strerror(errno));
    }
}

SmallDisk::~SmallDisk() {
    // MNT_DETACH frees the folder at once, even while a file on the disk is still open.
    if (mounted_) ::umount2(folder_.c_str(), MNT_DETACH);
}

void SmallDisk::Fill() const {
    // O_APPEND carries on at the end of an earlier filler, so a second call takes up room freed
    // since. On a read-only disk the open fails and nothing is written.
    const int fd = ::open((folder_ / "filler").c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (fd < 0) return;
    // Large blocks first, then single pages, until the disk takes no more.
    for (const std::size_t block : {std::size_t{64 * 1024}, std::size_t{4096}, std::size_t{1}}) {
        const std::vector<char> bytes(block, 'f');
        while (::write(fd, bytes.data(), bytes.size()) > 0) {
        }
    }
    ::close(fd);
}

}  // namespace zarn::test
