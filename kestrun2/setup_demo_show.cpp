// setup_demo_show: puts the bundled demo show into the per-product data folder
// ("<data folder>/Demo Show") and, when there is no current show file yet,
// makes it the current show. A show already there is kept unless this program
// is newer than its show data (the demo changed with the build); an edited
// change log of a later version is never touched.
#include <QCoreApplication>
#include <exception>
#include <filesystem>
#include <iostream>
#include <optional>

#include "current_show/Sources/current_show.h"
#include "demo/Sources/demo_show.h"
#include "kestrun2/Sources/kestrun_player_factory.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kDemoFolderName = "Demo Show";

std::optional<fs::path> ShowDataIn(const fs::path& folder) {
    std::error_code error;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder, error)) {
        if (entry.path().extension() == ".showdata") return entry.path();
    }
    return std::nullopt;
}

bool IsOlderThanThisProgram(const fs::path& file) {
    std::error_code error;
    const fs::file_time_type program = fs::last_write_time("/proc/self/exe", error);
    if (error) return false;
    const fs::file_time_type written = fs::last_write_time(file, error);
    return !error && written < program;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    try {
        zarn::qt::KestrunPlayerFactory product;
        const fs::path dataFolder = product.GetDataDirectoryPath();
        const fs::path showFolder = dataFolder / kDemoFolderName;
        const std::optional<fs::path> showData = ShowDataIn(showFolder);
        if (!showData || IsOlderThanThisProgram(*showData)) {
            zarn::demo::WriteDemoShow(showFolder.string());
            std::cout << "Demo show written to " << showFolder.string() << std::endl;
        }
        if (!fs::exists(dataFolder / zarn::kCurrentShowFileName)) {
            if (!zarn::WriteCurrentShow(dataFolder.string(), kDemoFolderName, QStringLiteral("Demo Show"),
                                        QStringLiteral("Demo"))) {
                std::cerr << "setup_demo_show: cannot write " << (dataFolder / zarn::kCurrentShowFileName).string()
                          << std::endl;
                return 1;
            }
        }
    } catch (const std::exception& error) {
        std::cerr << "setup_demo_show: " << error.what() << std::endl;
        return 1;
    }
    return 0;
}
