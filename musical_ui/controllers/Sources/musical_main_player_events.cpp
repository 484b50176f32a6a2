// Player events: from the GUI bus's dispatch thread to the window on the GUI
// thread.
#include <QMetaObject>
#include <exception>
#include <iostream>

#include "musical_ui/controllers/Sources/musical_main_controller.h"
#include "musical_ui/controllers/Sources/edit_controller.h"
#include "musical_ui/controllers/Sources/timeline_controller.h"
#include "musical_ui/controllers/Sources/player_event_display.h"
#include "musical_ui/controllers/Sources/qml_invoke.h"
#include "musical_ui/controllers/Sources/score_view_controller.h"
#include "musical_ui/controllers/Sources/value_texts.h"
#include "player_core/Sources/interface/interface.h"

namespace zarn::qt {

// Carries each player event across threads in two steps. The static callback gets the controller
// back from its user pointer and posts a copy of the event to the window's thread; there one
// switch turns it into a root property, a signal or a call on a sub-controller. The guard shared
// with the queued calls holds the controller pointer under a mutex and the pending flag of the
// MIDI notice. Learned and canceled MIDI commands are also written out, and a failed write is
// reported to the operator.
void MusicalMainController::PlayerEventCallback(int id, int value, const char* text, void* user) {
    static_cast<MusicalMainController*>(user)->PostPlayerEvent(id, value, text);
}

void MusicalMainController::PostPlayerEvent(int id, int value, const char* text) {
    QObject* root = qmlObject;
    // Without a window there is no thread to post to, so the event is dropped.
    if (!root) return;
    // One lamp request at a time: the flag clears when it is shown.
    if (id == kMidiNotification && guard->midiNoticePending.exchange(true)) return;
    // The text lives only during the callback.
    QString copy = QString::fromUtf8(text ? text : "");
    // The root is the context object: the call runs in its thread, and Qt discards it if the root
    // is destroyed first. The guard is captured by value instead of this, so a call still queued
    // can outlive the controller.
    QMetaObject::invokeMethod(
        root,
        [guard = guard, id, value, copy = std::move(copy)] {
            MusicalMainController* controller = nullptr;
            {
                // Held only to read the pointer, so the handler runs without the mutex. A null
                // pointer drops the event.
                std::lock_guard lock(guard->mutex);
                controller = guard->controller;
            }
            if (controller) controller->HandlePlayerEvent(id, value, copy.trimmed());
        },
        Qt::QueuedConnection);
}

void MusicalMainController::HandlePlayerEvent(int id, int value, const QString& text) {
    switch (id) {
        case kPlaybackStarted:
            emit PlayStarted();
            break;
        case kPlaybackStopped:
            emit Stopped();
            break;
        case kPlaybackPaused:
            emit Paused();
            break;
        case kPlaybackFading:
            emit Fading();
            break;
        case kStatusFlowControl: {
            const FlowControlCell cell = FormatFlowControl(text, value);
            SetRootProperty("flowControlLabel", cell.label);
            SetRootProperty("flowControlValue", cell.value);
            SetRootProperty("flowControlBackgroundColor", cell.backgroundColor);
            break;
        }
        case kKey:
            SetRootProperty("key", text);
            break;
        case kTempo:
            SetRootProperty("tempo", text);
            break;
        case kMeter:
            SetRootProperty("meter", text);
            break;
        case kTransposition:
            SetRootProperty("transpose", TranspositionText(value));
            break;
        case kTempoScale:
            SetRootProperty("tempoScale", text);
            break;
        // One text fills two properties, so beat and measure come from the same event.
        case kBarBeat: {
            const BarBeat barBeat = SplitBarBeat(text);
            SetRootProperty("beat", barBeat.beat);
            SetRootProperty("measure", barBeat.measure);
            break;
        }
        case kSongTitle:
            SetRootProperty("songTitle", text);
            break;
        case kLearnedMidiCommand: {
            const LearnedMidiCommand command = UnpackLearnedMidiCommand(value);
            emit MidiLearned(command.commandId, command.midiStatus, command.channel, command.note);
            // Saved after the signal: a write that fails with a std::exception is caught inside
            // and does not keep the binding from being announced.
            SaveMidiBindings_();
            break;
        }
        case kMidiCommandCanceled:
            emit MidiUnlearned(value);
            SaveMidiBindings_();
            break;
        case kMidiNotification:
            // Cleared before the highlight, so a notification that arrives during it queues a new
            // request and is not swallowed.
            guard->midiNoticePending = false;
            HighlightMidiNotice();
            break;
        case kVampOn:
            SetRootProperty("highlightContinueButton", true);
            break;
        case kVampOff:
            SetRootProperty("highlightContinueButton", false);
            break;
        case kStatusVolume:
            // The event carries the gain in thousandths: -80 dB, the lowest
            // level the Audio Manager plays, arrives as 0 (silence), and a
            // level below about -54 dB a dB or more off. The header reads
            // the player's own level.
            SetRootProperty("volumeLevelPercent", player ? player->GetVolume() : value / 1000.0);
            break;
        case kPlayhead:
            // LoadShow_ resets this controller, so an event queued earlier can find none.
            if (timelineController) timelineController->SetPlayhead(value);
            break;
        case kSongLoaded:
            // The timeline gets the song before the signal goes out, so directly connected
            // receivers run after it.
            LoadTimelineSong_(text.toStdString());
            emit SongLoaded(text);
            break;
        case kPageNum:
            if (scoreViewController) scoreViewController->SetCurrentPage(value);
            break;
        case kMarker:
            // A negative value would wrap here: -1 becomes 4294967295.
            if (editController) editController->SetPassedMarkerTick(static_cast<uint32_t>(value));
            break;
        default:
            break;
    }
}

void MusicalMainController::InvokeOnStatusBanner(const char* function) {
    if (!qmlObject) return;
    // The cast gives null when the property is missing or holds no QObject, and the call is then
    // skipped.
    if (auto* banner = qvariant_cast<QObject*>(qmlObject->property("statusBannerControl"))) {
        InvokeQmlFunction(banner, function);
    }
}

void MusicalMainController::HighlightMidiNotice() { InvokeOnStatusBanner("highlightMidiNotice"); }

// Every failure goes to standard error, but only the first of a row opens a dialog: three failures
// give three log lines and one dialog.
void MusicalMainController::SaveMidiBindings_() {
    if (!player) return;
    try {
        player->SaveMidiCommands();
        // Reached only when the save did not throw; it lets the next failure open a dialog again.
        midiBindingsSaveFailed = false;
    } catch (const std::exception& failure) {
        std::cerr << "MIDI bindings not saved: " << failure.what() << std::endl;
        if (midiBindingsSaveFailed) return;
        midiBindingsSaveFailed = true;
        onError(std::string("The MIDI command bindings could not be written: ") + failure.what() +
                    " They work until the program ends and are lost then, unless the file can be written before.",
                kMidiBindingsNotSavedTitle);
    }
}

void MusicalMainController::HighlightOscNotice() { InvokeOnStatusBanner("highlightOscNotice"); }

void MusicalMainController::HighlightOscOutgoingNotice() { InvokeOnStatusBanner("highlightOscOutgoingNotice"); }

}  // namespace zarn::qt
