/*
 * Lists the MIDI ports a user may choose, and turns port indexes into unique ids and back. Every
 * query fetches the port list anew and keeps nothing between calls, so an index is only good while
 * the ports stay as they were. The validity checks search the same filtered lists that the getters
 * return, so the index of a hidden port is refused like one out of range.
 */
#include "midi/Sources/commands/midi_endpoints.h"

#include <algorithm>
#include <iostream>
#include <memory>

#include "midi/Sources/ports/midi_ports.h"

MidiEndPoint::MidiEndPoint() = default;
MidiEndPoint::MidiEndPoint(int index, std::string name) : index_(index), name_(std::move(name)) {}

namespace {

// The system's own virtual ports.
bool IsZarnPort(const std::string& name) { return name.starts_with("ZARN") || name.starts_with("IAC Driver ZARN"); }

std::vector<MidiEndPoint> NonZarn(const std::vector<std::shared_ptr<MidiPort>>& ports) {
    std::vector<MidiEndPoint> endpoints;
    for (std::size_t i = 0; i < ports.size(); ++i) {
        const auto name = ports[i]->GetDisplayName();
        // The index counts the unfiltered ports, so hidden ones leave gaps: with "ZARN Out" first
        // and "Piano" second, Piano is listed with index 1.
        if (!IsZarnPort(name)) endpoints.emplace_back(static_cast<int>(i), name);
    }
    return endpoints;
}

bool HasIndex(const std::vector<MidiEndPoint>& endpoints, int index) {
    return std::ranges::any_of(endpoints, [&](const MidiEndPoint& e) { return e.GetSourceIndex() == index; });
}

}  // namespace

std::vector<MidiEndPoint> GetNonZarnMidiSources() { return NonZarn(GetMidiInputPorts()); }

std::vector<MidiEndPoint> GetNonZarnMidiDestinations() { return NonZarn(GetMidiOutputPorts()); }

bool IsValidNonZarnSourceIndex(int index) { return HasIndex(GetNonZarnMidiSources(), index); }

bool IsValidNonZarnDestinationIndex(int index) { return HasIndex(GetNonZarnMidiDestinations(), index); }

std::vector<std::string> GetMidiInputPortNames() {
    std::vector<std::string> names;
    for (const auto& port : GetMidiInputPorts()) names.push_back(port->GetDisplayName());
    return names;
}

unsigned char GetIndexFromUniqueId(int uniqueId) {
    for (const auto& port : GetMidiInputPorts()) {
        // The first port with this id wins, and its own port index is returned, not its place in
        // the loop.
        if (port->GetUniqueId() == uniqueId) return port->GetPortIndex();
    }
    std::cerr << "Unable to get index from unique id.\n";
    return 0;
}

int GetUniqueIdFromIndex(unsigned char index) {
    for (const auto& port : GetMidiInputPorts()) {
        if (port->GetPortIndex() == index) return port->GetUniqueId();
    }
    std::cerr << "Unable to get unique midi id from index.\n";
    return 0;
}
