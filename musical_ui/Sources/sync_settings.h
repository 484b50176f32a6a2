#pragma once
// The main and backup settings file "sync_settings.zarn" of the data folder:
// whether this machine is the main or the backup of a named main, the main's
// address, the port this machine listens on for the link, and the shared key
// that signs the link's messages. The file holds a secret, so it is written
// readable by its owner alone, and the key is never logged or shown.
#include <cstdint>
#include <string>

namespace zarn {

struct SyncSettings {
    // The port a main listens on for its backup when none is set; the
    // console player's default too, so the two find each other.
    static constexpr std::uint16_t kDefaultPort = 8311;

    bool backup = false;
    std::string mainHost;
    std::uint16_t mainPort = kDefaultPort;
    // 0: any free port (a backup beside its main on one machine).
    std::uint16_t listenPort = kDefaultPort;
    std::string key;

    // Overwrites the fields from a version "1.0" file; a member that is
    // missing or of the wrong type keeps its default. Returns why the file
    // holds no settings (it cannot be opened, is no JSON object), as a clause
    // for the operator; empty when it read.
    std::string Read(const std::string& path);
    // Writes atomically, owner read and write only. Throws
    // std::runtime_error naming the path; the old file then stays whole.
    void Write(const std::string& path) const;
    // A key is set: the link may run.
    bool Linked() const { return !key.empty(); }

    bool operator==(const SyncSettings&) const = default;
};

}  // namespace zarn
