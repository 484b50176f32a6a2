/*
 * Reads and writes a tab-separated text file in which the first-start setting is one more key
 * beside the port names.
 */
#include "engine/Sources/kestrun/jack_connections_file.h"

#include <fstream>

#include "core/Sources/common/file_io.h"

namespace ke2 {

namespace {

constexpr const char kConnect[] = "connect";
constexpr const char kSystemPlayback[] = "system playback";
constexpr const char kNone[] = "none";

}  // namespace

JackConnectionSettings ReadJackConnections(const std::string& path) {
    JackConnectionSettings settings;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const auto tab = line.find('\t');
        // Passes over a line with no tab, an empty key or an empty value.
        if (tab == std::string::npos || tab == 0 || tab + 1 == line.size()) continue;
        const std::string key = line.substr(0, tab);
        const std::string value = line.substr(tab + 1);
        if (key == kConnect) {
            // Any value but "none" means system playback, and a later "connect" line overrides an
            // earlier one.
            settings.systemPlayback = value != kNone;
        } else if (value.find('\t') == std::string::npos) {
            settings.kept[key].push_back(value);
        }
    }
    return settings;
}

void WriteJackConnections(const std::string& path, const JackConnectionSettings& settings) {
    zarn::WriteFileAtomically(path, [&](std::ostream& out) {
        out << kConnect << '\t' << (settings.systemPlayback ? kSystemPlayback : kNone) << '\n';
        for (const auto& [port, feeds] : settings.kept) {
            // A port with two feeds gets two lines, which reading gathers under the same key
            // again, in order.
            for (const std::string& to : feeds) out << port << '\t' << to << '\n';
        }
    });
}

}  // namespace ke2
