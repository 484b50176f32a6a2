#pragma once
// The older, self-contained way of playing stock sound effects: reads the
// stock manifest into a primary and an ambient list, keeps players under
// small integer ids, plays and stops them with volume ramps, keeps one
// ambient effect running at a time and maps output-path names to path ids.
//
// Ramps change the volume through SfxPlayerInterface::SetVolume; on the
// library's own players that changes the record only, so what is heard of a
// fade-out is the player's own faded Stop().
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "core/Sources/common/data_vector.h"
#include "sfx/Sources/cross_platform/audio_path.h"
#include "sfx/Sources/cross_platform/managed_sfx_player.h"
#include "sfx/Sources/cross_platform/sfx_dto.h"
#include "sfx/Sources/cross_platform/sfx_player_interface.h"
#include "sfx/Sources/cross_platform/sfx_type.h"
#include "sfx/Sources/cross_platform/sfx_vector.h"
#include "sfx/Sources/cross_platform/sfx_worker_volume.h"
#include "sfx_export.h"

namespace zarn::audio {

// Makes the player for a record; the manager owns what it returns.
using SfxPlayerFactory = std::function<std::unique_ptr<SfxPlayerInterface>(const sfx::SfxDto&)>;

class SFX_API SfxManager {
public:
    static constexpr int kNoPlayer = -1;
    static constexpr int kAmbientFadeMs = 1000;

    // Reads the primary list, then the ambient list. A manifest that cannot
    // be read is printed to standard output ("The Population of SFX Manager
    // has failed: " and the reason), never thrown; the manager stays usable.
    SfxManager();
    // As above, with the ramps paced by rampSleeper and the players of
    // records made by makePlayer (empty: real sleeps, and player handles
    // from sfx::GetSfxPlayer, played by the player controller).
    explicit SfxManager(SfxSleeper rampSleeper, SfxPlayerFactory makePlayer = {});
    SfxManager(const SfxManager&) = delete;
    SfxManager& operator=(const SfxManager&) = delete;
    ~SfxManager();

    int AddPath(const AudioPath& path);
    // Takes the player and returns its new id. A null player: std::invalid_argument.
    int AddPlayer(std::unique_ptr<SfxPlayerInterface> player);
    // The id of the first player (ascending ids) that plays the same effect;
    // else a new player for the record when its effect id is in the matching
    // list (primary for PRIMARY, ambient otherwise); else kNoPlayer.
    int AddPlayer(sfx::SfxDto dto);
    // Every player id in ascending order. The callback may call the manager.
    void ForEachPlayer(const std::function<void(int)>& action);

    // Reads the primary list first while no manifest read has succeeded;
    // manifest problems throw std::runtime_error.
    sfx::SfxVector& GetSfxList();
    // Reads the ambient list first while it is empty; problems throw.
    sfx::SfxVector& GetAmbientList();

    // Unknown ids throw std::out_of_range "invalid map<K, T> key".
    const sfx::SfxDto& GetSfxDto(int playerId) const;
    // The path id recorded for the name; an unknown name is recorded with 0.
    int GetPathIdType(const core::DataVector& name);
    const AudioPathManager& GetPathManager() const { return paths_; }

    // kNoPlayer does nothing; ids never added throw std::out_of_range.
    void Play(int playerId, int fadeMs);
    // Ids never added throw std::out_of_range.
    void Stop(int playerId, int fadeMs);
    // Switches the one ambient effect: the old one ramps out, the new one in,
    // over kAmbientFadeMs each. The current one again does nothing.
    void SetAmbient(int playerId);
    void StopAmbient();
    void StopAllEffects();
    void StopAmbientEffects();
    void StopPrimaryEffects();
    // Routes the player to the path's device; an unknown path id does nothing.
    void SetPlayerOutputPath(int playerId, int pathId);
    // For each player in id order: waits for its ramp, then for the player.
    void WaitForAllToComplete();

private:
    ManagedSfxPlayer& Find_(int playerId) const;
    std::vector<ManagedSfxPlayer*> Players_() const;
    int Insert_(std::unique_ptr<SfxPlayerInterface> player);
    void StopOfType_(SfxType type);
    // Reads one list of the manifest, all or nothing.
    void ReadList_(SfxType type);

    // Guards the ambient fields; held through a whole switch.
    std::mutex ambientMutex_;
    int currentAmbient_ = 0;
    bool ambientSet_ = false;

    // Guards the players, the path ids and the output paths.
    mutable std::mutex mutex_;
    AudioPathManager paths_;
    int nextId_ = 0;
    std::map<int, std::unique_ptr<ManagedSfxPlayer>> players_;
    std::map<core::DataVector, int> pathIds_;

    // Guards the two lists' replacement and the loaded flag.
    std::mutex manifestMutex_;
    sfx::SfxVector soundEffects_;
    sfx::SfxVector ambient_;
    bool loaded_ = false;

    // Serialises AddPlayer(SfxDto): the check for an equal player and the
    // insertion of a new one are one step.
    std::mutex addMutex_;
    SfxSleeper sleeper_;
    SfxPlayerFactory makePlayer_;
};

}  // namespace zarn::audio
