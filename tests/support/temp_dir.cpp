/*
 * Makes a uniquely named folder, so tests running side by side do not share files, and ties its
 * life to the object.
 */
#include "tests/support/temp_dir.h"

#include <fstream>
#include <stdexcept>

#include "kit/uuid.h"

namespace zarn::test {

TempDir::TempDir() : path_(std::filesystem::temp_directory_path() / ("zarn-test-" + kit::UUID().uuid_string())) {
    std::filesystem::create_directories(path_);
}

TempDir::~TempDir() {
    // Taking the error code keeps remove_all from throwing out of the destructor.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

std::string TempDir::write(const std::string& name, const std::string& contents) const {
    const auto target = path_ / name;
    // Lets name hold subfolders, such as "a/b.txt".
    std::filesystem::create_directories(target.parent_path());
    std::ofstream out(target, std::ios::binary | std::ios::trunc);
    out.write(contents.data(), static_cast<std::streamsize>(contents.size()));
    // Small contents may still sit in the stream's buffer; only the flush shows whether they could
    // be written.
    if (!out.flush()) throw std::runtime_error("cannot write test file " + target.string());
    return target.string();
}

}  // namespace zarn::test
