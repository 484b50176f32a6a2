/*
 * Picks out the system exclusive messages that change the sound and puts a name to the others.
 * ReadSystemExclusive strips the closing byte, branches on the first byte and compares the whole
 * message with fixed patterns. What is neither an addressed reset nor a well-formed master volume
 * comes back with the effect None. The masterVolume field has a meaning for the MasterVolume
 * effect alone, so the effect must be looked at first.
 */
#include "packaging/Sources/normalise/system_exclusive.h"

#include <cmath>
#include <initializer_list>
#include <vector>

#include "packaging/Sources/normalise/name_text.h"

namespace zarn::packaging {
namespace {

constexpr uint8_t kUniversalNonRealTime = 0x7E;
constexpr uint8_t kUniversalRealTime = 0x7F;
constexpr uint8_t kRoland = 0x41;
constexpr uint8_t kYamaha = 0x43;
constexpr uint8_t kEveryDevice = 0x7F;
// FluidSynth's synth.device-id, as its player runs.
constexpr uint8_t kSynthesizerDevice = 0x00;

// A negative entry in the pattern accepts any byte. The lengths must agree, so a longer message
// with the same beginning does not match.
bool Matches(const std::vector<uint8_t>& data, std::initializer_list<int> pattern) {
    if (data.size() != pattern.size()) return false;
    size_t i = 0;
    for (int expected : pattern) {
        if (expected >= 0 && data[i] != expected) return false;
        ++i;
    }
    return true;
}

// A reset the synthesizer obeys only when addressed to it or to every device.
SysexMeaning Reset(const char* kind, uint8_t device) {
    if (device == kSynthesizerDevice || device == kEveryDevice) return {SysexEffect::Reset, 0, kind};
    return {SysexEffect::None, 0, std::string(kind) + " for device " + HexByte(device)};
}

}  // namespace

SysexMeaning ReadSystemExclusive(const SmfEvent& event) {
    if (event.data1 != 0xF0) return {SysexEffect::None, 0, "continuation (0xF7)"};
    std::vector<uint8_t> data(event.text.begin(), event.text.end());
    // The patterns leave out the closing 0xF7, so a message reads the same with or without it.
    if (!data.empty() && data.back() == 0xF7) data.pop_back();
    // The first two bytes are read below, so both must be there.
    if (data.size() < 2) return {SysexEffect::None, 0, "empty"};
    const uint8_t device = data[1];
    switch (data[0]) {
        case kUniversalRealTime:
            if (Matches(data, {kUniversalRealTime, -1, 0x04, 0x01, -1, -1})) {
                if (device != kSynthesizerDevice && device != kEveryDevice) {
                    return {SysexEffect::None, 0, "master volume for device " + HexByte(device)};
                }
                // A byte above 0x7F would overlap the other one's bits or take the value past
                // 16383.
                if (data[4] > 0x7F || data[5] > 0x7F) return {SysexEffect::None, 0, "damaged master volume"};
                // The low seven bits come first: 0x00 and 0x40 give 64 << 7 = 8192, and 0x7F twice
                // gives 16383.
                return {SysexEffect::MasterVolume, static_cast<uint16_t>(data[4] | data[5] << 7), "master volume"};
            }
            if (data.size() > 2 && data[2] == 0x08) return {SysexEffect::None, 0, "MIDI tuning"};
            return {SysexEffect::None, 0, "universal real-time"};
        case kUniversalNonRealTime:
            if (Matches(data, {kUniversalNonRealTime, -1, 0x09, 0x01})) return Reset("General MIDI system on", device);
            if (Matches(data, {kUniversalNonRealTime, -1, 0x09, 0x03})) return Reset("General MIDI 2 system on", device);
            if (Matches(data, {kUniversalNonRealTime, -1, 0x09, 0x02})) return {SysexEffect::None, 0, "General MIDI system off"};
            if (data.size() > 2 && data[2] == 0x08) return {SysexEffect::None, 0, "MIDI tuning"};
            return {SysexEffect::None, 0, "universal non-real-time"};
        case kRoland:
            if (Matches(data, {kRoland, -1, 0x42, 0x12, 0x40, 0x00, 0x7F, 0x00, 0x41})) return Reset("GS reset", device);
            return {SysexEffect::None, 0, "Roland"};
        case kYamaha:
            if (Matches(data, {kYamaha, -1, 0x4C, 0x00, 0x00, 0x7E, 0x00})) return Reset("XG system on", device);
            return {SysexEffect::None, 0, "Yamaha"};
        default: return {SysexEffect::None, 0, "manufacturer " + HexByte(data[0])};
    }
}

// A volume of 100 under 8192 comes to 50.003 and so 50; under 16383 it stays 100.
uint8_t ScaledVolume(uint8_t channelVolume, uint16_t masterVolume) {
    return static_cast<uint8_t>(std::lround(static_cast<double>(channelVolume) * masterVolume / kFullMasterVolume));
}

}  // namespace zarn::packaging
