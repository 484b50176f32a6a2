#pragma once
// The engine's sound-effect cues for a show: effects whose id names an audio
// file in the show's own "sfx" folder are decoded once and mixed into the
// synthesizer's output (EffectMixer); every other id goes to the stock
// cues (the sound-effect library's manifest), as before.
//
// A show file that is missing or does not decode is named once, with its
// reason, when the show or a change log naming it loads (standard error and
// Problems()); its cues are skipped and everything else plays. A file that
// changed since it was read (added, fixed, replaced or removed) is read
// again at the next Reload, so a sound the director adds to the show's
// folder plays without reopening the show.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "engine/Sources/kestrun/sfx_cues.h"
#include "engine/Sources/kestrun2/effect_device_routes.h"
#include "engine/Sources/kestrun2/effect_mixer.h"
#include "zarn_kestrun2_export.h"

namespace ke2 {

class ZARN_KESTRUN2_API ShowSfxCues : public SfxCues {
public:
    using Clock = std::function<std::int64_t()>;
    // Null stock: show files only. Null clock: the MIDI library's NowNs.
    ShowSfxCues(std::string showFolder, std::shared_ptr<SfxCues> stock, std::shared_ptr<EffectMixer> mixer,
                Clock clock = nullptr);
    ~ShowSfxCues() override;
    // Effects on a path that names an audio device sound there (before the
    // first cue; none: every effect in the main output).
    void SetDeviceRoutes(std::shared_ptr<EffectDeviceRoutes> routes) { routes_ = std::move(routes); }

    // Decodes the show files the active change log names that are not
    // decoded yet or changed since; names each that fails (once per file and
    // reason).
    void Reload();
    // "<file>: <reason>" of every show file that does not load now, in the
    // order met.
    std::vector<std::string> Problems();

    // Whether the id names the show's own file in its sfx folder rather than
    // a stock effect: not empty, not listed by the stock manifest, and either
    // an audio file's name (WAV, AIFF, FLAC, Ogg: a file that went missing is
    // still the show's) or a file the folder holds. Any other id is a stock
    // effect's, with or without a manifest.
    bool IsShowFile(const std::string& effectId) const;

    bool KnowsEffect(const std::string& effectId) override;
    void Fire(const CL::Sfx& effect, unsigned delayMs) override;
    void StartAmbient(const CL::SfxAmbient& region, unsigned delayMs) override;
    void EndAmbient(const CL::SfxAmbient& region, unsigned delayMs) override;
    void StopAll() override;
    void Shutdown() override;

    struct FileStamp {
        bool exists = false;
        std::filesystem::file_time_type time{};
        std::uintmax_t size = 0;
        bool operator==(const FileStamp&) const = default;
    };

private:
    struct Loaded {
        std::shared_ptr<const EffectAudio> audio;  // null: failed, or a stock or empty id
        std::string file;                          // empty for a stock or empty id
        FileStamp stamp;                           // the file's when it was read
        std::string problem;                       // "<file>: <reason>" when it failed
    };
    // Reads a show file (its path found from the id when `file` is empty);
    // no lock needed.
    Loaded Load_(const std::string& effectId, std::string file);
    // Under mutex_: keeps what was read and names a failure.
    void Keep_(const std::string& effectId, Loaded loaded);
    // Under mutex_: the decoded audio of a show effect id, loading it on
    // first use; null when it is a stock id or did not load.
    std::shared_ptr<const EffectAudio> ShowAudio_(const std::string& effectId);
    EffectPlayback Playback_(const CL::SfxProperties& properties, std::shared_ptr<const EffectAudio> audio);

    std::string showFolder_;
    std::shared_ptr<SfxCues> stock_;
    std::shared_ptr<EffectMixer> mixer_;
    std::shared_ptr<EffectDeviceRoutes> routes_;
    Clock clock_;
    std::mutex mutex_;
    std::map<std::string, Loaded> audio_;  // by effect id
    std::vector<std::pair<std::string, std::string>> problems_;  // effect id, text
    std::set<std::string> said_;
    std::map<std::string, EffectMixer::VoiceId> ambient_;  // region event id -> its playback
    bool shutDown_ = false;
};

}  // namespace ke2
