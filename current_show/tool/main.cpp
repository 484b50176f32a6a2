// kestrun_current_show [--data FOLDER]
// Names the show the window would open: the current show of the program's
// data folder (or FOLDER). Writes its folder and its name, each ended by a
// NUL byte (a name may hold any character), and exits 0; exits 1 with the
// reason on standard error when there is none the program could open. For
// ./run.sh, which plays that show in the console.
#include <filesystem>
#include <iostream>
#include <string>

#include "current_show/Sources/current_show.h"
#include "engine/play/data_folder.h"

int main(int argc, char** argv) {
    namespace fs = std::filesystem;
    fs::path data = kestrun_play::DefaultDataFolder();
    if (argc == 3 && std::string(argv[1]) == "--data") {
        data = argv[2];
    } else if (argc != 1) {
        std::cerr << "usage: kestrun_current_show [--data FOLDER]" << std::endl;
        return 2;
    }
    // The reading says why there is none on standard error.
    const zarn::CurrentShowReading reading = zarn::ReadCurrentShowWithReason(data.string());
    if (!reading.show) return 1;
    std::error_code error;
    if (!fs::is_directory(reading.show->showFolder, error)) {
        std::cerr << "No current show: its folder \"" << reading.show->showFolder << "\" does not exist" << std::endl;
        return 1;
    }
    std::cout << reading.show->showFolder << '\0' << reading.show->showName.toStdString() << '\0' << std::flush;
    return 0;
}
