#pragma once
// The OSC settings file "osc_settings.zarn": whether incoming OSC is obeyed,
// its UDP port and, optionally, who may send commands.
#include <optional>
#include <string>
#include <vector>

namespace zarn::osc {

class OscSettings {
public:
    OscSettings() = default;
    OscSettings(bool enabled, int listenPort) : oscEnabled(enabled), oscListenPort(listenPort) {}

    // Overwrites the fields from a version "1.0" file (a missing or mistyped
    // member reads as false, 0 or absent); any other file leaves them as they
    // are. Throws nothing; a file that cannot be opened logs a warning.
    // Returns why the file holds no OSC settings at all (it cannot be opened,
    // or its text is no JSON object), as a clause for the operator; empty
    // when it could be read. A file of another version counts as readable:
    // it is ignored on purpose.
    std::string Read(const std::string& path);
    // Writes the fields atomically, creating missing folders; the
    // oscAllowedSenders member is written only when set, so older readers and
    // the default file are unaffected. Throws std::runtime_error naming the
    // path when the file cannot be written; the old file then stays whole.
    void Write(const std::string& path) const;

    bool operator==(const OscSettings&) const = default;

    bool oscEnabled = true;
    int oscListenPort = 55037;
    // Addresses, CIDR prefixes or "any"; absent means this host's local networks.
    std::optional<std::vector<std::string>> oscAllowedSenders;
};

}  // namespace zarn::osc
