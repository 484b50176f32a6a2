#pragma once
// Why a file of the show did not read, in words an operator understands: no
// type names of the language, the form the reader expected, and the system's
// own words for a file that cannot be opened.
#include <exception>
#include <string>

#include "zarn_player_core_export.h"

namespace zarn::facade {

// The reason alone ("the file ends before its data does"), for any file.
ZARN_PLAYER_CORE_API std::string ReadFailureInWords(const std::exception& error);

// The reason a change-log file did not read, saying which of the two forms
// (binary "ZARN" "CHLG" or JSON) the reader took it for.
ZARN_PLAYER_CORE_API std::string ChangeLogReadFailureInWords(const std::string& path, const std::exception& error);

}  // namespace zarn::facade
