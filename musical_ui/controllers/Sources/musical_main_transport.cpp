// Transport, navigation and the view requests of the main window.
#include <QQuickItem>
#include <algorithm>
#include <cstdint>
#include <exception>

#include "musical_ui/Sources/player_factory.h"
#include "musical_ui/controllers/Sources/musical_main_controller.h"
#include "musical_ui/controllers/Sources/performance_essentials.h"
#include "musical_ui/controllers/Sources/qml_invoke.h"
#include "player_core/Sources/interface/interface.h"
#include "qml/com/tallowmere/zarn_ui/dialog_controller.h"

namespace zarn::qt {
namespace {

float Seconds(int milliseconds) { return static_cast<float>(milliseconds / 1000.0); }

}  // namespace

template <typename Body>
void MusicalMainController::Guarded(Body&& body) {
    try {
        body();
    } catch (const std::exception& error) {
        onError(error.what(), "Playback Error");
    }
}

std::function<void()> MusicalMainController::FadeDone(bool gotoNextSong, bool stopAfter, quint64 ticket) {
    // Runs on the player's fade thread: it may come after the controller
    // began to go, so it reaches it only through the guard.
    return [guard = guard, weakPlayer = std::weak_ptr<Interface>(player), gotoNextSong, stopAfter, ticket] {
        {
            std::lock_guard lock(guard->mutex);
            if (!guard->controller) return;
            emit guard->controller->FadeComplete(gotoNextSong, ticket);
        }
        if (!stopAfter) return;
        if (const std::shared_ptr<Interface> held = weakPlayer.lock()) held->Stop();
    };
}

template <typename Start>
void MusicalMainController::StartFade_(bool gotoNextSong, bool stopAfter, Start&& start) {
    const quint64 ticket = ++fadeTickets;
    const std::uint64_t id = start(FadeDone(gotoNextSong, stopAfter, ticket));
    startedFade = {ticket, id};
}

void MusicalMainController::Play_() {
    Guarded([&] {
        if (!player) return;
        player->Play();
        PlayQueuedOscEvents();
    });
}

void MusicalMainController::PauseToggle_(bool fadeCompleted) {
    Guarded([&] {
        if (!player) return;
        if (!player->GetIsPaused() && (player->GetIsPlaying() || player->GetIsFaded())) {
            player->Pause(fadeCompleted);
        } else {
            player->Play();
            PlayQueuedOscEvents();
        }
    });
}

void MusicalMainController::PauseToggle_() { PauseToggle_(false); }

void MusicalMainController::PauseToggleSlot_() { PauseToggle_(false); }

void MusicalMainController::Stop_() {
    Guarded([&] {
        if (player) player->Stop();
    });
}

void MusicalMainController::ContinuePlay_() {
    Guarded([&] {
        if (!player) return;
        player->Continue();
        PlayQueuedOscEvents();
    });
}

void MusicalMainController::ContinueFlow_() {
    Guarded([&] {
        if (!player) return;
        player->FlowControlExit();
        PlayQueuedOscEvents();
    });
}

void MusicalMainController::NextSong_() {
    Guarded([&] {
        if (!player) return;
        onClearOscQueue();
        player->NextSong();
    });
}

void MusicalMainController::PrevSong_() {
    Guarded([&] {
        if (!player) return;
        onClearOscQueue();
        player->PrevSong();
    });
}

void MusicalMainController::Fade_(int fadeTimeMs) {
    Guarded([&] {
        if (!player || !player->GetIsPlaying()) return;
        StartFade_(true, false,
                   [&](std::function<void()> done) { return player->Fade(std::move(done), Seconds(fadeTimeMs)); });
    });
}

void MusicalMainController::FadeTo_(int fadeTimeMs, double targetVolumerPercent) {
    Guarded([&] {
        if (!player) return;
        // The engine's gain is linear: the target passes unchanged.
        StartFade_(false, false, [&](std::function<void()> done) {
            return player->FadeTo(std::move(done), Seconds(fadeTimeMs), static_cast<float>(targetVolumerPercent));
        });
    });
}

void MusicalMainController::FadeToStop_(int fadeTimeMs) {
    Guarded([&] {
        if (!player || !player->GetIsPlaying()) return;
        StartFade_(true, true,
                   [&](std::function<void()> done) { return player->Fade(std::move(done), Seconds(fadeTimeMs)); });
    });
}

void MusicalMainController::FadeComplete_(bool gotoNextSong, quint64 fade) {
    Guarded([&] {
        // The completion is queued: by the time it is handled the operator
        // may have started another fade, stopped, played or changed song.
        // It then belongs to nothing current and must leave the player be:
        // its cancel would end the newer fade, its next song skip a song.
        if (!player || fade != startedFade.ticket) return;
        player->WhileFadeIsCurrent(startedFade.id, [&] {
            if (player->GetIsFaded() && gotoNextSong) {
                player->NextSong();
                // On the last song there is none to go to, and the music
                // would run on unheard to its end: the fade ends it as Stop
                // does.
                if (player->GetIsFaded()) player->Stop();
            }
            player->CancelFade();
        });
    });
}

void MusicalMainController::JumpToBar_(QString barNum) {
    Guarded([&] {
        if (!player) return;
        onClearOscQueue();
        const Interface::BarJump jump = player->SeekToBar(barNum.toStdString());
        // A refused jump is said as such: "not found" would be untrue, and
        // closing the prompt would look like a jump made.
        if (jump.outcome == Interface::BarJump::Outcome::Refused) {
            emit JumpToBarRefused(QString::fromStdString(DecisionRefusedText_()));
        } else {
            emit JumpToBarResult(static_cast<bool>(jump));
        }
    });
}

void MusicalMainController::JumpToBarStartRequested() { InvokeQmlFunction(qmlObject, "startJumpToBar"); }

void MusicalMainController::SeekNextBarRequested_() {
    Guarded([&] {
        if (player) player->SeekToNextMeasure();
    });
}

void MusicalMainController::SeekPrevBarRequested_() {
    Guarded([&] {
        if (player) player->SeekToPreviousMeasure();
    });
}

void MusicalMainController::SeekNextMarkerRequested_() {
    Guarded([&] {
        if (player) player->SeekRight();
    });
}

void MusicalMainController::SeekPrevMarkerRequested_() {
    Guarded([&] {
        if (player) player->SeekLeft();
    });
}

void MusicalMainController::JumpPlayheadByTicks_(int tickDelta) {
    Guarded([&] {
        if (!player) return;
        const bool wasPlaying = player->GetIsPlaying();
        if (wasPlaying) player->Pause(false);
        // In signed 64 bits and kept inside the song: an unsigned sum would
        // wrap a jump back past the start to a tick near 2^32.
        const std::string song = player->GetCurrentSongNumber();
        const std::int64_t first = player->GetSongStartTickIndex(song);
        const std::int64_t last = std::max<std::int64_t>(first, player->GetSongLength(song));
        const std::int64_t target = std::clamp<std::int64_t>(
            static_cast<std::int64_t>(player->GetTickIndex()) + tickDelta, first, last);
        player->Seek(static_cast<unsigned int>(target));
        if (wasPlaying) player->Play();
    });
}

void MusicalMainController::ZoomInRequested_() {
    if (qmlObject) InvokeQmlFunction(qvariant_cast<QObject*>(qmlObject->property("timelineControl")), "zoomin", {0.6, true});
}

void MusicalMainController::ZoomOutRequested_() {
    if (qmlObject) InvokeQmlFunction(qvariant_cast<QObject*>(qmlObject->property("timelineControl")), "zoomout", {0.6, true});
}

void MusicalMainController::onSelectAllRequested_() {
    Guarded([&] {
        if (!player) return;
        const std::string song = player->GetCurrentSongNumber();
        const unsigned int start = player->GetSongAudioStartTick(song);
        const unsigned int end = player->GetSongAudioEndTick(song);
        InvokeQmlFunction(qmlObject, "setSelectionStart", {QVariant::fromValue(start)});
        InvokeQmlFunction(qmlObject, "setSelectionEnd", {QVariant::fromValue(end)});
    });
}

void MusicalMainController::performanceEssentialsClicked() { ShowPerformanceEssentials(true); }

void MusicalMainController::ShowPerformanceEssentials(bool fromMenu) {
    if (!product->performanceEssentialsEnabled) return;
    // At start-up the operator acknowledges the steps and may switch the
    // notice off (the box shows while Ctrl or Alt is held); from the menu it
    // is always shown, plainly.
    const bool atStartUp = !fromMenu;
    const std::string title = (QStringLiteral("Welcome to ") + product->productName).toStdString();
    EnqueueMessage_(false, [this, title, atStartUp] {
        return std::make_unique<DialogController>(PerformanceEssentialsMessage().toStdString(), title, 2, qmlObject,
                                                  engine, appSettings, false,
                                                  atStartUp ? kPerformanceEssentialsDialogKey : "", atStartUp, true,
                                                  atStartUp, kAcknowledgeText);
    });
}

}  // namespace zarn::qt
