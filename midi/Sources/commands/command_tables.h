#pragma once
// The MIDI commands: their ids, names and the functions that announce them.
#include <functional>
#include <map>
#include <string>

#include "zarn_midi_export.h"

namespace midi_commands {

// One learned binding: a command and the message that triggers it.
struct LearnedCommand {
    unsigned char commandId = 0;
    unsigned char statusType = 0;  // 0x90, 0xB0 or 0xC0
    unsigned char channel = 0;     // 0-15
    unsigned char data1 = 0;       // note, controller or program number

    bool operator==(const LearnedCommand&) const = default;
};

// The highest command id.
inline constexpr unsigned char kLastCommandId = 11;

// All twelve commands.
ZARN_MIDI_API extern const std::map<unsigned char, std::string> keysCommandNames;
// Ids 0 to 9.
ZARN_MIDI_API extern const std::map<unsigned char, std::string> dovetoneCommandNames;
// Ids 2 to 9: the commands the program offers.
ZARN_MIDI_API extern const std::map<unsigned char, std::string> commandNames;
// Id n announces its command on notify::callbackDispatcher, on the calling thread.
ZARN_MIDI_API extern const std::map<unsigned char, std::function<void()>> commandIds;

}  // namespace midi_commands
