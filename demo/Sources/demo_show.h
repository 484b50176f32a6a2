#pragma once
// The bundled demo show: three songs generated as MIDI files and packaged
// through the MIDI import into show data and a change log.
#include <string>
#include <vector>

namespace zarn::demo {

// "Demo Show".
extern const char kDemoShowName[];
// The fixed show-copy id of the demo change log, so every run writes the
// same file name and bytes.
extern const char kDemoShowCopyId[];

// Writes into `folder` (made when missing): the three songs as
// "midi/@s 1 @n Overture.mid", "midi/@s 2 @n Ballad @a.mid" and
// "midi/@s 3 @n Finale.mid"; the show data "demo_show.showdata" (version
// 2.0); the change log of the three song logs (content version 1.0, no
// customer), which goes out in the binary form 2.0 as it uses no advanced
// feature. Every file is written atomically. Returns the paths in that
// order. The import's errors pass on unchanged.
std::vector<std::string> WriteDemoShow(const std::string& folder);

}  // namespace zarn::demo
