/*
 * Finds the audio files that songs' effects name and copies them into the show. EffectUses gathers
 * the effects of a song, and SourceFile turns an effect id into a path or throws the reason it
 * cannot. MissingEffectAudio turns those reasons into lines, so all of a song's problems can be
 * told at once, while CopyEffectAudio lets the first one stop the copying. The check is meant to
 * come before the copy, but the copy tests each file again itself.
 */
#include "packaging/Sources/show/sfx_audio_copy.h"

#include <filesystem>
#include <set>
#include <stdexcept>
#include <system_error>

#include "core/Sources/changelog/song_log.h"
#include "core/Sources/common/file_io.h"
#include "kit/path.h"

namespace zarn::packaging {
namespace fs = std::filesystem;
namespace {

struct EffectUse {
    std::string marker;  // "@sfx" or "@ambs"/"@ambe"
    std::string effectId;
    std::string name;  // the definition's "name"
};

// Puts point effects and ambient regions into one list, so the check and the copy cannot differ in
// which effects they cover. A region gives one entry for both its markers.
std::vector<EffectUse> EffectUses(const CL::SongLog& song) {
    std::vector<EffectUse> uses;
    for (const auto& effect : song.GetSfxs()) {
        const CL::SfxProperties p = effect.sfx_properties();
        uses.push_back({"@sfx", p.effectId(), p.name()});
    }
    for (const auto& region : song.GetSfxAmbients()) {
        const CL::SfxProperties p = region.sfx_properties();
        uses.push_back({"@ambs/@ambe", p.effectId(), p.name()});
    }
    return uses;
}

// The audio file's path; throws std::runtime_error with the reason.
std::string SourceFile(const std::string& sfxFolder, const std::string& effectId) {
    std::string path;
    try {
        // JoinInside throws for an id it does not accept as a path inside the folder; the reason
        // is wrapped so that the line names "effect_id", the field to correct.
        path = kit::path::JoinInside(sfxFolder, effectId);
    } catch (const std::exception& refused) {
        throw std::runtime_error("its \"effect_id\" is no file name inside " + sfxFolder + " (" + refused.what() + ")");
    }
    std::error_code error;
    // Existence is asked first only so that a missing file and, say, a folder of that name get
    // different reasons.
    if (!fs::exists(path, error)) throw std::runtime_error("its audio file " + path + " is missing");
    if (!fs::is_regular_file(path, error)) throw std::runtime_error("its audio file " + path + " is no regular file");
    return path;
}

}  // namespace

std::vector<std::string> MissingEffectAudio(const CL::SongLog& song, const std::string& sfxFolder) {
    std::vector<std::string> lines;
    std::set<std::string> said;
    for (const EffectUse& use : EffectUses(song)) {
        try {
            SourceFile(sfxFolder, use.effectId);
        } catch (const std::exception& reason) {
            const std::string line = "the " + use.marker + " marker" +
                                     (use.name.empty() ? "" : " \"" + use.name + "\"") + " plays \"" + use.effectId +
                                     "\", but " + reason.what();
            // The whole line is the key: an effect used five times is reported once, but two
            // definitions with different names for the same file each get a line.
            if (said.insert(line).second) lines.push_back(line);
        }
    }
    return lines;
}

void CopyEffectAudio(const std::vector<const CL::SongLog*>& songs, const std::string& sfxFolder,
                     const std::string& showSfxFolder) {
    // A set across all songs, so a file shared by several effects or songs is copied once. With no
    // effects the loop below does nothing, and an empty sfxFolder does no harm.
    std::set<std::string> ids;
    for (const CL::SongLog* song : songs) {
        for (const EffectUse& use : EffectUses(*song)) ids.insert(use.effectId);
    }
    for (const std::string& id : ids) {
        const std::string source = SourceFile(sfxFolder, id);
        const std::string target = kit::path::JoinInside(showSfxFolder, id);
        // Made from the target's own parent, so the folder exists before the write even when the
        // id holds a subfolder.
        fs::create_directories(fs::path(target).parent_path());
        const std::vector<uint8_t> bytes = ReadBinaryFile(source);
        std::error_code error;
        // A read that stopped early would otherwise give a shortened copy that still passes the
        // comparison below, as that only compares the copy with these bytes.
        if (bytes.size() != fs::file_size(source, error) || error) {
            throw std::runtime_error("the effect audio " + source + " did not read whole");
        }
        WriteBinaryFile(bytes, target);
        if (ReadBinaryFile(target) != bytes) throw std::runtime_error("the effect audio " + target + " did not read back as written");
    }
}

}  // namespace zarn::packaging
