#pragma once
// The stems a show's outputs split into, from the show's tracks and the
// production's change log: the stems that sound (show_stems.h), then one
// per output path the show's sound effects name, called after the path
// (a path named as a stem sounds in that stem).
#include <memory>
#include <set>
#include <string>

#include "core/Sources/changelog/change_log.h"
#include "midi/Sources/fluidsynth/stem_layout.h"
#include "zarn_kestrun_export.h"

namespace zarn_midi {
class ShowData;
}

namespace ke2 {

// The output paths the show's sound effects name, show-wide ones too.
ZARN_KESTRUN_API std::set<std::string> PathsInUse(const CL::ChangeLog& changeLog);

ZARN_KESTRUN_API std::shared_ptr<const midi_platform::StemLayout> ShowStemLayout(const zarn_midi::ShowData& show,
                                                                                const CL::ChangeLog& changeLog);

// ShowStemLayout of the show and the active change log, for the sinks
// opened from now on (midi_platform::SetStemLayout).
ZARN_KESTRUN_API void UseShowStems(const zarn_midi::ShowData& show);

}  // namespace ke2
