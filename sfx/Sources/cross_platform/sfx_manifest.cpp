/*
 * Reads the installed stock effects from a JSON manifest into two id lists and a map of display
 * names, then answers lookups from memory. The constructor runs the same loading routine twice,
 * and each run parses the file afresh and fills one list. Loading checks the metadata, version and
 * list, then resolves each entry to a file inside the effect folder. Structural faults throw at
 * once, while bad paths and absent files are collected and thrown together.
 */
#include "sfx/Sources/cross_platform/sfx_manifest.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "core/Sources/common/file_version.h"
#include "kit/exceptions.h"
#include "kit/path.h"
#include "kit/rapidjson.h"
#include "sfx/Sources/cross_platform/manifest_capacity.h"
#include "zarn_paths/paths.h"

namespace fs = std::filesystem;

namespace zarn::sfx {
namespace {

using audio::sfx::SfxVector;

fs::path EffectFolder() { return fs::path(zarn::paths::SfxDataBasePath().toStdString()) / "zarn_data" / "sfx"; }

// Declared noreturn so that code after a failed check can rely on that check, as loadFromFile_
// does when it dereferences metadata.
[[noreturn]] void Fail(const std::string& message) { throw std::runtime_error(message); }

std::string ReadWholeFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // A file that cannot be opened leaves the stream failed without end-of-file set, so it ends
    // here instead of being parsed as empty text.
    if (!in && !in.eof()) Fail("Error parsing sound effects manifest");
    return text;
}

std::string StringOf(const rapidjson::Value& value) { return std::string(value.GetString(), value.GetStringLength()); }

// Returns null for an absent or non-string member. The entry must already be known to be an
// object, as FindMember requires one, and the pointer is good only while the document lives.
const rapidjson::Value* StringMember(const rapidjson::Value& entry, const char* key) {
    const auto member = entry.FindMember(key);
    if (member == entry.MemberEnd() || !member->value.IsString()) return nullptr;
    return &member->value;
}

// A missing or non-string version keeps the starting value 1.0, which is below the 1.1 minimum, so
// such a manifest is refused. 1.1 is the lowest version accepted and 2.0 the first one above the
// range.
bool VersionSupported(const rapidjson::Value& metadata) {
    cmn::FileVersion version(1, 0);
    const auto member = metadata.FindMember("version");
    if (member != metadata.MemberEnd() && member->value.IsString()) {
        version = cmn::FileVersion(StringOf(member->value));
    }
    return version >= cmn::FileVersion(1, 1) && version < cmn::FileVersion(2, 0);
}

}  // namespace

SfxManifest::SfxManifest() {
    loadFromFile_(audio::AMBIENT);
    loadFromFile_(audio::PRIMARY);
}

std::string SfxManifest::FilePath() { return (EffectFolder() / "manifest.json").string(); }

SfxManifest::SfxManifest(const SfxManifest&) = default;
SfxManifest& SfxManifest::operator=(const SfxManifest&) = default;
SfxManifest::~SfxManifest() = default;

