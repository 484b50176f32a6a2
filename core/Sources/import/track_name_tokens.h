#pragma once
// The "@" tokens of a voice track's MIDI name, split as the import reads
// them (Groups::AddTrack): the delimiters "@g", "@p", "@ch", "@tn" and
// "@honly" each become a token of their own; the text before one is a token
// when not empty, the text after it always (also when empty); every token
// is trimmed of spaces. The first token is the name proper, unless the name
// begins with a delimiter.
#include <string>
#include <vector>

#include "zarn_core_export.h"

namespace zarn_midi {

ZARN_CORE_API std::vector<std::string> TrackNameTokens(const std::string& name);
ZARN_CORE_API bool IsTrackNameDelimiter(const std::string& token);

}  // namespace zarn_midi
