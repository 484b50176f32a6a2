#pragma once
// A show's identity for the link: the SHA-256 of its show data file and of
// its change log file, in hex. Two machines with the same files agree.
#include <string>
#include <string_view>

#include "show_sync/Sources/sync_message.h"

namespace zarn::sync {

// The hex SHA-256 of the file's bytes; "unreadable" when it cannot be read,
// which matches no show.
std::string FileHash(const std::string& path);
// The hex SHA-256 of the bytes (a change log in use, edits included).
std::string BytesHash(std::string_view bytes);
ShowIdentity IdentityOf(const std::string& showDataFile, const std::string& changeLogFile);

}  // namespace zarn::sync
