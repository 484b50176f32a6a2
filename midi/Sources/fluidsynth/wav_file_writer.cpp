#include "midi/Sources/fluidsynth/wav_file_writer.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <bit>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <random>
#include <system_error>

#include "kit/cout_buffer.h"
#include "midi/Sources/platform/error.h"

static_assert(std::endian::native == std::endian::little, "WAV samples and sizes are written as little-endian images");

namespace midi_platform {

namespace {

constexpr std::uint32_t kHeaderBytes = 44;
constexpr std::uint16_t kBitsPerSample = 16;
// The RIFF size field counts the file less its first 8 bytes.
constexpr std::uint64_t kMaxDataBytes = 0xFFFFFFFFull - (kHeaderBytes - 8);

// errno, or EIO when a short write left it unset.
int LastError() { return errno != 0 ? errno : EIO; }

Error FileError(int error, const std::string& what, const std::string& path) {
    return Error(error, what + " " + path + ": " + std::generic_category().message(error));
}

// A new file beside `path` with a random suffix. Not mkstemp: its files are
// 0600, and the finished WAV is the user's file like any other, so it gets
// the usual 0666 less the umask. -1 with errno on failure.
int CreateTemporaryBeside(const std::string& path, std::string& tempPath) {
    static constexpr char kNameChars[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    std::mt19937_64 random(std::random_device{}());
    std::uniform_int_distribution<std::size_t> pick(0, sizeof(kNameChars) - 2);
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string candidate = path + ".";
        for (int i = 0; i < 6; ++i) candidate += kNameChars[pick(random)];
        const int fd = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) {
            tempPath = candidate;
            return fd;
        }
        if (errno != EEXIST) return -1;
    }
    errno = EEXIST;
    return -1;
}

void Put16(unsigned char* at, std::uint16_t value) { std::memcpy(at, &value, 2); }
void Put32(unsigned char* at, std::uint32_t value) { std::memcpy(at, &value, 4); }

std::array<unsigned char, kHeaderBytes> Header(std::uint32_t sampleRate, std::uint16_t channels,
                                               std::uint32_t dataBytes) {
    std::array<unsigned char, kHeaderBytes> h{};
    const std::uint16_t blockAlign = static_cast<std::uint16_t>(channels * kBitsPerSample / 8);
    std::memcpy(h.data(), "RIFF", 4);
    Put32(h.data() + 4, dataBytes + kHeaderBytes - 8);
    std::memcpy(h.data() + 8, "WAVEfmt ", 8);
    Put32(h.data() + 16, 16);
    Put16(h.data() + 20, 1);  // PCM
    Put16(h.data() + 22, channels);
    Put32(h.data() + 24, sampleRate);
    Put32(h.data() + 28, sampleRate * blockAlign);
    Put16(h.data() + 32, blockAlign);
    Put16(h.data() + 34, kBitsPerSample);
    std::memcpy(h.data() + 36, "data", 4);
    Put32(h.data() + 40, dataBytes);
    return h;
}

// What the path names, links followed.
enum class Target { New, Regular, Device };

// The target, or the refusal: a rename would put a file in place of what is
// there, so only a regular file may be replaced.
Target Classify(const std::string& path) {
    if (path.empty()) throw Error(EINVAL, "The WAV file path is empty.");
    if (path.back() == '/') throw Error(EISDIR, "The WAV file path is a folder: " + path);
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) {
        struct stat link {};
        if (::lstat(path.c_str(), &link) == 0 && S_ISLNK(link.st_mode)) {
            throw Error(EINVAL, "The WAV file path is a link to nothing, not a regular file: " + path);
        }
        // Nothing there (or a folder that cannot be searched): the temporary
        // file's creation says which.
        return Target::New;
    }
    if (S_ISREG(info.st_mode)) return Target::Regular;
    if (S_ISCHR(info.st_mode)) return Target::Device;
    if (S_ISDIR(info.st_mode)) throw Error(EISDIR, "The WAV file path is a folder: " + path);
    const char* kind = S_ISFIFO(info.st_mode)   ? "a named pipe (FIFO)"
                       : S_ISSOCK(info.st_mode) ? "a socket"
                       : S_ISBLK(info.st_mode)  ? "a block device"
                                                : "a special file";
    throw Error(EINVAL, std::string("The WAV file path is ") + kind +
                            ", not a regular file or a character device: " + path);
}

}  // namespace

std::string WavTargetProblem(const std::string& path) {
    try {
        Classify(path);
        return "";
    } catch (const Error& refused) {
        return refused.what();
    }
}

