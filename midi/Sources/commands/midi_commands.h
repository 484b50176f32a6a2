#pragma once
// The MIDI command bindings: which incoming message triggers which command,
// the MIDI learn flow, the chosen input source, and the settings file
// "midiCommandSettings" that keeps them between runs.
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <utility>

#include "midi/Sources/commands/command_tables.h"
#include "midi/Sources/input/midi_message_dispatcher.h"
#include "zarn_midi_export.h"

namespace midi_commands {

class ZARN_MIDI_API MidiCommands {
public:
    // Loads the settings file and reconnects the source it names. A missing
    // or damaged file never fails the construction.
    MidiCommands(MidiMessageDispatcher& dispatcher, const std::string& settingsPath);
    // Saves the settings file.
    ~MidiCommands();
    MidiCommands(const MidiCommands&) = delete;
    MidiCommands& operator=(const MidiCommands&) = delete;

    // Opens and starts the input source with that index and installs every
    // learned binding. MidiPortError "Invalid MIDI source." for an index that
    // is no listed source; errors of opening pass on. After any error no
    // source counts as connected.
    void ConnectSourceByIndex(unsigned char index);
    unsigned char GetConnectedSourceIndex();
    bool HasMidiSource();
    bool GetHasConductBeat();
    std::map<unsigned char, LearnedCommand> GetLearnedCommands();

    bool IsMidiCommandLearning(unsigned char commandId);
    // The next bindable message from the source is bound to the command.
    void LearnMidiCommandNoAssign(unsigned char commandId);
    void OnLearnedMidiCommandNoAssign(unsigned char commandId, std::pair<unsigned char, unsigned char> message);

    // Binds the command, taking the message over from another command.
    // std::out_of_range "invalid map<K, T> key" for an id above 11, before
    // anything changes.
    void SetMidiCommand(unsigned char commandId, unsigned char statusType, unsigned char channel, unsigned char data1);
    void UnsetMidiCommand(unsigned char commandId);

    // The operator's text when the settings file existed but could not be
    // read (its bytes are kept beside it first, because the destructor saves
    // over it); empty otherwise.
    const std::string& GetLoadProblem() const { return loadProblem_; }

    // Writes the bindings and the open source to the settings file (also
    // done by the destructor); kit::IoError naming the file on failure.
    void SaveToFile();

private:
    void KeepDamagedFile(const std::string& problem);
    // Lets the dispatcher's pending learn callbacks outlive this object
    // safely: they check it, and the destructor waits for one that runs.
    struct LifeGuard;

    void LoadFromFile();
    void ReconnectLearnedCommands();
    void RemoveDuplicateLearnedCommand(unsigned char commandId, unsigned char statusType, unsigned char channel,
                                       unsigned char data1);
    void SendLearnedCommand(unsigned char commandId, const std::pair<unsigned char, unsigned char>& key);
    void SendCommandCanceled(unsigned char commandId);

    // Before the dispatcher's mutex in lock order.
    std::recursive_mutex mutex_;
    MidiMessageDispatcher& dispatcher_;
    std::deque<unsigned char> learningQueue_;
    bool hasConductBeat_ = false;
    bool sourceConnected_ = false;
    std::map<unsigned char, LearnedCommand> learnedCommands_;
    std::string settingsPath_;
    std::string loadProblem_;
    std::shared_ptr<LifeGuard> life_;
};

}  // namespace midi_commands
