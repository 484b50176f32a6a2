/*
 * Collects the effects a change log names, grouped by effect id with the songs that name them, and
 * words the result as one sentence. FindNamedEffects walks the log and passes each picked id to
 * Note, which merges repeats; FindMissingStockEffects is the same walk with a test against the
 * manifest. The text functions then work on the finished list alone.
 */
#include "sfx/Sources/cross_platform/missing_stock_effects.h"

#include <algorithm>

#include "core/Sources/changelog/change_log.h"
#include "core/Sources/changelog/song_log.h"

namespace zarn::sfx {
namespace {

// The linear search keeps the entries in the order in which their ids first appear.
void Note(std::vector<MissingStockEffect>& missing, const std::string& effectId, const std::string& song) {
    auto found = std::find_if(missing.begin(), missing.end(),
                              [&](const MissingStockEffect& m) { return m.effectId == effectId; });
    if (found == missing.end()) {
        // Each entry starts with one song, so songs is not empty when back() is called on it
        // below.
        missing.push_back({effectId, {song}});
    } else if (found->songs.back() != song) {
        found->songs.push_back(song);
    }
}

std::string Quoted(const MissingStockEffect& effect) {
    std::string text = "\"" + effect.effectId + "\" (song" + (effect.songs.size() == 1 ? " " : "s ");
    for (std::size_t i = 0; i < effect.songs.size(); ++i) text += (i == 0 ? "" : ", ") + effect.songs[i];
    return text + ")";
}

}  // namespace

std::vector<MissingStockEffect> FindNamedEffects(const CL::ChangeLog& log,
                                                 const std::function<bool(const std::string&)>& pick) {
    std::vector<MissingStockEffect> named;
    for (const auto& [number, song] : log.GetSongLogs()) {
        for (const auto& effect : song->GetSfxs()) {
            const std::string& id = effect.sfx_properties().effectId();
            if (pick(id)) Note(named, id, number);
        }
        // Ambient regions come after the song's one-shot effects, which also settles the order of
        // ids first named in the same song.
        for (const auto& region : song->GetSfxAmbients()) {
            const std::string& id = region.sfx_properties().effectId();
            if (pick(id)) Note(named, id, number);
        }
    }
    return named;
}

std::vector<MissingStockEffect> FindMissingStockEffects(const CL::ChangeLog& log, const SfxManifest& manifest) {
    return FindNamedEffects(log, [&manifest](const std::string& id) { return !manifest.HasEffectId(id); });
}

std::string NamedEffectsList(const std::vector<MissingStockEffect>& effects) {
    std::string names;
    for (std::size_t i = 0; i < effects.size(); ++i) {
        // The test for the first entry must come before the test for the last: a single effect is
        // both, and must get no " and ". Three effects read as A, B and C.
        names += (i == 0 ? "" : i + 1 == effects.size() ? " and " : ", ") + Quoted(effects[i]);
    }
    return names;
}

std::string MissingStockEffectsText(const std::vector<MissingStockEffect>& missing, bool manifestFound,
                                    const std::string& manifestPath) {
    if (missing.empty()) return {};
    // This counts effects, not songs; Quoted picks its own singular or plural for the songs of
    // each effect.
    const bool one = missing.size() == 1;
    const std::string names = NamedEffectsList(missing);
    const std::string why = manifestFound
                                ? "which the stock sound-effect manifest " + manifestPath + " does not list"
                                : "but there is no stock sound-effect manifest (no file " + manifestPath + ")";
    return std::string("Sound effects not played: the change log names the stock effect") + (one ? " " : "s ") +
           names + ", " + why + ".";
}

}  // namespace zarn::sfx
