#pragma once
// Rules for the free texts (show and customer names) that become parts of
// file names, and for the song file names that carry a song's number, name
// and attacca state as "@" tokens.
#include <cstdint>
#include <string>

#include "core/Sources/common/exceptions.h"
#include "zarn_core_export.h"

namespace cmn {

// A song file name that is not in the "@s number @n name [@a|@x ...]" form.
class ZARN_CORE_API FilenameError : public ZARNException {
public:
    explicit FilenameError(const std::string& message);
    ~FilenameError() override;
};

// Blanks and hyphens become "_", letters are lower-cased, and everything but
// "(", ")", ".", "_", 0-9 and a-z is dropped, so the result holds no path
// separator. On its own it may still be "" or "..": file names add an
// extension to it. A text without allowed characters gives "".
ZARN_CORE_API std::string filter_filename(const std::string& text);

// Reads "@s <number> @n <name>", optionally followed by "@a ..." (attacca
// state 1) or "@x ..." (state 2; otherwise 0), from the base name of the path
// (no folder, no extension). The tokens are lower case; blanks around the
// parts are dropped; the number may be any text, empty included. Any other
// form throws FilenameError "<base name> is not formatted correctly" and
// leaves the outputs as they were.
ZARN_CORE_API void parse_filename(const std::string& path, std::string& songNumber, std::string& songName,
                                  uint8_t& attaccaState);

}  // namespace cmn
