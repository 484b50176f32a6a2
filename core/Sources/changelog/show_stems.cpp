/*
 * Works out which stem each voice track of a show sounds in, then which stems need an output pair.
 * The track list from the first step is the input of the second, and both should be given the same
 * stem assignment.
 */
#include "core/Sources/changelog/show_stems.h"

#include <algorithm>
#include <map>

#include "core/Sources/showdata/show_data.h"
#include "core/Sources/showdata/song_data.h"
#include "core/Sources/showdata/voice_data.h"
#include "core/Sources/showdata/voice_track.h"

namespace CL {

std::vector<StemTrack> ListStemTracks(const zarn_midi::ShowData& show, const StemAssignment& stems) {
    std::map<std::uint16_t, StemTrack> byId;
    for (const auto& [number, song] : show.GetSongs()) {
        for (const auto& [id, track] : song->GetVoiceData().GetTracks()) {
            // The first song wins: a later song with the same id changes neither name, program nor
            // stem.
            if (byId.contains(id)) continue;
            const std::uint8_t program = track->GetDefaultProgramChange();
            byId.emplace(id, StemTrack{id, track->GetTrackName(), program, stems.StemOf(id, program)});
        }
    }
    std::vector<StemTrack> tracks;
    tracks.reserve(byId.size());
    for (auto& [id, track] : byId) tracks.push_back(std::move(track));
    return tracks;
}

std::vector<std::string> SoundingStems(const std::vector<StemTrack>& tracks, const StemAssignment& stems) {
    std::vector<std::string> sounding;
    for (const std::string& stem : stems.AllStems()) {
        const bool held = std::any_of(tracks.begin(), tracks.end(), [&](const StemTrack& t) { return t.stem == stem; });
        const bool made = std::find(stems.addedStems.begin(), stems.addedStems.end(), stem) != stems.addedStems.end();
        // An added stem stays even while it holds no track; other empty stems drop out, except the
        // effects stem.
        if (held || made || stem == kEffectsStem) sounding.push_back(stem);
    }
    return sounding;
}

}  // namespace CL
