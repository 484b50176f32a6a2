/*
 * Loads the stock effect lists and runs players by integer id. AddPlayer for a record reuses an
 * equal player or checks the effect against the lists, has the factory make a player, and lets
 * Insert_ wrap and number it. Later calls look the id up under mutex_ and act on the player after
 * releasing it, which works because players are never removed. addMutex_ and ambientMutex_ are
 * outer locks, taken before mutex_; keep that order in new code.
 */
#include "sfx/Sources/cross_platform/sfx_manager.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <utility>

#include "core/Sources/common/file_version.h"
#include "kit/map_at.h"
#include "kit/rapidjson.h"
#include "sfx/Sources/cross_platform/manifest_capacity.h"
#include "sfx/Sources/cross_platform/sfx_player.h"
#include "zarn_paths/paths.h"

namespace fs = std::filesystem;

namespace zarn::audio {
namespace {

[[noreturn]] void Fail(const std::string& message) { throw std::runtime_error(message); }

// Takes the stored length, so a NUL inside the JSON string survives and PathStaysInside can see
// it.
std::string StringOf(const rapidjson::Value& value) { return std::string(value.GetString(), value.GetStringLength()); }

// An entry's path stays inside the effect folder: not absolute, no ".."
// part, whichever slash separates the parts. Backslashes stay as they are
// in the primary list, so the check cannot leave them to a path join.
bool PathStaysInside(const std::string& path) {
    if (path.empty() || path.front() == '/' || path.front() == '\\') return false;
    // The path is later handed on as a C string, which would end at a NUL; the text checked and
    // the text stored must be the same.
    if (path.find('\0') != std::string::npos) return false;
    size_t start = 0;
    // Walks the parts between slashes of either kind. "a/../b" yields "a", then "..", and is
    // refused; "a..b" passes, since a whole part has to match. The "<=" admits the empty part
    // after a trailing slash, where compare() at the very end of the string is still allowed.
    while (start <= path.size()) {
        const size_t end = std::min(path.find_first_of("/\\", start), path.size());
        if (path.compare(start, end - start, "..") == 0) return false;
        start = end + 1;
    }
    return true;
}

// The object test comes first because RapidJSON's FindMember requires an object. The result points
// into the document and is valid only while that lives.
const rapidjson::Value* StringMember(const rapidjson::Value& entry, const char* key) {
    if (!entry.IsObject()) return nullptr;
    const auto member = entry.FindMember(key);
    if (member == entry.MemberEnd() || !member->value.IsString()) return nullptr;
    return &member->value;
}

}  // namespace

SfxManager::SfxManager() : SfxManager(SfxSleeper{}) {}

SfxManager::SfxManager(SfxSleeper rampSleeper, SfxPlayerFactory makePlayer)
    : sleeper_(std::move(rampSleeper)), makePlayer_(std::move(makePlayer)) {
    if (!makePlayer_) {
        makePlayer_ = [](const sfx::SfxDto& dto) { return std::unique_ptr<SfxPlayerInterface>(sfx::GetSfxPlayer(dto)); };
    }
    // One try for both reads: if the primary list fails, the ambient one is not attempted. Either
    // can be read again later through GetSfxList or GetAmbientList, which do throw. No lock is
    // needed, as no other thread can know the object yet.
    try {
        ReadList_(PRIMARY);
        ReadList_(AMBIENT);
    } catch (const std::exception& error) {
        std::cout << "The Population of SFX Manager has failed: " << error.what() << "\n" << std::flush;
    }
}

SfxManager::~SfxManager() = default;

// Apart from the constructor, callers must hold manifestMutex_.
void SfxManager::ReadList_(SfxType type) {
    const bool primary = type == PRIMARY;
    const char* listKey = primary ? "sfx" : "ambient";
    const fs::path folder = fs::path(zarn::paths::SfxDataBasePath().toStdString()) / "zarn_data" / "sfx";
    const fs::path manifestFile = folder / "manifest.json";
    if (!fs::exists(manifestFile)) {
        // No stock effects: nothing to say here (see SfxManifest).
        loaded_ = true;
        return;
    }

    std::string text;
    try {
        std::ifstream in(manifestFile);
        if (!in) Fail("Error parsing sound effects manifest");
        text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    } catch (const std::ios_base::failure&) {
        // The stream buffer reports a read error (a folder of that name) by throwing.
        Fail("Error parsing sound effects manifest");
    }
    rapidjson::Document document;
    // Iterative: deep nesting in a damaged file must not exhaust the stack.
    document.Parse<rapidjson::kParseIterativeFlag>(text.data(), text.size());
    if (document.HasParseError()) Fail("Error parsing sound effects manifest");

    // A root that is not an object gets a default iterator, which the next condition never
    // compares because its first test already fails.
    const auto metadata = document.IsObject() ? document.FindMember("metadata") : rapidjson::Value::MemberIterator();
    if (!document.IsObject() || metadata == document.MemberEnd() || !metadata->value.IsObject()) {
        Fail("No metadata available for sound effects");
    }
    const auto list = document.FindMember(listKey);
    // Only noted for now: the missing list is reported after the version check, so an unsupported
    // manifest without a list is reported as unsupported.
    const bool hasList = list != document.MemberEnd() && list->value.IsArray();

    // Filled aside and swapped in whole: a failed read leaves the list as it was.
    sfx::SfxVector read;
    read.Resize(zarn::sfx::ManifestCapacity(metadata->value, primary ? "count" : "ambientCount",
                                            hasList ? list->value.Size() : 0));

    // A version that is missing or not a string counts as 1.0 and is therefore refused. The
    // accepted range is 1.1 up to but not including 2.0.
    cmn::FileVersion version(1, 0);
    const auto versionText = metadata->value.FindMember("version");
    if (versionText != metadata->value.MemberEnd() && versionText->value.IsString()) {
        version = cmn::FileVersion(StringOf(versionText->value));
    }
    if (version < cmn::FileVersion(1, 1) || version >= cmn::FileVersion(2, 0)) {
        Fail("Unsupported sfx manifest version");
    }
    if (!hasList) Fail("No sound effects available");

    const std::string folderText = folder.string();
    size_t index = 0;
    for (const rapidjson::Value& entry : list->value.GetArray()) {
        const rapidjson::Value* id = StringMember(entry, "id");
        const rapidjson::Value* relative = StringMember(entry, "path");
        // One bad entry fails the whole list, not just itself; the entries gathered so far are
        // discarded with the local list.
        if (id == nullptr || relative == nullptr) {
            Fail(std::string("A sound effects manifest entry of \"") + listKey + "\" lacks its id or path");
        }
        const std::string entryPath = StringOf(*relative);
        if (!PathStaysInside(entryPath)) Fail("Invalid sound effect path: " + entryPath);
        std::string path = folderText + "/" + entryPath;
        // Only the ambient list turns backslashes into slashes.
        if (!primary) std::replace(path.begin(), path.end(), '\\', '/');
        read.Add(StringOf(*id).c_str());
        read.SetPath(index++, path.c_str());
    }
    (primary ? soundEffects_ : ambient_) = std::move(read);
    loaded_ = true;
}

int SfxManager::AddPath(const AudioPath& path) {
    const std::string name = path.Name();
    std::lock_guard lock(mutex_);
    const int id = paths_.AddPath(path);
    // Keyed by the raw bytes of the name, the same key GetPathIdType looks up. Adding another path
    // of that name makes the name lead to the newer id.
    pathIds_[core::DataVector(reinterpret_cast<const uint8_t*>(name.data()), name.size())] = id;
    return id;
}

int SfxManager::Insert_(std::unique_ptr<SfxPlayerInterface> player) {
    auto managed = std::make_unique<ManagedSfxPlayer>(std::move(player), sleeper_);
    std::lock_guard lock(mutex_);
    // Ids start at 0 and only rise, so kNoPlayer (-1) can never be a real one.
    const int id = nextId_++;
    players_.emplace(id, std::move(managed));
    return id;
}

int SfxManager::AddPlayer(std::unique_ptr<SfxPlayerInterface> player) {
    if (!player) throw std::invalid_argument("SfxManager::AddPlayer needs a player");
    return Insert_(std::move(player));
}

int SfxManager::AddPlayer(sfx::SfxDto dto) {
    // Held to the end, factory call included, so two threads adding the same effect cannot both
    // create a player. A factory must therefore not call this overload itself.
    std::lock_guard adding(addMutex_);
    // A snapshot, so the comparisons run without mutex_ and calls for other players can go on. The
    // map's order makes the lowest matching id win.
    std::vector<std::pair<int, ManagedSfxPlayer*>> held;
    {
        std::lock_guard lock(mutex_);
        for (const auto& [id, managed] : players_) held.emplace_back(id, managed.get());
    }
    for (const auto& [id, managed] : held) {
        bool same = false;
        managed->WithPlayer([&](SfxPlayerInterface& player) { same = player.PlaysSameSfx(dto); });
        if (same) return id;
    }
    {
        std::lock_guard lock(manifestMutex_);
        // Reached only when no equal player exists, so an effect that already has a player is
        // found even if it is in neither list.
        const sfx::SfxVector& list = dto.type() == PRIMARY ? soundEffects_ : ambient_;
        if (list.Find(dto.effectId().c_str()) == sfx::SfxVector::kNotFound) return kNoPlayer;
    }
    std::unique_ptr<SfxPlayerInterface> player = makePlayer_(dto);
    if (!player) throw std::runtime_error("No player was made for effect " + dto.effectId());
    return Insert_(std::move(player));
}

void SfxManager::ForEachPlayer(const std::function<void(int)>& action) {
    // The ids are copied so that the action runs unlocked and may add players; those added
    // meanwhile are not visited.
    std::vector<int> ids;
    {
        std::lock_guard lock(mutex_);
        for (const auto& entry : players_) ids.push_back(entry.first);
    }
    for (const int id : ids) action(id);
}

sfx::SfxVector& SfxManager::GetSfxList() {
    std::lock_guard lock(manifestMutex_);
    if (!loaded_) ReadList_(PRIMARY);
    return soundEffects_;
}

sfx::SfxVector& SfxManager::GetAmbientList() {
    std::lock_guard lock(manifestMutex_);
    // Tests emptiness, not loaded_: reading the primary list alone sets that flag too and says
    // nothing about this list.
    if (ambient_.Count() == 0) ReadList_(AMBIENT);
    return ambient_;
}

ManagedSfxPlayer& SfxManager::Find_(int playerId) const {
    std::lock_guard lock(mutex_);
    // Players are never removed: the reference outlives the lock.
    return *kit::MapAt(players_, playerId);
}

std::vector<ManagedSfxPlayer*> SfxManager::Players_() const {
    std::lock_guard lock(mutex_);
    std::vector<ManagedSfxPlayer*> players;
    for (const auto& entry : players_) players.push_back(entry.second.get());
    return players;
}

const sfx::SfxDto& SfxManager::GetSfxDto(int playerId) const { return Find_(playerId).SfxData(); }

int SfxManager::GetPathIdType(const core::DataVector& name) {
    std::lock_guard lock(mutex_);
    // The lookup itself may write, hence the lock. try_emplace leaves a known id alone; a 0
    // recorded here is replaced once AddPath brings a path of that name.
    return pathIds_.try_emplace(name, 0).first->second;
}

void SfxManager::Play(int playerId, int fadeMs) {
    if (playerId == kNoPlayer) return;
    Find_(playerId).Play(fadeMs);
}

void SfxManager::Stop(int playerId, int fadeMs) { Find_(playerId).Stop(fadeMs); }

void SfxManager::SetAmbient(int playerId) {
    std::lock_guard lock(ambientMutex_);
    // The flag is needed because currentAmbient_ starts as 0, a valid id: without it, a first
    // SetAmbient(0) would look like a repeat and start nothing.
    if (ambientSet_ && currentAmbient_ == playerId) return;
    // An unknown id changes nothing: the slot never names a player that is not there.
    if (playerId != kNoPlayer) Find_(playerId);
    if (ambientSet_) {
        // With player 2 current, SetAmbient(5) starts a 1000 ms stop of 2, records 5 and plays it
        // with the same fade. SetAmbient(kNoPlayer) only stops the old one, since Play ignores
        // that id.
        if (currentAmbient_ != kNoPlayer) Stop(currentAmbient_, kAmbientFadeMs);
        currentAmbient_ = playerId;
        Play(playerId, kAmbientFadeMs);
    } else {
        Play(playerId, kAmbientFadeMs);
        // Set only after Play has returned: if it throws, the slot stays unset and the next call
        // tries again.
        ambientSet_ = true;
        currentAmbient_ = playerId;
    }
}

void SfxManager::StopAmbient() {
    // Shares the lock with SetAmbient, so a stop cannot land in the middle of a switch.
    std::lock_guard lock(ambientMutex_);
    if (ambientSet_ && currentAmbient_ != kNoPlayer) Stop(currentAmbient_, kAmbientFadeMs);
}

void SfxManager::StopAllEffects() {
    // Works on a snapshot with mutex_ released; players added during the loop are not stopped.
    for (ManagedSfxPlayer* player : Players_()) player->Stop(0);
}

void SfxManager::StopOfType_(SfxType type) {
    for (ManagedSfxPlayer* player : Players_()) {
        if (player->SfxData().type() == type) player->Stop(0);
    }
}

void SfxManager::StopAmbientEffects() { StopOfType_(AMBIENT); }
void SfxManager::StopPrimaryEffects() { StopOfType_(PRIMARY); }

void SfxManager::SetPlayerOutputPath(int playerId, int pathId) {
    // Outside the try on purpose of the contract: an unknown player id throws, while an unknown
    // path id returns quietly.
    ManagedSfxPlayer& player = Find_(playerId);
    const wchar_t* deviceId = nullptr;
    try {
        std::lock_guard lock(mutex_);
        deviceId = paths_.GetDeviceIdFromPathId(pathId);
    } catch (...) {
        return;
    }
    player.WithPlayer([&](SfxPlayerInterface& p) { p.SetOutputDevice(deviceId); });
}

void SfxManager::WaitForAllToComplete() {
    // Waits without holding mutex_, so other threads can still look up and stop players meanwhile.
    for (ManagedSfxPlayer* player : Players_()) player->WaitUntilDone();
}

}  // namespace zarn::audio
