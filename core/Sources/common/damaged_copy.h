#pragma once
// A settings file that cannot be read is kept aside before the program starts
// over with defaults, so the next save cannot destroy what the operator could
// still recover by hand.
#include <optional>
#include <string>

#include "zarn_core_export.h"

namespace zarn {

// Copies the file at `path` to "<path>.damaged", or to "<path>.damaged-2",
// "-3" ... when earlier copies of other bytes are there (an older copy is
// never replaced); a copy with the same bytes is taken as it is.
// Returns the copy's path; nothing when the file is not a regular file or no
// copy could be written.
ZARN_CORE_API std::optional<std::string> KeepDamagedCopy(const std::string& path);

// The operator's text for a file that could not be read: which file, why,
// what the program does instead, and where the damaged bytes were kept.
// `kind` starts the sentence ("The OSC settings file"); `problem` and
// `consequence` are whole clauses without the final full stop.
ZARN_CORE_API std::string DamagedFileNotice(const std::string& kind, const std::string& path,
                                            const std::string& problem, const std::string& consequence,
                                            const std::optional<std::string>& copy);

}  // namespace zarn
