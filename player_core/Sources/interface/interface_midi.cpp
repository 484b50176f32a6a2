// MIDI input, command bindings and time code: passed through to the objects
// the facade owns.
#include <stdexcept>

#include "kit/format.h"
#include "player_core/Sources/interface/interface.h"

std::vector<MidiEndPoint> Interface::GetMidiSources() { return GetNonZarnMidiSources(); }
std::vector<MidiEndPoint> Interface::GetMidiDestinations() { return GetNonZarnMidiDestinations(); }
bool Interface::HasMidiSource() { return midiMessageDispatcher_.GetIsConnected(); }
unsigned char Interface::GetConnectedSourceIndex() { return midiMessageDispatcher_.GetPortIndex(); }

void Interface::SetMidiSource(int index) {
    if (index > 255) throw std::out_of_range(kit::format("%d is higher than max allowable source index (255)", index));
    // A negative index would otherwise reach the low byte and open another source.
    if (index < 0) throw std::out_of_range(kit::format("%d is lower than min allowable source index (0)", index));
    midiCommands_.ConnectSourceByIndex(static_cast<unsigned char>(index));
}

std::map<unsigned char, std::string> Interface::GetCommandNames() { return midi_commands::commandNames; }

std::vector<int> Interface::GetAllowedCommandStatuses() { return {allowedStatuses.begin(), allowedStatuses.end()}; }

std::string Interface::GetMidiCommandsLoadProblem() const { return midiCommands_.GetLoadProblem(); }

void Interface::SaveMidiCommands() { midiCommands_.SaveToFile(); }

std::map<unsigned char, midi_commands::LearnedCommand> Interface::GetLearnedCommands() {
    return midiCommands_.GetLearnedCommands();
}
void Interface::LearnMidiCommand(unsigned char commandId) { midiCommands_.LearnMidiCommandNoAssign(commandId); }
bool Interface::IsMidiCommandLearning(unsigned char commandId) {
    return midiCommands_.IsMidiCommandLearning(commandId);
}
void Interface::SetMidiCommand(unsigned char commandId, unsigned char statusType, unsigned char channel,
                               unsigned char data1) {
    midiCommands_.SetMidiCommand(commandId, statusType, channel, data1);
}
void Interface::UnsetMidiCommand(unsigned char commandId) { midiCommands_.UnsetMidiCommand(commandId); }
bool Interface::GetHasConductBeat() { return HasMidiSource() && midiCommands_.GetHasConductBeat(); }

void Interface::ActivateMidiTimeCode() { midiTimeCodeController_.ActivateMidiTimeCode(); }
void Interface::CancelMidiTimeCode() { midiTimeCodeController_.CancelMidiTimeCode(); }
bool Interface::GetMidiTimeCodeIsActive() { return midiTimeCodeController_.GetIsActive(); }
unsigned int Interface::GetMidiTimeCodeOutputPortIndex() { return midiTimeCodeController_.GetOutputPortIndex(); }
void Interface::SetMidiTimeCodeOutputPortIndex(unsigned int index) {
    midiTimeCodeController_.SetOutputPortIndex(index);
}
bool Interface::GetHasMidiTimeCodeOutputPortIndex() { return midiTimeCodeController_.GetHasOutputPortIndex(); }
unsigned char Interface::GetFrameRate() { return static_cast<unsigned char>(midiTimeCodeController_.GetFrameRate()); }
void Interface::SetFrameRate(unsigned char rate) { midiTimeCodeController_.SetFrameRate(static_cast<FrameRate>(rate)); }
void Interface::SetFrameRateFromString(const std::string& text) {
    midiTimeCodeController_.SetFrameRate(ConvertStringToFrameRate(text));
}
std::string Interface::GetFrameRateAsString() {
    return ConvertFrameRateToString(midiTimeCodeController_.GetFrameRate());
}
std::vector<std::string> Interface::GetFrameRateStrings() { return frameRateStrings; }
