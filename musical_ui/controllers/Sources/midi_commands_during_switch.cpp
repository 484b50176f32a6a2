/*
 * Stands in for a player's MIDI handling: while an object of this class lives, each command in the
 * table is answered with one line on standard error. The constructor registers a callback per
 * command under this object's address, and the destructor removes them by that same address.
 */
#include "musical_ui/controllers/Sources/midi_commands_during_switch.h"

#include <iostream>
#include <utility>

#include "core/Sources/notifications/callback_dispatcher.h"
#include "core/Sources/notifications/names.h"

namespace zarn::qt {
namespace {

namespace names = notify::names;

// The commands a player carries out, with the words the MIDI Manager uses.
const std::pair<const std::string*, const char*> kCommands[] = {
    {&names::midiCommandPlay, "Play"},
    {&names::midiCommandPause, "Pause"},
    {&names::midiCommandStop, "Stop"},
    {&names::midiCommandNextSong, "Next Song"},
    {&names::midiCommandPreviousSong, "Previous Song"},
    {&names::midiCommandNextMarker, "Next Marker"},
    {&names::midiCommandPreviousMarker, "Previous Marker"},
    {&names::midiCommandContinue, "Continue"},
};

}  // namespace

MidiCommandsDuringSwitch::MidiCommandsDuringSwitch() {
    for (const auto& [name, words] : kCommands) {
        // Each callback owns a copy of its command's words and ignores the payload the bus hands
        // it.
        notify::callbackDispatcher.AddCallback(this, *name, [words = std::string(words)](void*) {
            std::cerr << RefusalText(words) << std::endl;
        });
    }
}

MidiCommandsDuringSwitch::~MidiCommandsDuringSwitch() {
    // An exception leaving a destructor would end the program, so a failed removal is only
    // reported.
    try {
        notify::callbackDispatcher.RemoveCallbacksForTarget(this);
    } catch (const std::exception& error) {
        std::cerr << "MIDI commands of the show switch not removed: " << error.what() << std::endl;
    }
}

std::string MidiCommandsDuringSwitch::RefusalText(const std::string& commandName) {
    return "The MIDI command \"" + commandName + "\" came while the show was being switched; it was not carried out.";
}

}  // namespace zarn::qt
