#pragma once
// The program's player: the facade over the engine's player. It loads the
// show, creates the engine (streams, clock, output, synthesizer), installs
// the process-wide GUI updater over the heard tick and loads the show's
// first song that is not skipped (or the song a tool asks for).
//
// The synthesizer follows the output device id of the data folder's
// "general_settings.zarn" (`defaultOutputDeviceString`): see
// ke2::OutputDeviceFactory; an unknown id is reported and the automatic
// choice used.
#include <memory>
#include <string>
#include <vector>

#include "engine/Sources/kestrun/engine_environment.h"
#include "engine/Sources/kestrun/engine_player.h"
#include "engine/Sources/kestrun2/audio_interface.h"
#include "engine/Sources/kestrun2/effect_mixer.h"
#include "engine/Sources/kestrun2/sfx_engine_cues.h"
#include "engine/Sources/kestrun2/show_sfx_cues.h"
#include "midi/Sources/fluidsynth/stem_layout.h"
#include "player_core/Sources/osc/player_osc_callback.h"
#include "zarn_kestrun2_export.h"

namespace zarn {

class ZARN_KESTRUN2_API Ke2AudioInterface : public AudioInterface {
public:
    // The callback may be null (OSC off).
    Ke2AudioInterface(const std::string& showFolder, const std::string& dataFolder,
                      std::shared_ptr<PlayerOscCallback> callback);
    // With the clock, timers or synthesizer of a test or a tool. A tool that
    // starts elsewhere names its first song, so that no other song is loaded
    // (and announced) before it; empty: the first song that is not skipped.
    Ke2AudioInterface(const std::string& showFolder, const std::string& dataFolder,
                      std::shared_ptr<PlayerOscCallback> callback, ke2::EngineEnvironment environment,
                      const std::string& firstSong = "");
    // MIDI commands first, then the engine's threads, the GUI updater, the
    // engine: no thread is left.
    ~Ke2AudioInterface() override;

    SongNameMap GetSongNamesBySongNumber() override;
    unsigned int GetCurrentStartTickIndex() override;
    void DoOscProcessing(bool on) override;
    void SetOscControlDefaultPort(unsigned short port) override;
    void ThrowIfThreadExceptions() override;

    ke2::EnginePlayer& Engine() { return *player_; }
    // "<file>: <reason>" of each of the show's own effect files that did not load.
    std::vector<std::string> ShowSfxProblems();
    // Why output paths that name an audio device play in the main output.
    std::vector<std::string> ShowSfxRouteProblems();
    // The show's own effects now sounding or due.
    ke2::EffectMixer* ShowEffectMixer() { return mixer_.get(); }
    // The show's own effect files were added or changed: those the change
    // log names are read again, before a cue needs them.
    void ReloadShowSfx();

protected:
    Player& GetPlayer() override;
    // The sound-effect repository follows the new editor.
    void LoadChangeLogEditor() override;
    // A new effect's file is read now, not when its cue comes; an edit of
    // the stems reaches a JACK output at once.
    void ChangeLogEdited() override;

private:
    void RemoveMixIn_();
    // Opens the JACK output again when the stems' layout is no longer
    // `before`; any other output plays the mix and stays as it is.
    void ReopenStemOutput_(const std::shared_ptr<const midi_platform::StemLayout>& before);

    std::shared_ptr<PlayerOscCallback> oscCallback_;
    std::unique_ptr<ke2::EnginePlayer> player_;
    std::shared_ptr<ke2::SfxEngineCues> sfxCues_;  // the stock effects
    std::shared_ptr<ke2::EffectMixer> mixer_;
    std::shared_ptr<ke2::EffectDeviceRoutes> deviceRoutes_;  // the show's own effects on devices of their own
    std::shared_ptr<ke2::ShowSfxCues> showCues_;  // the show's own, then the stock ones
};

}  // namespace zarn
