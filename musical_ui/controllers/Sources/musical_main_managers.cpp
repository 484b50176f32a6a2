// The manager windows of the main window: audio, MIDI and output paths.
#include <exception>
#include <filesystem>
#include <stdexcept>

#include "engine/Sources/kestrun/engine_sink.h"
#include "engine/Sources/kestrun/sound_font_choice.h"
#include "engine/Sources/kestrun2/ke2_audio_interface.h"
#include "midi/Sources/platform/output_problem.h"
#include "musical_ui/Sources/app_settings.h"
#include "musical_ui/controllers/Sources/audio_manager_controller.h"
#include "musical_ui/controllers/Sources/midi_manager_controller.h"
#include "musical_ui/controllers/Sources/musical_main_controller.h"
#include "musical_ui/controllers/Sources/output_paths_manager_controller.h"
#include "musical_ui/controllers/Sources/qml_invoke.h"
#include "musical_ui/controllers/Sources/volume_refusal.h"
#include "player_core/Sources/interface/interface.h"

namespace zarn::qt {

// Opens the manager windows and carries what the operator confirms in them to the player and the
// settings file. Audio and MIDI windows are built anew at each opening, while the output-path
// window is built ahead by MakeOutputPathsManager and only shown on request. Accepted audio
// settings come back through onAudioSettingsUpdated, which lets ApplyAudioSettings_ throw and
// turns the outcome into one dialog plus the silence line kept by ShowOutputState_.
// ReportingErrors gives the opening steps the same treatment: a std::exception becomes a message
// under the given title, and anything else passes through.
template <typename Body>
void MusicalMainController::ReportingErrors(const char* title, Body&& body) {
    try {
        body();
    } catch (const std::exception& failure) {
        onError(failure.what(), title);
    }
}

void MusicalMainController::ShowAudioManager_() {
    if (!player) return;
    ReportingErrors("Error Configuring Audio", [&] {
        // The old window goes before the new one is built. If the constructor throws, audioManager
        // stays null, which ShowOutputState_ and onAudioSettingsUpdated both check for.
        audioManager.reset();
        audioManager = std::make_unique<AudioManagerController>(engine, player, qmlObject);
        emit controllerCreated(QStringLiteral("AudioManager"), audioManager.get());
        connect(audioManager.get(), &QmlController::error, this, &MusicalMainController::onError);
        connect(audioManager.get(), &AudioManagerController::audioSettingsUpdated, this,
                &MusicalMainController::onAudioSettingsUpdated);
        if (QObject* window = audioManager->GetQmlObject()) {
            ConnectByName(window, SIGNAL(stemsClicked()), this, SLOT(ShowStems_()));
        }
        ShowStemsInAudioManager_();
        // The window gets its texts before it becomes visible. With false, an output that is
        // already silent shows only as a line, without a dialog on opening.
        ShowOutputState_(false);
        audioManager->SetVisible(true);
    });
}

// An empty reason clears the line, and without a player the reason is always empty. The main
// window and an existing audio manager receive the same text, so the two cannot disagree.
void MusicalMainController::ShowOutputState_(bool afterRetry) {
    const std::string reason = player ? ke2::OutputSilenceReason() : std::string();
    const QString text = QString::fromStdString(reason);
    SetRootProperty("silentOutputReason", text);
    if (QObject* window = audioManager ? audioManager->GetQmlObject() : nullptr) {
        window->setProperty("silentOutputReason", text);
        window->setProperty("soundFontText", SoundFontText_());
    }
    // The operator chose an output and it still plays nothing: said in the
    // window, not only in the log.
    if (afterRetry && !reason.empty()) {
        onError("The music still plays silently. " + reason +
                    " Connect an audio device or choose another output in the Audio Manager.",
                "No Audio Output");
    }
}

void MusicalMainController::OnOutputProblem_() {
    // The line is refreshed on every call, but the stop below needs a nonempty OutputProblem(), so
    // a call without a problem leaves playback alone.
    ShowOutputState_(false);
    // The output is gone: the show stops as the operator's Stop stops it, and
    // plays again at Play once the output is back.
    if (!midi_platform::OutputProblem().empty()) Stop_();
}

QString MusicalMainController::SoundFontText_() {
    const std::string playing = ke2::SoundFontPlaying();
    // The whole path string is compared, not just the file name: a file named like the stock one
    // but in another folder is labelled as the show's own.
    const bool own = playing != midi_platform::FluidSynthOptions::kDefaultSoundFont;
    return QString::fromStdString(std::filesystem::path(playing).filename().string()) +
           (own ? QStringLiteral(" (the show's own)") : QStringLiteral(" (stock)"));
}

void MusicalMainController::ReportSoundFontProblem_() {
    if (const std::string problem = ke2::SoundFontProblem(); !problem.empty()) onError(problem, "SoundFont Not Loaded");
}

void MusicalMainController::ShowMidiManager_() {
    if (!showManager) return;
    ReportingErrors("Error Opening MIDI Manager", [&] {
        // The settings are read again before the window is built with them. If this throws, the
        // earlier MIDI manager is still in place.
        if (appSettings) appSettings->Load();
        midiManager.reset();
        midiManager = std::make_unique<MidiManagerController>(engine, showManager, appSettings, qmlObject);
        emit controllerCreated(QStringLiteral("MidiManager"), midiManager.get());
        connect(midiManager.get(), &QmlController::error, this, &MusicalMainController::onError);
        // These connections end with the receiver, so rebuilding the manager does not pile up
        // deliveries.
        connect(this, &MusicalMainController::MidiLearned, midiManager.get(), &MidiManagerController::MidiLearned);
        connect(this, &MusicalMainController::MidiUnlearned, midiManager.get(), &MidiManagerController::MidiUnlearned);
        midiManager->SetVisible(true);
    });
}

void MusicalMainController::ShowOutputPaths_() {
    // Null until MakeOutputPathsManager has run; the request then does nothing.
    if (!outputPathsManager) return;
    ReportingErrors("Error Opening Output Paths", [&] { outputPathsManager->SetVisible(true); });
}

void MusicalMainController::onAudioSettingsUpdated() {
    if (!audioManager || !player) return;
    // One failure, one message: the line under the banner follows the
    // output, but no second dialog repeats what the first one said.
    try {
        ApplyAudioSettings_();
    } catch (const ke2::OutputUnavailable& failure) {
        // Handled apart from other failures so the message can add what to do about the output.
        onError(std::string(failure.what()) + " Connect an audio device or choose another output in the Audio Manager.",
                "No Audio Output");
        ShowOutputState_(false);
        return;
    } catch (const std::exception& failure) {
        onError(failure.what(), "Error Updating Audio Settings");
        ShowOutputState_(false);
        return;
    }
    // Reached only when nothing was thrown. The output can still be silent then, and true makes
    // that a dialog.
    ShowOutputState_(true);
}

// Both choices are tried before any failure is reported, and at most one failure leaves, in this
// order: no settings, failed write, unavailable output, refused volume. For example, if the output
// will not open but the volume is accepted, the volume is stored, the stored device stays as it
// was, and the output failure is thrown at the end. Playback is stopped first and not restarted
// here.
void MusicalMainController::ApplyAudioSettings_() {
    const QString deviceId = audioManager->OutputDeviceId();
    player->Stop();
    // An output that will not open is not kept as the choice; the volume
    // set in the same OK is, or the operator's level would be lost with it.
    std::exception_ptr outputUnavailable;
    try {
        player->SetOutputDeviceUid(deviceId.toUtf8().constData());
    } catch (const ke2::OutputUnavailable&) {
        // Held rather than thrown, so the volume and the save below still run.
        outputUnavailable = std::current_exception();
    }
    const double volume = audioManager->OutputVolume();
    // A refused volume is neither played nor stored.
    const bool volumeKept = player->SetVolume(volume, zarn_audio::VolumeType::Output);
    // Checked after the player has taken the values, so missing settings prevent storing them but
    // not using them.
    if (!appSettings) throw std::runtime_error("The application settings are not available.");
    if (volumeKept) appSettings->SetDefaultVolume(volume);
    if (!outputUnavailable) appSettings->SetDefaultOutputDevice(deviceId);
    if (!appSettings->Save()) {
        throw std::runtime_error("The settings file \"" + appSettings->FilePath().toStdString() +
                                 "\" could not be written: the chosen output plays until the program ends, but the "
                                 "next start will not remember it.");
    }
    // Rethrowing the held exception keeps its type, which the caller's OutputUnavailable handler
    // depends on.
    if (outputUnavailable) std::rethrow_exception(outputUnavailable);
    if (!volumeKept) throw std::runtime_error(VolumeRefusal(volume, player->GetVolume()));
}

void MusicalMainController::onAddOutputhPath(const CL::OutputPath& path) {
    if (!player) return;
    // The player takes the path first, so the effects reload that follows works with the changed
    // paths. Players that are not a Ke2AudioInterface get only the first step.
    player->onAddOutputhPath(path);
    // A path put on another device sounds there from its next effect on.
    if (auto* engine2 = dynamic_cast<Ke2AudioInterface*>(player.get())) engine2->ReloadShowSfx();
}

void MusicalMainController::onRemoveOutputhPath(const CL::OutputPath& path) {
    if (!player) return;
    // Same order as for adding: the path is removed before the effects are reloaded.
    player->onRemoveOutputhPath(path);
    if (auto* engine2 = dynamic_cast<Ke2AudioInterface*>(player.get())) engine2->ReloadShowSfx();
}

// Made at every show load from the change log's paths, and kept hidden.
void MusicalMainController::MakeOutputPathsManager() {
    // Needs a player, which is not checked here. The previous manager is released only after the
    // new one is constructed, so a throwing constructor leaves the old one in use.
    outputPathsManager = std::make_shared<OutputPathsManagerController>(player->GetOutputPathMap(), engine,
                                                                        qmlObject, listOutputDevices);
    emit controllerCreated(QStringLiteral("OutputPathsManager"), outputPathsManager.get());
    connect(outputPathsManager.get(), &OutputPathsManagerController::AddOutputPathSignal, this,
            &MusicalMainController::onAddOutputhPath);
    connect(outputPathsManager.get(), &OutputPathsManagerController::RemoveOutputPathSignal, this,
            &MusicalMainController::onRemoveOutputhPath);
    connect(outputPathsManager.get(), &QmlController::error, this, &MusicalMainController::onError);
    if (outputPathsManager->GetQmlObject()) outputPathsManager->SetVisible(false);
}

}  // namespace zarn::qt