WavFileWriter::WavFileWriter(const std::string& path, std::uint32_t sampleRate, std::uint16_t channels)
    : path_(path), sampleRate_(sampleRate), channels_(channels) {
    const Target target = Classify(path);
    std::uint32_t announced = 0;
    if (target == Target::Device) {
        OpenDevice();
        announced = static_cast<std::uint32_t>(kMaxDataBytes);
    } else {
        // A link stays a link: the file it names is the one replaced.
        std::error_code ignored;
        target_ = target == Target::Regular ? std::filesystem::canonical(path, ignored).string() : path;
        if (target_.empty()) target_ = path;
        OpenTemporary();
    }
    const auto header = Header(sampleRate_, channels_, announced);
    errno = 0;
    if (std::fwrite(header.data(), 1, header.size(), file_) != header.size()) {
        const int error = LastError();
        Abandon();
        throw FileError(error, "Cannot write", path_);
    }
}

void WavFileWriter::OpenDevice() {
    // Not blocking: should the node have become a pipe since it was looked
    // at, opening it must not wait for a reader.
    const int fd = ::open(path_.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) throw FileError(LastError(), "Cannot open", path_);
    struct stat info {};
    const int flags = ::fcntl(fd, F_GETFL);
    if (::fstat(fd, &info) != 0 || !S_ISCHR(info.st_mode) || flags < 0 ||
        ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
        ::close(fd);
        throw Error(EINVAL, "The WAV file path is no longer a character device: " + path_);
    }
    file_ = ::fdopen(fd, "wb");
    if (file_ == nullptr) {
        const int error = LastError();
        ::close(fd);
        throw FileError(error, "Cannot open", path_);
    }
}

void WavFileWriter::OpenTemporary() {
    // In the target's folder, so that the rename cannot cross file systems.
    const int fd = CreateTemporaryBeside(target_, tempPath_);
    if (fd < 0) throw FileError(LastError(), "Cannot create a temporary file for", path_);
    file_ = ::fdopen(fd, "wb");
    if (file_ == nullptr) {
        const int error = LastError();
        ::close(fd);
        Abandon();
        throw FileError(error, "Cannot open the temporary file for", path_);
    }
}

WavFileWriter::~WavFileWriter() {
    if (!committed_) Abandon();
}

void WavFileWriter::Abandon() {
    if (file_ != nullptr) std::fclose(file_);
    file_ = nullptr;
    if (!tempPath_.empty()) std::remove(tempPath_.c_str());
    tempPath_.clear();
}

void WavFileWriter::Append(const std::int16_t* samples, std::uint32_t frames) {
    if (file_ == nullptr || frames == 0 || writeError_ != 0) return;
    const std::uint64_t frameBytes = std::uint64_t{channels_} * sizeof(std::int16_t);
    const std::uint64_t room = (kMaxDataBytes / frameBytes) - frames_;
    if (frames > room) {
        if (!full_) {
            full_ = true;
            kit::CoutBuffer() << "WARNING: " << path_ << " has reached the WAV size limit; later audio is not written."
                              << kit::endl;
        }
        frames = static_cast<std::uint32_t>(room);
    }
    const std::size_t count = static_cast<std::size_t>(frames) * channels_;
    errno = 0;
    if (std::fwrite(samples, sizeof(std::int16_t), count, file_) != count) {
        // Kept for Commit: the render goes on without the file, and whoever
        // completes it learns that it failed.
        writeError_ = LastError();
        return;
    }
    frames_ += frames;
}

void WavFileWriter::Commit() {
    if (committed_) return;
    if (file_ == nullptr) throw Error(EBADF, "The WAV file " + path_ + " was abandoned.");
    const auto dataBytes = static_cast<std::uint32_t>(frames_ * channels_ * sizeof(std::int16_t));
    const auto header = Header(sampleRate_, channels_, dataBytes);
    const bool inPlace = target_.empty();
    int error = writeError_;
    errno = 0;
    if (error == 0 && inPlace && std::fflush(file_) != 0) error = LastError();
    if (error == 0 && !inPlace &&
        (std::fseek(file_, 0, SEEK_SET) != 0 || std::fwrite(header.data(), 1, header.size(), file_) != header.size() ||
         std::fflush(file_) != 0 || ::fsync(::fileno(file_)) != 0)) {
        error = LastError();
    }
    const int closed = std::fclose(file_);
    file_ = nullptr;
    if (error == 0 && closed != 0) error = LastError();
    if (error == 0 && !inPlace && std::rename(tempPath_.c_str(), target_.c_str()) != 0) error = LastError();
    if (error != 0) {
        Abandon();
        throw FileError(error, "Cannot complete", path_);
    }
    tempPath_.clear();
    committed_ = true;
}

}  // namespace midi_platform
