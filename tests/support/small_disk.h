#pragma once
// A small tmpfs mounted on a folder for the length of a test, so a write
// meets a full or read-only disk the way it would on the operator's machine.
// Mounting needs root (the test machines run the tests as root); where it is
// refused, mounted() is false and failure() says why, so the test can skip.
#include <cstddef>
#include <filesystem>
#include <string>

namespace zarn::test {

class SmallDisk {
public:
    enum class Mode { Writable, ReadOnly };

    // Mounts a disk of `spare` free bytes on `folder` (made when missing).
    // What the folder held is copied onto the disk first, so a show folder
    // keeps its files; the disk is sized to hold them and `spare` besides.
    explicit SmallDisk(const std::filesystem::path& folder, std::size_t spare = 256 * 1024,
                       Mode mode = Mode::Writable);
    ~SmallDisk();
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;

    bool mounted() const { return mounted_; }
    const std::string& failure() const { return failure_; }
    // Takes up every free byte with one file ("filler"), so the next write
    // of a new file fails with ENOSPC.
    void Fill() const;

private:
    std::filesystem::path folder_;
    bool mounted_ = false;
    std::string failure_;
};

}  // namespace zarn::test
