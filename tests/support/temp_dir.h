#pragma once
// A fresh folder under the system temporary location, removed with its
// contents when the object goes away.
#include <filesystem>
#include <string>

namespace zarn::test {

class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return path_; }
    // The path of a name inside the folder, as text.
    std::string file(const std::string& name) const { return (path_ / name).string(); }
    // Writes bytes or text to a file inside the folder and returns its path.
    std::string write(const std::string& name, const std::string& contents) const;

private:
    std::filesystem::path path_;
};

}  // namespace zarn::test
