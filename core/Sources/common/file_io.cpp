#include "core/Sources/common/file_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <streambuf>

#include "kit/exceptions.h"
#include "kit/uuid.h"

namespace fs = std::filesystem;

namespace zarn {

std::vector<uint8_t> ReadBinaryFile(const std::string& path) {
    // stdio rather than a stream: a stream reports a read error as an end of file.
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "rb"), &std::fclose);
    if (!file) return {};
    // Size the vector once and read straight into it; the size is only a
    // hint, so a file that grows or shrinks meanwhile is still read whole.
    struct stat info {};
    size_t expected = 0;
    if (::fstat(fileno(file.get()), &info) == 0 && S_ISREG(info.st_mode)) expected = static_cast<size_t>(info.st_size);
    std::vector<uint8_t> bytes(expected);
    size_t used = std::fread(bytes.data(), 1, bytes.size(), file.get());
    uint8_t chunk[64 * 1024];
    size_t got = 0;
    while (!std::ferror(file.get()) && (got = std::fread(chunk, 1, sizeof chunk, file.get())) > 0) {
        bytes.resize(used);
        bytes.insert(bytes.end(), chunk, chunk + got);
        used = bytes.size();
    }
    if (std::ferror(file.get())) throw kit::IoError(path + ": read failed");
    bytes.resize(used);
    return bytes;
}

FileWriteError::FileWriteError(const std::string& path, const std::string& message, int error)
    : kit::IoError(message), path_(path), error_(error) {}

FileWriteError::~FileWriteError() = default;

std::string FolderNotFileText(const std::string& path) {
    std::error_code ignored;
    if (fs::is_directory(fs::path(path), ignored)) return path + " is a folder, not a file.";
    return "";
}

std::string NotWritableText(const std::string& path) {
    std::string folder = FolderNotFileText(path);
    return folder.empty() ? path + " is not writable." : folder;
}

std::string ReadFailureText(const std::string& path, const std::exception& error) {
    std::string folder = FolderNotFileText(path);
    return folder.empty() ? error.what() : folder;
}

namespace {

// A stream buffer straight onto a file descriptor that keeps the errno of
// the first write that failed: a std::ofstream only says that something went
// wrong, and the operator needs to hear what (a full disk, a read-only one).
class ErrnoKeepingFileBuffer : public std::streambuf {
public:
    explicit ErrnoKeepingFileBuffer(int fd) : fd_(fd), buffer_(64 * 1024) {
        setp(buffer_.data(), buffer_.data() + buffer_.size());
    }
    ErrnoKeepingFileBuffer(const ErrnoKeepingFileBuffer&) = delete;
    ErrnoKeepingFileBuffer& operator=(const ErrnoKeepingFileBuffer&) = delete;

    // The errno of the first failed write; 0 while every write went through.
    int error() const { return error_; }

protected:
    int_type overflow(int_type ch) override {
        if (!Drain()) return traits_type::eof();
        if (traits_type::eq_int_type(ch, traits_type::eof())) return traits_type::not_eof(ch);
        *pptr() = traits_type::to_char_type(ch);
        pbump(1);
        return ch;
    }
    std::streamsize xsputn(const char* data, std::streamsize count) override {
        // An empty block may come with no address at all (an empty vector's).
        if (count <= 0) return 0;
        const auto room = static_cast<std::streamsize>(epptr() - pptr());
        if (count <= room) {
            std::memcpy(pptr(), data, static_cast<size_t>(count));
            pbump(static_cast<int>(count));
            return count;
        }
        // A large block goes out as it is rather than through the buffer.
        if (!Drain() || !WriteAll(data, static_cast<size_t>(count))) return 0;
        return count;
    }
    int sync() override { return Drain() ? 0 : -1; }

private:
    bool Drain() {
        const bool written = WriteAll(pbase(), static_cast<size_t>(pptr() - pbase()));
        setp(buffer_.data(), buffer_.data() + buffer_.size());
        return written;
    }
    bool WriteAll(const char* data, size_t size) {
        if (error_ != 0) return false;
        while (size > 0) {
            const ssize_t written = ::write(fd_, data, size);
            if (written < 0) {
                if (errno == EINTR) continue;
                error_ = errno;
                return false;
            }
            data += written;
            size -= static_cast<size_t>(written);
        }
        return true;
    }

