#pragma once
// Where the JACK output's ports were connected, kept between runs in a text
// file of the data folder, so that the desk's patch comes back at the next
// start: a "connect" line with the setting for a first start, then one line
// per connection, our port and the port it feeds, split by a tab.
//
//   connect	system playback
//   Strings L	system:playback_1
#include <string>

#include "midi/Sources/jack/jack_output.h"
#include "zarn_kestrun_export.h"

namespace ke2 {

inline constexpr const char kJackConnectionsFileName[] = "jack_connections.txt";

struct JackConnectionSettings {
    // With no connection kept: each pair to the system's playback ports
    // ("system playback", the default), or none ("none").
    bool systemPlayback = true;
    midi_platform::JackConnections kept;
};

// A missing or unreadable file gives the defaults; lines that are not of
// the file's form are passed over.
ZARN_KESTRUN_API JackConnectionSettings ReadJackConnections(const std::string& path);
// Written whole, atomically. Throws as zarn::WriteFileAtomically.
ZARN_KESTRUN_API void WriteJackConnections(const std::string& path, const JackConnectionSettings& settings);

}  // namespace ke2
