#pragma once
// A folder made beside its target under a hidden temporary name, filled, and
// only then renamed into place, so the target is never a half-made show:
// either nothing, the old show, or the whole new one.
#include <filesystem>

namespace zarn::packaging {

class StagedFolder {
public:
    // Makes the temporary folder (and the target's parent folders when
    // missing). Throws std::runtime_error naming the folder on failure.
    explicit StagedFolder(std::filesystem::path target);
    // Removes the temporary folder unless it was committed.
    ~StagedFolder();
    StagedFolder(const StagedFolder&) = delete;
    StagedFolder& operator=(const StagedFolder&) = delete;

    const std::filesystem::path& path() const { return staged_; }

    // Renames the temporary folder to the target. A target that is there is
    // refused unless `replace`; then the old folder is moved aside first, put
    // back when the rename fails, and removed once the new one is in place.
    // Throws std::runtime_error in words.
    void Commit(bool replace);

private:
    std::filesystem::path target_;
    std::filesystem::path staged_;
    bool committed_ = false;
};

// A target folder is taken when anything stands at its path.
bool PathIsTaken(const std::filesystem::path& path);

}  // namespace zarn::packaging