    int fd_;
    int error_ = 0;
    std::vector<char> buffer_;
};

std::string WriteFailureReason(int error) {
    return error != 0 ? std::string(std::strerror(error)) : "the write did not complete";
}

[[noreturn]] void ThrowFileNotWritten(const std::string& path, int error) {
    throw FileWriteError(path, path + ": cannot be written (" + WriteFailureReason(error) + ")", error);
}

// False with errno set when the data did not reach the disk. A file system
// that cannot sync at all (EINVAL, ENOTSUP) has nothing more to offer, so that
// is no failure.
bool SyncToDisk(int fd) {
    while (::fsync(fd) != 0) {
        if (errno == EINTR) continue;
        return errno == EINVAL || errno == ENOTSUP;
    }
    return true;
}

// The rename itself lives in the folder: sync it too, so the new name
// survives a power cut. Best effort: the file is already whole either way.
void SyncFolderOf(const fs::path& target) {
    fs::path folder = target.parent_path();
    if (folder.empty()) folder = ".";
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    SyncToDisk(fd);
    ::close(fd);
}

// The temporary file beside `path`, filled by `write`, flushed, closed and
// renamed over `path`. `openFailure` is the text for a temporary file that
// cannot be made.
void WriteThroughTemporaryFile(const std::string& path, const std::function<void(std::ostream&)>& write,
                     const std::function<std::string(int)>& openFailure) {
    const fs::path target(path);
    std::error_code statusError;
    const fs::file_status status = fs::status(target, statusError);
    if (fs::exists(status) && !fs::is_regular_file(status)) {
        throw FileWriteError(path, path + ": is not a regular file, so it was not replaced", 0);
    }
    fs::path temp = target;
    temp += ".tmp-" + kit::UUID().uuid_string();
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) {
        const int error = errno;
        throw FileWriteError(path, openFailure(error), error);
    }
    bool open = true;
    const auto discard = [&] {
        if (open) ::close(fd);
        open = false;
        std::error_code ignored;
        fs::remove(temp, ignored);
    };
    ErrnoKeepingFileBuffer buffer(fd);
    std::ostream out(&buffer);
    try {
        write(out);
    } catch (...) {
        const int error = buffer.error();
        discard();
        // The writer stopped because the file refused its bytes: say why.
        if (error != 0) ThrowFileNotWritten(path, error);
        throw;
    }
    out.flush();
    if (!out.good()) {
        const int error = buffer.error();
        discard();
        ThrowFileNotWritten(path, error);
    }
    // On disk before the name moves: a power cut after a save must leave the
    // new file whole or the old one, never a new name over empty blocks.
    if (!SyncToDisk(fd)) {
        const int error = errno;
        discard();
        ThrowFileNotWritten(path, error);
    }
    open = false;
    if (::close(fd) != 0) {
        const int error = errno;
        discard();
        ThrowFileNotWritten(path, error);
    }
    std::error_code ec;
    fs::rename(temp, target, ec);
    if (ec) {
        discard();
        throw FileWriteError(path, path + ": could not replace the file (" + ec.message() + ")", ec.value());
    }
    SyncFolderOf(target);
}

}  // namespace

void WriteBinaryFile(const std::vector<uint8_t>& bytes, const std::string& path) {
    WriteThroughTemporaryFile(
        path,
        [&bytes](std::ostream& out) {
            out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        },
        [](int) { return std::string("Failed to open file for write."); });
}

void WriteFileAtomically(const std::string& path, const std::function<void(std::ostream&)>& write) {
    WriteThroughTemporaryFile(path, write, [&path](int error) {
        return path + ": cannot be opened for writing (" + WriteFailureReason(error) + ")";
    });
}

void MakeDirectoryIfNeeded(const std::string& path) {
    if (fs::is_directory(fs::status(path))) return;
    fs::create_directories(path);
}

uint32_t GetFileLastModifiedTime(const std::string& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) return 0;
    return static_cast<uint32_t>(info.st_mtim.tv_sec);
}

}  // namespace zarn