void SfxManifest::loadFromFile_(audio::SfxType type) {
    const bool primary = type == audio::PRIMARY;
    SfxVector& list = primary ? soundEffects_ : ambient_;
    const char* listKey = primary ? "sfx" : "ambient";
    const char* countKey = primary ? "count" : "ambientCount";

    const fs::path folder = EffectFolder();
    const fs::path manifestFile = folder / "manifest.json";
    // No manifest: no stock effects. Whoever needs one names what is missing.
    if (!fs::exists(manifestFile)) return;
    found_ = true;

    rapidjson::Document document;
    const std::string text = ReadWholeFile(manifestFile);
    // Iterative: deep nesting in a damaged file must not exhaust the stack.
    document.Parse<rapidjson::kParseIterativeFlag>(text.data(), text.size());
    if (document.HasParseError()) Fail("Error parsing sound effects manifest");

    const rapidjson::Value* metadata = nullptr;
    if (document.IsObject()) {
        const auto member = document.FindMember("metadata");
        if (member != document.MemberEnd() && member->value.IsObject()) metadata = &member->value;
    }
    if (metadata == nullptr) Fail("No metadata available for sound effects");

    // The document is known to be an object here, because metadata could not have been found
    // otherwise.
    const auto listMember = document.FindMember(listKey);
    const bool hasList = listMember != document.MemberEnd() && listMember->value.IsArray();
    list.Resize(ManifestCapacity(*metadata, countKey, hasList ? listMember->value.Size() : 0));

    if (!VersionSupported(*metadata)) Fail("Unsupported sfx manifest version");
    if (!hasList) Fail("No sound effects available");

    const std::string folderText = folder.string();
    std::string report;
    bool missing = false;
    // Counts only the entries added, so that SetPath addresses the one just added even after
    // earlier entries were skipped.
    size_t n = 0;
    for (const rapidjson::Value& entry : listMember->value.GetArray()) {
        const rapidjson::Value* id = entry.IsObject() ? StringMember(entry, "id") : nullptr;
        const rapidjson::Value* name = entry.IsObject() ? StringMember(entry, "name") : nullptr;
        const rapidjson::Value* relative = entry.IsObject() ? StringMember(entry, "path") : nullptr;
        if (id == nullptr || name == nullptr || relative == nullptr) {
            Fail(std::string("A sound effects manifest entry of \"") + listKey + "\" lacks its id, name or path");
        }
        const std::string entryPath = StringOf(*relative);
        std::string rewritten = entryPath;
        // Backslash separators become forward slashes, so "rain\loop.ogg" is looked up as
        // "rain/loop.ogg". entryPath keeps the manifest's own spelling for the report.
        std::replace(rewritten.begin(), rewritten.end(), '\\', '/');
        // A path from the file must stay inside the effect folder.
        std::string fullPath;
        try {
            fullPath = kit::path::JoinInside(folderText, rewritten);
        } catch (const kit::RuntimeError&) {
            report += "\tInvalid path: " + entryPath + "\n";
            missing = true;
            continue;
        }
        if (fs::is_regular_file(fullPath)) {
            const std::string idText = StringOf(*id);
            list.Add(idText.c_str());
            list.SetPath(n, fullPath.c_str());
            ++n;
            // emplace leaves an existing key alone, so swapping the constructor's two loads would
            // change which name an id in both lists shows.
            displayNames_.emplace(idText, StringOf(*name));
        } else {
            report += "\tMissing: " + fullPath + "\n";
            missing = true;
        }
    }
    // Checked only after the loop, so that one exception names every unusable file of this list.
    // Since loading runs in the constructor, throwing also discards the entries already added.
    if (missing) {
        Fail(
            "The SFX manifest failed to find certain files, indicating the SFX install has failed or was corrupted. "
            "Please contact ZARN. The following errors were found:\n" +
            report);
    }
}

bool SfxManifest::HasEffectId(const std::string& id) const {
    return soundEffects_.Find(id.c_str()) != SfxVector::kNotFound || ambient_.Find(id.c_str()) != SfxVector::kNotFound;
}

// An id that is listed without a stored path gives an empty string, while an unknown id gives
// nullopt, so callers can tell the two apart.
std::optional<std::string> SfxManifest::path(const std::string& id) const {
    for (const SfxVector* list : {&soundEffects_, &ambient_}) {
        const size_t index = list->Find(id.c_str());
        if (index == SfxVector::kNotFound) continue;
        const char* found = list->GetPath(index);
        return found == nullptr ? std::string() : std::string(found);
    }
    return std::nullopt;
}

std::optional<audio::SfxType> SfxManifest::type(const std::string& id) const {
    if (soundEffects_.Find(id.c_str()) != SfxVector::kNotFound) return audio::PRIMARY;
    if (ambient_.Find(id.c_str()) != SfxVector::kNotFound) return audio::AMBIENT;
    return std::nullopt;
}

std::optional<std::string> SfxManifest::displayName(const std::string& id) const {
    const auto found = displayNames_.find(id);
    if (found == displayNames_.end()) return std::nullopt;
    return found->second;
}

}  // namespace zarn::sfx
