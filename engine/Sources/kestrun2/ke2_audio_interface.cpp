/*
 * Builds the running player for a show and keeps its sound effects in step with the change log.
 * The constructor loads the show, picks the output, creates the engine, wires mixer, device routes
 * and cues together, and loads a song last. Later edits come in through LoadChangeLogEditor and
 * ChangeLogEdited, which refresh the stems and then call ReloadShowSfx. The mix-in, the GUI
 * updater and the stem layout are process-wide, so teardown has to withdraw what was installed, in
 * a fixed order.
 */
#include "engine/Sources/kestrun2/ke2_audio_interface.h"

#include <algorithm>
#include <stdexcept>
#include <utility>
#include <vector>

#include "engine/Sources/kestrun/engine_sink.h"
#include "engine/Sources/kestrun/jack_connections_file.h"
#include "engine/Sources/kestrun/show_stem_layout.h"
#include "engine/Sources/kestrun2/app_settings_file.h"
#include "midi/Sources/fluidsynth/audio_mix_in.h"
#include "midi/Sources/fluidsynth/stem_layout.h"
#include "kit/cout_buffer.h"
#include "player_core/Sources/gui_update/gui_update.h"

namespace zarn {

// The empty environment has no sink, so the output device comes from the settings.
Ke2AudioInterface::Ke2AudioInterface(const std::string& showFolder, const std::string& dataFolder,
                                     std::shared_ptr<PlayerOscCallback> callback)
    : Ke2AudioInterface(showFolder, dataFolder, std::move(callback), ke2::EngineEnvironment{}) {}

Ke2AudioInterface::Ke2AudioInterface(const std::string& showFolder, const std::string& dataFolder,
                                     std::shared_ptr<PlayerOscCallback> callback, ke2::EngineEnvironment environment,
                                     const std::string& firstSong)
    : AudioInterface(showFolder, dataFolder), oscCallback_(std::move(callback)) {
    // Initialize loads the change log editor, which gives the show's stems to
    // the outputs that split into them, before the first sink opens.
    Initialize();
    // Set before the player is created; without a data folder the path is empty.
    ke2::SetJackConnectionsFile(dataFolder.empty() ? std::string() : dataFolder + "/" + ke2::kJackConnectionsFileName);
    // The device the settings name stays the player's choice even when this
    // machine lacks it and another device plays.
    std::string device;
    // A caller that brings its own sink bypasses the settings, and device stays empty.
    if (!environment.sink) {
        device = ReadDefaultOutputDevice(dataFolder);
        // device is the choice to remember, playing the one to open. For an unknown but plain
        // name, playing is emptied and device kept; a name that is not plain is dropped from both.
        std::string playing = device;
        if (!ke2::IsKnownOutputDevice(device)) {
            kit::CoutBuffer() << "WARNING: unknown output device \"" << device << "\" in " << kGeneralSettingsFileName
                              << "; choosing one" << kit::endl;
            playing.clear();
            if (!ke2::IsPlainDeviceName(device)) device.clear();
        }
        environment.sink = ke2::OutputDeviceFactory(playing);
    }
    // Taken out now because environment is moved into the player below, while the updater needs
    // the sleeper afterwards.
    gui::GuiUpdate::Sleeper guiSleeper = environment.guiSleeper;
    try {
        player_ = std::make_unique<ke2::EnginePlayer>(GetShowData(), std::move(environment), oscCallback_);
        // The qualified name selects Player's own version instead of one in EnginePlayer, which
        // ReopenStemOutput_ calls to open the output again.
        player_->Player::SetOutputDeviceUid(device.c_str());
        sfxCues_ = std::make_shared<ke2::SfxEngineCues>(GetChangeLogEditor());
        // The show's own effects play in the synthesizer's output.
        mixer_ = std::make_shared<ke2::EffectMixer>();
        midi_platform::SetAudioMixIn(mixer_);
        showCues_ = std::make_shared<ke2::ShowSfxCues>(showFolder, sfxCues_, mixer_);
        deviceRoutes_ = std::make_shared<ke2::EffectDeviceRoutes>(showFolder, mixer_, ke2::CurrentEffectDevices());
        showCues_->SetDeviceRoutes(deviceRoutes_);
        // Effect files and routes are loaded before SetSfxCues hands the cues to the player, so
        // the first song's cues find them ready.
        ReloadShowSfx();
        player_->SetSfxCues(showCues_);
        // The updater keeps this raw pointer, so it must be removed before player_ is destroyed.
        ke2::EnginePlayer* player = player_.get();
        gui::SetGuiUpdate(std::make_unique<gui::GuiUpdate>(
            *player_, [player](unsigned int* tick) { return player->ReadHeardTick(tick); }, std::move(guiSleeper)));
        gui::GetGuiUpdate().StartUpdateGenerator();

        if (!firstSong.empty()) {
            player_->LoadSong(firstSong);
        } else {
            std::vector<std::string> numbers = GetShowData().GetSongNumbers();
            std::sort(numbers.begin(), numbers.end(), kit::NumericStringCompare());
            // Takes the lowest song number that is not skipped. If all are skipped, the lowest one
            // is loaded anyway; a show without songs loads none.
            const auto first = std::find_if(numbers.begin(), numbers.end(),
                                            [&](const std::string& n) { return player_->Flow().SongIsNotSkip(n); });
            if (first != numbers.end()) {
                player_->LoadSong(*first);
            } else if (!numbers.empty()) {
                player_->LoadSong(numbers.front());
            }
        }
    } catch (...) {
        // The destructor does not run when a constructor throws, so its teardown is repeated here
        // and the two must stay in step. The null checks matter because the failure can come
        // before any of these members exists.
        DetachMidiCommands();
        if (player_) player_->Shutdown();
        if (showCues_) showCues_->Shutdown();
        if (sfxCues_) sfxCues_->Shutdown();
        gui::SetGuiUpdate(nullptr);
        player_.reset();
        showCues_.reset();
        sfxCues_.reset();
        deviceRoutes_.reset();
        RemoveMixIn_();
        throw;
    }
}

// The shutdowns come before any object is released, so nothing is destroyed under a working
// engine. The updater goes before player_, whose pointer it holds, and deviceRoutes_ after
// showCues_, which was given a share of it.
Ke2AudioInterface::~Ke2AudioInterface() {
    DetachMidiCommands();
    if (player_) player_->Shutdown();
    if (showCues_) showCues_->Shutdown();
    if (sfxCues_) sfxCues_->Shutdown();
    gui::SetGuiUpdate(nullptr);
    player_.reset();
    showCues_.reset();
    sfxCues_.reset();
    deviceRoutes_.reset();
    RemoveMixIn_();
}

void Ke2AudioInterface::RemoveMixIn_() {
    // Another engine of the process may have put its own in since.
    if (mixer_ && midi_platform::GetAudioMixIn() == mixer_) midi_platform::SetAudioMixIn(nullptr);
    mixer_.reset();
}

// Also runs from Initialize in the constructor, when the cues do not exist yet; hence the null
// check here and the one in ReloadShowSfx. The base call must come first, as it provides the
// editor passed on below.
void Ke2AudioInterface::LoadChangeLogEditor() {
    AudioInterface::LoadChangeLogEditor();
    // The production's stems, for the outputs opened from now on.
    ke2::UseShowStems(GetShowData());
    if (sfxCues_) sfxCues_->SetEditor(GetChangeLogEditor());
    ReloadShowSfx();
}

void Ke2AudioInterface::ChangeLogEdited() {
    // Must be read before UseShowStems, which sets the layout it is compared with.
    const std::shared_ptr<const midi_platform::StemLayout> before = midi_platform::CurrentStemLayout();
    ke2::UseShowStems(GetShowData());
    ReopenStemOutput_(before);
    ReloadShowSfx();
}

void Ke2AudioInterface::ReopenStemOutput_(const std::shared_ptr<const midi_platform::StemLayout>& before) {
    // Only JACK lays its ports out by stem; a stereo output plays the mix.
    if (!player_ || player_->GetOutputDeviceUid() != ke2::kJackOutputId) return;
    const std::shared_ptr<const midi_platform::StemLayout> after = midi_platform::CurrentStemLayout();
    // Layouts are compared by content as well as by pointer, so an edit that leaves the stems
    // alike does not reopen the output. Going from no layout to one, or back, counts as a change.
    if (before == after || (before && after && *before == *after)) return;
    // A moved track or a new stem sounds in its pair at once: the output
    // opens again with the new ports, and the music goes on where it is.
    try {
        player_->SetOutputDeviceUid(ke2::kJackOutputId);
    } catch (const std::exception& error) {
        // A failed reopening is reported and not passed on, so ChangeLogEdited still reloads the
        // effects.
        kit::CoutBuffer() << "WARNING: the JACK output keeps its old stems: " << error.what() << kit::endl;
    }
}

void Ke2AudioInterface::ReloadShowSfx() {
    if (!showCues_) return;
    showCues_->Reload();
    if (deviceRoutes_) deviceRoutes_->Reload();
    // A new or edited change log may name other stock effects.
    const std::shared_ptr<ke2::ShowSfxCues> show = showCues_;
    // IsShowFile lets the report tell the show's own files from stock effects, so it runs after
    // the show's cues are reloaded. The lambda holds a shared pointer, which keeps the cues alive
    // as long as the callable exists.
    if (sfxCues_) sfxCues_->ReportMissingEffects([show](const std::string& id) { return show->IsShowFile(id); });
}

std::vector<std::string> Ke2AudioInterface::ShowSfxProblems() {
    // Empty until the constructor has created the cues.
    return showCues_ ? showCues_->Problems() : std::vector<std::string>{};
}

std::vector<std::string> Ke2AudioInterface::ShowSfxRouteProblems() {
    return deviceRoutes_ ? deviceRoutes_->Problems() : std::vector<std::string>{};
}

Player& Ke2AudioInterface::GetPlayer() {
    // Reached if the player is asked for while Initialize is still loading the show, before
    // player_ is created.
    if (!player_) throw std::logic_error("The player is not ready yet.");
    return *player_;
}

Interface::SongNameMap Ke2AudioInterface::GetSongNamesBySongNumber() {
    const auto names = GetShowData().GetSongNamesBySongNumber();
    // Copies the pairs into the map type the interface declares.
    return SongNameMap(names.begin(), names.end());
}

// Uses player_ without a check, as do DoOscProcessing and ThrowIfThreadExceptions: they may be
// called only once construction is complete.
unsigned int Ke2AudioInterface::GetCurrentStartTickIndex() { return player_->Flow().GetStartTickIndex(); }

void Ke2AudioInterface::DoOscProcessing(bool on) { player_->Flow().DoOscProcessing(on); }

void Ke2AudioInterface::SetOscControlDefaultPort(unsigned short port) {
    if (oscCallback_) oscCallback_->SetDefaultDestinationPort(port);
}

void Ke2AudioInterface::ThrowIfThreadExceptions() { player_->ThrowIfThreadExceptions(); }

}  // namespace zarn
