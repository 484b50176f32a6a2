// read_show <show file>: the show's name, then each song's number and name,
// then how many caesuras an empty counter holds (a type of the player core).
#include <exception>
#include <filesystem>
#include <iostream>
#include <string>

#include "core/Sources/showdata/show_data.h"
#include "midi/Sources/midi_errors.h"
#include "player_core/Sources/flow_control/caesura_counter.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: read_show <show file>" << std::endl;
        return 2;
    }
    try {
        const zarn_midi::ShowData show{std::filesystem::path(argv[1])};
        std::cout << show.GetShowName() << "\n";
        for (const std::string& number : show.GetSongNumbers()) {
            std::cout << number << " " << show.GetSongData(number).GetSongName() << "\n";
        }
        const CaesuraCounter counter;
        std::cout << counter.GetCountdownCaesuras().size() << " caesuras" << std::endl;
    } catch (const ZarnMidiError& error) {
        std::cerr << "read_show: MIDI error: " << error.what() << std::endl;
        return 1;
    } catch (const std::exception& error) {
        std::cerr << "read_show: " << error.what() << std::endl;
        return 1;
    }
    return 0;
}
