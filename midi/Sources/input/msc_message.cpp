/*
 * Parses the tail of a MIDI Show Control frame in a single pass of the constructor. The four fixed
 * bytes are checked first, then ReadCueField takes up to three cue strings in the order number,
 * list, path. A mismatch leaves by std::runtime_error, so no half-read message reaches the caller.
 */
#include "midi/Sources/input/msc_message.h"

#include <stdexcept>

namespace {

constexpr unsigned char kMscSubId = 0x02;
constexpr unsigned char kEndOfExclusive = 0xF7;

// Reads one cue field from data[pos], up to a 0x00 or 0xF7, and leaves pos on
// that terminator.
std::string ReadCueField(const unsigned char* data, std::size_t length, std::size_t& pos) {
    const std::size_t start = pos;
    while (pos < length && data[pos] != 0x00 && data[pos] != kEndOfExclusive) ++pos;
    // A field must end in a terminator inside the data, so four valid bytes with nothing after
    // them throw here too.
    if (pos == length) throw std::runtime_error("MSC Message Cue Overflow");
    return std::string(reinterpret_cast<const char*>(data + start), pos - start);
}

}  // namespace

MscMessage::MscMessage(const unsigned char* data, std::size_t length) {
    if (data == nullptr || length < 4) throw std::runtime_error("Insufficient bytes to be a valid MSC message");
    if (data[1] != kMscSubId) throw std::runtime_error("The SysEx code is not for MSC");
    deviceId_ = data[0];
    if (data[2] != static_cast<unsigned char>(MscCommandFormat::Music) &&
        data[2] != static_cast<unsigned char>(MscCommandFormat::AudioEffects)) {
        throw std::runtime_error("Invalid MSC command format type");
    }
    format_ = static_cast<MscCommandFormat>(data[2]);
    if (data[3] != static_cast<unsigned char>(MscCommand::Go)) throw std::runtime_error("Invalid Msc command");
    command_ = MscCommand::Go;

    const unsigned char* cue = data + 4;
    const std::size_t cueLength = length - 4;
    std::size_t pos = 0;
    cue_.number = ReadCueField(cue, cueLength, pos);
    // 0x00 promises another field, 0xF7 ends the message: 31 00 32 F7 gives number "1", list "2"
    // and an empty path.
    if (pos < cueLength && cue[pos] == 0x00) {
        ++pos;
        cue_.list = ReadCueField(cue, cueLength, pos);
        if (pos < cueLength && cue[pos] == 0x00) {
            ++pos;
            cue_.path = ReadCueField(cue, cueLength, pos);
        }
    }
}
