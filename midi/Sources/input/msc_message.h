#pragma once
// A MIDI Show Control GO message, parsed from the bytes that follow
// F0 7F of its system-exclusive frame.
#include <cstddef>
#include <string>

#include "zarn_midi_export.h"

enum class MscCommandFormat : unsigned char {
    Music = 0x11,
    AudioEffects = 0x17,
};

enum class MscCommand : unsigned char {
    Go = 0x01,
};

struct MscCueNumber {
    std::string number;
    std::string list;
    std::string path;
};

class ZARN_MIDI_API MscMessage {
public:
    // Throws std::runtime_error for a message that is not an MSC GO of a
    // known format.
    MscMessage(const unsigned char* data, std::size_t length);

    unsigned char DeviceId() const { return deviceId_; }
    MscCommandFormat Format() const { return format_; }
    MscCommand Command() const { return command_; }
    MscCueNumber EventId() const { return cue_; }

private:
    unsigned char deviceId_ = 0;
    MscCommandFormat format_ = MscCommandFormat::Music;
    MscCommand command_ = MscCommand::Go;
    MscCueNumber cue_;
};
