#include "packaging/Sources/show/staged_folder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <stdio.h>
#include <stdlib.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <string>
#include <system_error>

namespace zarn::packaging {
namespace fs = std::filesystem;
namespace {

std::runtime_error Failure(const std::string& what, int error) {
    return std::runtime_error(what + " (" + std::strerror(error) + ")");
}

// A rename that never replaces what stands at `to`: plain rename() would
// silently replace an empty folder made there meanwhile.
void RenameWithoutReplacing(const fs::path& from, const fs::path& to) {
    if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) != 0) {
        const int error = errno;
        if (error == EEXIST || error == ENOTEMPTY) {
            throw std::runtime_error("\"" + to.string() + "\" is already there; nothing was replaced");
        }
        throw Failure("\"" + from.string() + "\" cannot be moved to \"" + to.string() + "\"", error);
    }
}

fs::path MakeTemporaryBeside(const fs::path& target, const std::string& kind) {
    // Appended piece by piece: GCC 12 at -O3 takes `"." + std::string&&` for
    // an overlapping copy (-Wrestrict) in some unity batches.
    std::string name = ".";
    name += target.filename().string();
    name += '.';
    name += kind;
    name += "-XXXXXX";
    std::string pattern = (target.parent_path() / name).string();
    if (mkdtemp(pattern.data()) == nullptr) {
        throw Failure("a temporary folder cannot be made beside \"" + target.string() + "\"", errno);
    }
    // mkdtemp makes it private; the show folder gets the mode any folder the
    // user makes gets.
    const mode_t mask = umask(0);
    umask(mask);
    chmod(pattern.c_str(), 0777 & ~mask);
    return pattern;
}

}  // namespace

bool PathIsTaken(const fs::path& path) {
    std::error_code error;
    return fs::symlink_status(path, error).type() != fs::file_type::not_found;
}

StagedFolder::StagedFolder(fs::path target) : target_(std::move(target)) {
    if (target_.filename().empty()) target_ = target_.parent_path();
    std::error_code error;
    const fs::path parent = fs::absolute(target_, error).parent_path();
    fs::create_directories(parent, error);
    if (error) throw std::runtime_error("the folder \"" + parent.string() + "\" cannot be made (" + error.message() + ")");
    staged_ = MakeTemporaryBeside(fs::absolute(target_), "making");
}

StagedFolder::~StagedFolder() {
    if (committed_) return;
    std::error_code ignored;
    fs::remove_all(staged_, ignored);
}

void StagedFolder::Commit(bool replace) {
    const fs::path target = fs::absolute(target_);
    if (!PathIsTaken(target)) {
        RenameWithoutReplacing(staged_, target);
        committed_ = true;
        return;
    }
    if (!replace) throw std::runtime_error("\"" + target.string() + "\" is already there; nothing was replaced");
    std::error_code error;
    if (!fs::is_directory(fs::symlink_status(target, error))) {
        throw std::runtime_error("\"" + target.string() + "\" is not a show folder; it was not replaced");
    }
    // The old show stays whole until the new one stands in its place.
    const fs::path old = MakeTemporaryBeside(target, "replaced");
    fs::remove(old, error);
    RenameWithoutReplacing(target, old);
    try {
        RenameWithoutReplacing(staged_, target);
    } catch (...) {
        RenameWithoutReplacing(old, target);
        throw;
    }
    committed_ = true;
    fs::remove_all(old, error);
}

}  // namespace zarn::packaging
