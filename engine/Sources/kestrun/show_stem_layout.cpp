/*
 * Builds the table that sends each track, each usable output path and the effects to an index in
 * one list of stem names, and installs it for the sinks. The names start with the sounding stems;
 * a name not among them is appended when first asked for. UseShowStems is the entry point that
 * works from the active change log.
 */
#include "engine/Sources/kestrun/show_stem_layout.h"

#include <algorithm>
#include <set>
#include <string>

#include "core/Sources/changelog/active_change_log.h"
#include "core/Sources/changelog/show_stems.h"

namespace ke2 {

std::set<std::string> PathsInUse(const CL::ChangeLog& changeLog) {
    std::set<std::string> ids;
    for (const std::string& id : changeLog.GetAllOutputPathIdsUsedInSongs()) ids.insert(id);
    for (const auto& effect : changeLog.GetSoundEffects()) ids.insert(effect->sfx_properties().outputPath());
    // An effect without an output path adds an empty id above; it names no path, so it is taken
    // out.
    ids.erase("");
    return ids;
}

std::shared_ptr<const midi_platform::StemLayout> ShowStemLayout(const zarn_midi::ShowData& show,
                                                               const CL::ChangeLog& changeLog) {
    auto layout = std::make_shared<midi_platform::StemLayout>();
    const CL::StemAssignment& stems = changeLog.GetStems();
    const std::vector<CL::StemTrack> tracks = CL::ListStemTracks(show, stems);
    layout->names = CL::SoundingStems(tracks, stems);
    // Gives a name's index, appending the name when it is new. Appending keeps the indexes already
    // handed out valid, and the search keeps names unique: with two names listed, a third gets
    // index 2, and asking again gives 2.
    const auto indexOf = [&](const std::string& name) {
        const auto found = std::find(layout->names.begin(), layout->names.end(), name);
        if (found != layout->names.end()) return static_cast<unsigned>(found - layout->names.begin());
        layout->names.push_back(name);
        return static_cast<unsigned>(layout->names.size() - 1);
    };
    for (const CL::StemTrack& track : tracks) layout->trackStems[track.trackId] = indexOf(track.stem);
    layout->effectsStem = indexOf(CL::kEffectsStem);
    for (const std::string& id : PathsInUse(changeLog)) {
        const auto path = changeLog.GetOutputPaths().find(id);
        // A path without a name that could name a port of its own sounds with
        // the effects.
        if (path == changeLog.GetOutputPaths().end() || !CL::StemNameProblem(path->second.GetName()).empty() ||
            path->second.GetName() == CL::kEffectsReturnName) {
            continue;
        }
        layout->pathStems[id] = indexOf(path->second.GetName());
    }
    return layout;
}

void UseShowStems(const zarn_midi::ShowData& show) {
    std::shared_ptr<const midi_platform::StemLayout> layout;
    {
        // The lock covers the reading of the change log and ends before the layout is installed.
        ActiveChangeLogShared lock;
        layout = ShowStemLayout(show, lock.Get());
    }
    midi_platform::SetStemLayout(std::move(layout));
}

}  // namespace ke2
