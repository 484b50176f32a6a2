#include "core/Sources/common/damaged_copy.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

namespace zarn {

namespace {

constexpr int kMaxCopies = 100;

bool SameBytes(const std::filesystem::path& a, const std::filesystem::path& b) {
    std::ifstream left(a, std::ios::binary);
    std::ifstream right(b, std::ios::binary);
    if (!left || !right) return false;
    return std::equal(std::istreambuf_iterator<char>(left), std::istreambuf_iterator<char>(),
                      std::istreambuf_iterator<char>(right), std::istreambuf_iterator<char>());
}

}  // namespace

std::optional<std::string> KeepDamagedCopy(const std::string& path) {
    namespace fs = std::filesystem;
    std::error_code error;
    if (!fs::is_regular_file(fs::path(path), error)) return std::nullopt;
    for (int n = 1; n <= kMaxCopies; ++n) {
        std::string copy = path + ".damaged";
        if (n > 1) copy.append("-").append(std::to_string(n));
        // copy_file with the default options refuses an existing target, so
        // two starts racing for one name cannot overwrite each other's copy.
        // A file that stays damaged is met at every start: its copy is kept once.
        if (fs::exists(fs::path(copy), error)) {
            if (SameBytes(fs::path(path), fs::path(copy))) return copy;
            continue;
        }
        if (error) continue;
        if (fs::copy_file(fs::path(path), fs::path(copy), fs::copy_options::none, error)) return copy;
    }
    return std::nullopt;
}

std::string DamagedFileNotice(const std::string& kind, const std::string& path, const std::string& problem,
                              const std::string& consequence, const std::optional<std::string>& copy) {
    std::string text = kind;
    text.append(" \"").append(path).append("\" cannot be read: ").append(problem).append(". ");
    text.append(consequence).append(". ");
    if (!copy) {
        // A folder or device in the file's place is never written over.
        std::error_code error;
        const std::filesystem::file_status status = std::filesystem::status(path, error);
        if (std::filesystem::exists(status) && !std::filesystem::is_regular_file(status)) {
            return text.append("It is no regular file, so nothing is saved there until it is moved away.");
        }
        return text.append("No copy of the damaged file could be kept; the next save replaces it.");
    }
    return text.append("The damaged file was kept as \"").append(*copy).append("\".");
}

}  // namespace zarn
