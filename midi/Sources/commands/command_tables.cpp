/*
 * Builds the constant tables that give each MIDI command id its name and its announcing function.
 * The two shorter name tables are cut from the full one by Range, and the functions in commandIds
 * send their notification name with no data.
 */
#include "midi/Sources/commands/command_tables.h"

#include "core/Sources/notifications/callback_dispatcher.h"
#include "core/Sources/notifications/names.h"

namespace midi_commands {

namespace {

std::map<unsigned char, std::string> Range(unsigned char first, unsigned char last) {
    std::map<unsigned char, std::string> names;
    // The unsigned counter would still end the loop for a last id of 255, where an unsigned char
    // would wrap to 0. An id without a name throws std::out_of_range.
    for (unsigned id = first; id <= last; ++id) names.emplace(id, keysCommandNames.at(static_cast<unsigned char>(id)));
    return names;
}

// The name is read when the command fires, never during static
// initialisation, where the core library's names may not exist yet.
std::function<void()> Announce(const std::string& name) {
    // The capture refers to the caller's string itself, not to a copy, so the name must outlive
    // the function.
    return [&name] { notify::callbackDispatcher.Notify(name, nullptr); };
}

}  // namespace

const std::map<unsigned char, std::string> keysCommandNames = {
    {0, "Conduct Beat"}, {1, "Continuous Mode"}, {2, "Play"},         {3, "Pause"},
    {4, "Stop"},         {5, "Next Song"},       {6, "Previous Song"}, {7, "Next Marker"},
    {8, "Previous Marker"}, {9, "Continue"},     {10, "NextPatch"},    {11, "PreviousPatch"},
};

// Range reads keysCommandNames while it initialises this table, so the full table must stay
// defined above it.
const std::map<unsigned char, std::string> dovetoneCommandNames = Range(0, 9);

const std::map<unsigned char, std::string> commandNames = Range(2, 9);

const std::map<unsigned char, std::function<void()>> commandIds = {
    {0, Announce(notify::names::midiCommandConductBeat)},
    {1, Announce(notify::names::midiCommandContinuousMode)},
    {2, Announce(notify::names::midiCommandPlay)},
    {3, Announce(notify::names::midiCommandPause)},
    {4, Announce(notify::names::midiCommandStop)},
    {5, Announce(notify::names::midiCommandNextSong)},
    {6, Announce(notify::names::midiCommandPreviousSong)},
    {7, Announce(notify::names::midiCommandNextMarker)},
    {8, Announce(notify::names::midiCommandPreviousMarker)},
    {9, Announce(notify::names::midiCommandContinue)},
    {10, Announce(notify::names::midiCommandNextPatch)},
    {11, Announce(notify::names::midiCommandPreviousPatch)},
};

}  // namespace midi_commands
