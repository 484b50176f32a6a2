#include "core/Sources/common/file_io.h"

#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>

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

void WriteBinaryFile(const std::vector<uint8_t>& bytes, const std::string& path) {
    const fs::path target(path);
    fs::path temp = target;
    temp += ".tmp-" + kit::UUID().uuid_string();
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    if (!out.is_open()) throw kit::IoError("Failed to open file for write.");
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    out.flush();
    const bool written = out.good();
    out.close();
    std::error_code ec;
    if (!written || out.fail()) {
        fs::remove(temp, ec);
        throw kit::IoError(path + ": write failed");
    }
    fs::rename(temp, target, ec);
    if (ec) {
        std::error_code ignored;
        fs::remove(temp, ignored);
        throw kit::IoError(path + ": write failed");
    }
}

void WriteFileAtomically(const std::string& path, const std::function<void(std::ostream&)>& write) {
    const fs::path target(path);
    fs::path temp = target;
    temp += ".tmp-" + kit::UUID().uuid_string();
    const auto discard = [&temp] {
        std::error_code ignored;
        fs::remove(temp, ignored);
    };
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    if (!out.is_open()) throw kit::IoError(path + ": cannot be opened for writing");
    try {
        write(out);
    } catch (...) {
        out.close();
        discard();
        throw;
    }
    out.flush();
    const bool written = out.good();
    out.close();
    if (!written || out.fail()) {
        discard();
        throw kit::IoError(path + ": write failed");
    }
    std::error_code ec;
    fs::rename(temp, target, ec);
    if (ec) {
        discard();
        throw kit::IoError(path + ": could not replace the file (" + ec.message() + ")");
    }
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
