#pragma once
// Turns a MIDI byte stream into short messages: running status, real-time
// bytes between data bytes, and system-exclusive data, which is dropped.
#include <cstddef>
#include <cstdint>

namespace midi_platform {

class MidiByteParser {
public:
    // Calls out(status, data1, data2) once per complete short message; data
    // bytes a message does not have are 0. State carries over between calls.
    template <typename Out>
    void Feed(const std::uint8_t* bytes, std::size_t count, Out&& out) {
        for (std::size_t i = 0; i < count; ++i) Byte(bytes[i], out);
    }

    void Reset() {
        status_ = 0;
        have_ = 0;
        inSysEx_ = false;
    }

private:
    // Data bytes that follow a status byte; -1 for no message at all.
    static int DataLength(std::uint8_t status) {
        if (status < 0xF0) {
            const auto type = status & 0xF0;
            return type == 0xC0 || type == 0xD0 ? 1 : 2;
        }
        switch (status) {
            case 0xF1:
            case 0xF3: return 1;
            case 0xF2: return 2;
            case 0xF6: return 0;
            default: return -1;  // 0xF4, 0xF5: undefined
        }
    }

    template <typename Out>
    void Byte(std::uint8_t b, Out& out) {
        if (b >= 0xF8) {  // real time: may sit anywhere, changes nothing
            out(b, std::uint8_t{0}, std::uint8_t{0});
            return;
        }
        if (b == 0xF0) {
            inSysEx_ = true;
            status_ = 0;
            return;
        }
        if (b == 0xF7) {
            inSysEx_ = false;
            status_ = 0;
            return;
        }
        if (b & 0x80) {
            inSysEx_ = false;
            have_ = 0;
            const int length = DataLength(b);
            status_ = length < 0 ? 0 : b;
            if (length == 0) {
                out(b, std::uint8_t{0}, std::uint8_t{0});
                status_ = 0;
            }
            return;
        }
        if (inSysEx_ || status_ == 0) return;  // system-exclusive data, or no status yet
        data_[have_++] = b;
        const int length = DataLength(status_);
        if (have_ < length) return;
        out(status_, data_[0], length == 2 ? data_[1] : std::uint8_t{0});
        have_ = 0;
        // Only channel messages keep a running status.
        if (status_ >= 0xF0) status_ = 0;
    }

    std::uint8_t status_ = 0;
    std::uint8_t data_[2] = {0, 0};
    int have_ = 0;
    bool inSysEx_ = false;
};

}  // namespace midi_platform
