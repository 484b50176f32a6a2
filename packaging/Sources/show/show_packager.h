#pragma once
// Turns a director's MIDI files into a show folder: every file is read, put
// into the show's form and imported before anything is written; the show is
// then written into a temporary folder beside the target, read back and
// compared, and only then renamed into place. Any refusal writes nothing.
// `progress` hears of each song read, `scorePages` of each page of a PDF
// score drawn (after the songs).
#include "packaging/Sources/show/show_request.h"

namespace zarn::packaging {

ShowResult PackageShow(const ShowRequest& request, const SongProgress& progress = {},
                       const PageProgress& scorePages = {});

// The show's name as one plain folder name: no separators, no leading dot,
// no control characters; "Show" when nothing is left.
std::string ShowFolderName(const std::string& showName);

}  // namespace zarn::packaging
