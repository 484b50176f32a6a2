/*
 * Scans the INI file line by line for one key and returns its first value with surrounding blanks
 * and quotes removed. A file that does not open yields no lines, so the result is empty.
 */
#include "engine/Sources/kestrun2/app_settings_file.h"

#include <fstream>

#include "kit/path.h"

namespace zarn {

namespace {

std::string Trim(const std::string& text) {
    const auto first = text.find_first_not_of(" \t\r");
    if (first == std::string::npos) return {};
    const auto last = text.find_last_not_of(" \t\r");
    return text.substr(first, last - first + 1);
}

}  // namespace

std::string ReadDefaultOutputDevice(const std::string& dataFolder) {
    std::ifstream in(kit::path::Join(dataFolder, kGeneralSettingsFileName));
    std::string line;
    // Keys before the first section header count as top level too.
    bool topLevel = true;
    while (std::getline(in, line)) {
        line = Trim(line);
        if (line.empty() || line[0] == ';' || line[0] == '#') continue;
        if (line[0] == '[') {
            // Qt writes keys without a group under [General].
            topLevel = line == "[General]";
            continue;
        }
        if (!topLevel) continue;
        const auto equals = line.find('=');
        if (equals == std::string::npos || Trim(line.substr(0, equals)) != "defaultOutputDeviceString") continue;
        std::string value = Trim(line.substr(equals + 1));
        // Quotes go only as a pair; the size check keeps a lone quote from passing as both ends.
        if (value.size() >= 2 && value.front() == '"' && value.back() == '"') value = value.substr(1, value.size() - 2);
        return value;
    }
    return {};
}

}  // namespace zarn
