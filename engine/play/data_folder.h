#pragma once
// The folder where the console player keeps its settings: by default the
// program's own per-product data folder, so both share one set.
#include <filesystem>

namespace kestrun_play {

// The product's data folder: "kestrun" under the user data base folder.
// Not created here.
std::filesystem::path DefaultDataFolder();

// Makes a folder with its parents. Unless Keep is called, the destructor
// removes again what was made, so that a run that fails leaves nothing.
class MadeFolder {
public:
    // Throws std::runtime_error, naming the folder, when it is no folder or
    // cannot be made.
    explicit MadeFolder(const std::filesystem::path& folder);
    ~MadeFolder();
    MadeFolder(const MadeFolder&) = delete;
    MadeFolder& operator=(const MadeFolder&) = delete;

    void Keep() { made_.clear(); }

private:
    // The outermost folder this object made; empty when it made none.
    std::filesystem::path made_;
};

}  // namespace kestrun_play
