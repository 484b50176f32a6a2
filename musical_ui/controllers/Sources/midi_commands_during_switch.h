#pragma once
// While one show gives way to another, a MIDI command has no player to act
// on: the old one is being let go and the new one is not made yet. For that
// time each command is said on standard error, by name, and not carried out,
// rather than lost without a word or sent to a show half torn down.
#include <string>

namespace zarn::qt {

class MidiCommandsDuringSwitch {
public:
    // Takes the commands from now on; the callers detach the old player's
    // own handling first.
    MidiCommandsDuringSwitch();
    ~MidiCommandsDuringSwitch();
    MidiCommandsDuringSwitch(const MidiCommandsDuringSwitch&) = delete;
    MidiCommandsDuringSwitch& operator=(const MidiCommandsDuringSwitch&) = delete;

    // The line said for a command of that bus name.
    static std::string RefusalText(const std::string& commandName);
};

}  // namespace zarn::qt
