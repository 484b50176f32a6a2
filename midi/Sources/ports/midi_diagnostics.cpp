#include "midi/Sources/ports/midi_diagnostics.h"

#include <map>
#include <sstream>

#include "kit/format.h"

std::string CreateMidiDeviceSummary() {
    const unsigned count = midi_platform::GetBackend()->OutputCount();
    if (count == 0) return "There are no available devices for midi output.";
    std::ostringstream out;
    out << "Device info for " << count << " MIDI devices." << '\n';
    for (unsigned i = 0; i < count; ++i) out << GetMidiOutDeviceInformation(i) << '\n' << '\n';
    return out.str();
}

std::string GetMidiOutDeviceInformation(unsigned int device) {
    midi_platform::OutputDeviceCaps caps;
    const int code = midi_platform::GetBackend()->OutputCaps(device, caps);
    std::ostringstream out;
    if (code != 0) {
        out << "Unable to retrieve device capabilities for midi device " << device << '\n'
            << "Error reported: " << GetMidiErrorAsString(static_cast<unsigned>(code)) << '\n';
    } else {
        out << "MIDI device index: " << device << '\n' << GetMidiOutDevCapsAsString(caps);
    }
    return out.str();
}

std::string GetMidiOutDevCapsAsString(const midi_platform::OutputDeviceCaps& caps) {
    std::ostringstream out;
    out << "Midi Output Device:" << '\n'
        << "  Manufacturer Identifier: " << caps.manufacturerId << '\n'
        << "  Product Identifier: " << caps.productId << '\n'
        << "  Driver Version: " << caps.driverVersion << '\n'
        << "  Product Name: " << GetProductName(caps) << '\n'
        << "  Type: " << GetTechnologyAsString(caps) << '\n'
        << "  Voices: " << caps.voices << '\n'
        << "  Notes: " << caps.notes << '\n'
        << "  ChannelMask: " << caps.channelMask << '\n'
        << "  Support: " << caps.support << '\n';
    return out.str();
}

std::string GetProductName(const midi_platform::OutputDeviceCaps& caps) { return caps.name; }

std::string GetTechnologyAsString(const midi_platform::OutputDeviceCaps& caps) {
    switch (caps.technology) {
        case 1: return "MOD_MIDIPORT: MIDI hardware port.";
        case 2: return "MOD_SYNTH: Synthesizer.";
        case 3: return "MOD_SQSYNTH: Square wave synthesizer.";
        case 4: return "MOD_FMSYNTH: FM synthesizer.";
        case 5: return "MOD_MAPPER: Microsoft MIDI mapper.";
        case 6: return "MOD_WAVETABLE: Hardware wavetable synthesizer.";
        case 7: return "MOD_SWSYNTH: Software synthesizer.";
        default: return kit::format("Unknown wTechnology value: %d", static_cast<int>(caps.technology));
    }
}

std::string GetMidiOutErrorText(unsigned int code) {
    return midi_platform::GetBackend()->ErrorText(static_cast<int>(code));
}

std::string GetMidiErrorAsString(unsigned int code) {
    static const std::map<unsigned, const char*> texts = {
        {1, "MMSYSERR_ERROR unspecified error"},
        {2, "MMSYSERR_BADDEVICEID device ID out of range"},
        {3, "MMSYSERR_NOTENABLED driver failed enable"},
        {4, "MMSYSERR_ALLOCATED device already allocated"},
        {5, "MMSYSERR_INVALHANDLE device handle is invalid"},
        {6, "MMSYSERR_NODRIVER no device driver present"},
        {7, "MMSYSERR_NOMEM memory allocation error"},
        {8, "MMSYSERR_NOTSUPPORTED function isn't supported"},
        {9, "MMSYSERR_BADERRNUM error value out of range"},
        {10, "MMSYSERR_INVALFLAG invalid flag passed"},
        {11, "MMSYSERR_INVALPARAM invalid parameter passed"},
        {12, "MMSYSERR_HANDLEBUSY handle being used simultaneously on another thread (eg callback)"},
        {13, "MMSYSERR_INVALIDALIAS specified alias not found"},
        {14, "MMSYSERR_BADDB bad registry database"},
        {15, "MMSYSERR_KEYNOTFOUND registry key not found"},
        {16, "MMSYSERR_READERROR registry read error"},
        {17, "MMSYSERR_WRITEERROR registry write error"},
        {18, "MMSYSERR_DELETEERROR registry delete error"},
        {19, "MMSYSERR_VALNOTFOUND registry value not found"},
        {20, "MMSYSERR_NODRIVERCB driver does not call DriverCallback"},
        {21, "MMSYSERR_MOREDATA more data to be returned"},
        {64, "MIDIERR_UNPREPARED header not prepared"},
        {65, "MIDIERR_STILLPLAYING still something playing"},
        {66, "MIDIERR_NOMAP no configured instruments"},
        {67, "MIDIERR_NOTREADY hardware is still busy"},
        {68, "MIDIERR_NODEVICE port no longer connected"},
        {69, "MIDIERR_INVALIDSETUP invalid MIF"},
        {70, "MIDIERR_BADOPENMODE operation unsupported w/ open mode"},
        {71, "MIDIERR_DONT_CONTINUE thru device 'eating' a message"},
    };
    if (const auto it = texts.find(code); it != texts.end()) return it->second;
    return kit::format("Unknown error code %d", static_cast<int>(code));
}
