/*
 * Answers questions that span the whole change log by looping over its song logs and, where
 * needed, the log-wide lists. ValidateOutputPaths builds on the id list gathered from the songs,
 * while CreateEventIdsForAllSequences is the one member here that changes the songs.
 */
#include <stdexcept>

#include "core/Sources/changelog/change_log.h"

namespace CL {

// One song log with an advanced feature is enough, and so is a sound effect, a network or a stem
// change. Output paths alone do not count.
bool ChangeLog::HasAdvancedFeatures() const {
    for (const auto& [number, songLog] : songLogs_) {
        if (songLog->HasAdvancedFeatures()) return true;
    }
    return !soundEffects_.empty() || !networks_.empty() || !stems_.Empty();
}

bool ChangeLog::AnySongLogHasSfx_() const {
    for (const auto& [number, songLog] : songLogs_) {
        if (songLog->GetSfxs().size() != 0 || songLog->GetSfxAmbients().size() != 0) return true;
    }
    return false;
}

// An id appears once for each use, so three cues on one output give it three times. The log-wide
// sound effects are not included.
std::vector<std::string> ChangeLog::GetAllOutputPathIdsUsedInSongs() const {
    std::vector<std::string> ids;
    for (const auto& [number, songLog] : songLogs_) {
        for (const Sfx& effect : songLog->GetSfxs()) ids.push_back(effect.sfx_properties().outputPath());
        for (const SfxAmbient& effect : songLog->GetSfxAmbients()) ids.push_back(effect.sfx_properties().outputPath());
    }
    return ids;
}

void ChangeLog::ValidateOutputPaths() const {
    // Stops at the first id without a definition. An empty id is looked up like any other.
    for (const std::string& id : GetAllOutputPathIdsUsedInSongs()) {
        if (outputPaths_.count(id) == 0) {
            throw std::runtime_error("An output id named " + id +
                                     " is used in the sound effects or ambient effect songlog but there is no such "
                                     "output defined.");
        }
    }
}

double ChangeLog::VolumeAtTick(const std::string& number, uint32_t tick) const {
    return GetSongLog(number)->VolumeAtTick(tick);
}

void ChangeLog::CreateEventIdsForAllSequences(bool onlyMissing) {
    for (const auto& [number, songLog] : songLogs_) songLog->CreateEventIdsForAllSequences(onlyMissing);
}

void ChangeLog::WriteString(std::ostream& out) const {
    out << "ChangeLog(" << "showName=" << showName_ << ", " << "customerName=" << customerName_ << ", "
        << "licenseId = " << licenseId_.uuid_string() << ", " << "version = " << version_.GetAsString() << ", "
        << "songCount = " << songLogs_.size() << ")";
}

}  // namespace CL
