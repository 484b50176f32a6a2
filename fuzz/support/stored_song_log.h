#pragma once
// What a binary song-log block of a version stores: no OSC cues ever, no
// sound effects or ambient sounds before version 4. A round trip through
// that version is compared with this, so it must keep everything else.
#include "core/Sources/changelog/song_log.h"
#include "core/Sources/common/file_version.h"

namespace zarn::fuzz {

inline CL::SongLog StoredInBinary(CL::SongLog log, const cmn::FileVersion& version) {
    if (!CL::SongLog::ShouldWriteSequenceForVersion(CL::Sfx::evt_code, version)) {
        log.GetSfxs().clear();
        log.GetSfxAmbients().clear();
    }
    if (!CL::SongLog::ShouldWriteSequenceForVersion(CL::Osc::evt_code, version)) log.GetOscs().clear();
    return log;
}

}  // namespace zarn::fuzz
