/*
 * Goes through the player's songs and moves the OSC events out of each song's panel events into
 * one list, beside copies of the song's number and name. The try block sits inside the song loop,
 * so a failure costs one song only.
 */
#include "musical_ui/controllers/Sources/show_osc_cues.h"

#include <exception>
#include <iostream>

#include "core/Sources/changelog/osc.h"
#include "player_core/Sources/interface/interface.h"

namespace zarn::qt {

std::vector<ShowOscCue> ShowOscCues(Interface& player) {
    std::vector<ShowOscCue> cues;
    for (const auto& [number, name] : player.GetSongNamesBySongNumber()) {
        try {
            for (auto& event : player.GetChangeLogPanelEventsForSong(number)) {
                if (event && event->code() == CL::Osc::evt_code) cues.push_back({number, name, std::move(event)});
            }
        } catch (const std::exception& error) {
            std::cerr << "Unable to read the OSC cues of song " << number << ": " << error.what() << std::endl;
        }
    }
    return cues;
}

}  // namespace zarn::qt
