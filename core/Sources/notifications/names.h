/*
 * Declares string constants that code in any library uses as the key when it registers for a
 * notification or sends one. The header holds declarations only: each string is defined once
 * inside the core library, and includers reach that object through the export macro. A new name
 * therefore needs both a declaration here and a definition there; with the declaration alone, code
 * that uses it compiles and then fails to link. Renaming a variable is caught by the compiler, but
 * a changed value is not.
 */
#pragma once
// The names of every notification carried by the two buses. Each name is one
// exported string object, so every library refers to the same object rather
// than repeating a literal. Several values differ from their variable (for
// example `playhead` is "zarn_player_playhead"); peers register and look up by
// value, so the values must never change.
//
// Dynamically initialised: no static initialiser of this library may read them.
#include <string>

#include "zarn_core_export.h"

namespace notify::names {

// `extern` matters because a const object at namespace scope is otherwise private to each source
// file. Without it the line would itself define a default-constructed, empty string, and names
// declared that way would all compare equal.
ZARN_CORE_API extern const std::string audioPluginLoaded;
ZARN_CORE_API extern const std::string bar_beat;
ZARN_CORE_API extern const std::string battery_level;
ZARN_CORE_API extern const std::string caesura;
ZARN_CORE_API extern const std::string currentProgramIds;
ZARN_CORE_API extern const std::string disarmedPlayback;
ZARN_CORE_API extern const std::string doveAuLoadState;
ZARN_CORE_API extern const std::string doveAuLoadStateFromStream;
ZARN_CORE_API extern const std::string doveAuSaveState;
ZARN_CORE_API extern const std::string doveAuShowPluginView;
ZARN_CORE_API extern const std::string editControllerMarkerListSelected;
ZARN_CORE_API extern const std::string editControllerShowEditor;
ZARN_CORE_API extern const std::string editModelChangeLogNeedsSave;
ZARN_CORE_API extern const std::string editModelChangeLogNeedsUpload;
ZARN_CORE_API extern const std::string editModelUpdatedSelectedZarnEvent;
// The list is sorted without regard to case and with the underscore after the letters. That is why
// this name stands between the `edit` names and `exceptionInThread`, and why `song_title` follows
// `songLoaded`. Keeping to this order makes a duplicate easy to spot.
ZARN_CORE_API extern const std::string EVT_CHANGE_LOG_PANEL_SELECTED;
ZARN_CORE_API extern const std::string EVT_MARKER_PANEL_SELECTED;
// ZarnLogException writes its log record before it sends this, and it swallows a failed send. A
// listener that hears nothing therefore cannot conclude that no exception was caught; the log is
// the fuller account.
ZARN_CORE_API extern const std::string exceptionInThread;
ZARN_CORE_API extern const std::string firstWiimoteDisconnected;
ZARN_CORE_API extern const std::string guiDelayMessage;
ZARN_CORE_API extern const std::string hit_caesura;
ZARN_CORE_API extern const std::string internal_cut;
ZARN_CORE_API extern const std::string itemInspectorClosed;
ZARN_CORE_API extern const std::string jumpToCaesura;
// Short names such as `key`, `marker`, `meter` and `tempo` are easily hidden by a local variable
// or parameter when the namespace is opened with a using-directive. Writing `names::key` keeps the
// reference on this string.
ZARN_CORE_API extern const std::string key;
ZARN_CORE_API extern const std::string key_for_num;
ZARN_CORE_API extern const std::string key_for_string;
ZARN_CORE_API extern const std::string marker;
ZARN_CORE_API extern const std::string meter;
ZARN_CORE_API extern const std::string midiClockDebugMessage;
ZARN_CORE_API extern const std::string midiCommandCanceled;
// These are run-time objects, not constant expressions, so they cannot serve as case labels. A
// static table may hold their addresses, since taking an address reads no value, but one that
// copies the strings would read them during initialisation.
ZARN_CORE_API extern const std::string midiCommandConductBeat;
ZARN_CORE_API extern const std::string midiCommandContinue;
ZARN_CORE_API extern const std::string midiCommandContinuousMode;
ZARN_CORE_API extern const std::string midiCommandLearned;
ZARN_CORE_API extern const std::string midiCommandNextMarker;
ZARN_CORE_API extern const std::string midiCommandNextPatch;
ZARN_CORE_API extern const std::string midiCommandNextSong;
ZARN_CORE_API extern const std::string midiCommandPause;
ZARN_CORE_API extern const std::string midiCommandPlay;
ZARN_CORE_API extern const std::string midiCommandPreviousMarker;
ZARN_CORE_API extern const std::string midiCommandPreviousPatch;
ZARN_CORE_API extern const std::string midiCommandPreviousSong;
ZARN_CORE_API extern const std::string midiCommandStop;
ZARN_CORE_API extern const std::string midiNotifyOfMidiMessage;
ZARN_CORE_API extern const std::string midiSourceConnected;
ZARN_CORE_API extern const std::string midi_clock;
ZARN_CORE_API extern const std::string mtcActiveStateNotification;
ZARN_CORE_API extern const std::string mtcFrameRateNotification;
ZARN_CORE_API extern const std::string mtcOutputPortNotification;
ZARN_CORE_API extern const std::string no_next_song;
ZARN_CORE_API extern const std::string okay;
ZARN_CORE_API extern const std::string page_num;
ZARN_CORE_API extern const std::string patchChanged;
ZARN_CORE_API extern const std::string playback_fading;
ZARN_CORE_API extern const std::string playback_paused;
ZARN_CORE_API extern const std::string playback_started;
ZARN_CORE_API extern const std::string playback_stopped;
ZARN_CORE_API extern const std::string playerExceptionNotification;
// A literal "playhead" has 8 characters and this value has 20, so a peer that registers under the
// literal is not found by a sender that uses the variable.
ZARN_CORE_API extern const std::string playhead;
ZARN_CORE_API extern const std::string programChange;
ZARN_CORE_API extern const std::string repeat_count;
ZARN_CORE_API extern const std::string reportActualTempo;
ZARN_CORE_API extern const std::string reportTargetTempo;
ZARN_CORE_API extern const std::string setTrackPlugin;
ZARN_CORE_API extern const std::string songLoaded;
ZARN_CORE_API extern const std::string song_title;
ZARN_CORE_API extern const std::string statusActualTempo;
ZARN_CORE_API extern const std::string statusClickResolution;
ZARN_CORE_API extern const std::string statusConductorActive;
ZARN_CORE_API extern const std::string statusFlowControl;
ZARN_CORE_API extern const std::string statusPulse;
ZARN_CORE_API extern const std::string statusTargetTempo;
ZARN_CORE_API extern const std::string statusTempoDifference;
ZARN_CORE_API extern const std::string statusTimeCode;
ZARN_CORE_API extern const std::string statusWiimoteConnectionStatus;
ZARN_CORE_API extern const std::string stopped_at_end_of_song;
ZARN_CORE_API extern const std::string tempo;
ZARN_CORE_API extern const std::string tempo_scale;
ZARN_CORE_API extern const std::string timelineEditControllerDeleteZarnEvent;
ZARN_CORE_API extern const std::string timelineEditControllerRedo;
ZARN_CORE_API extern const std::string timelineEditControllerUndo;
// Every name has the same type, so using `transportPause` where `midiCommandPause` or
// `playback_paused` was meant still compiles. The compiler gives no help here; compare both the
// sending and the registering side when changing one.
ZARN_CORE_API extern const std::string transportPause;
ZARN_CORE_API extern const std::string transportPlay;
ZARN_CORE_API extern const std::string transportStop;
ZARN_CORE_API extern const std::string transposition;
ZARN_CORE_API extern const std::string unrecoverablePlaybackError;
ZARN_CORE_API extern const std::string vamp_off;
ZARN_CORE_API extern const std::string vamp_on;
ZARN_CORE_API extern const std::string wiimoteAButtonPressed;
ZARN_CORE_API extern const std::string wiimoteButtonDecreaseTempo;
ZARN_CORE_API extern const std::string wiimoteButtonIncreaseTempo;
ZARN_CORE_API extern const std::string wiimoteButtonNextMarker;
ZARN_CORE_API extern const std::string wiimoteButtonNextMeasure;
ZARN_CORE_API extern const std::string wiimoteButtonNextSong;
ZARN_CORE_API extern const std::string wiimoteButtonOkay;
ZARN_CORE_API extern const std::string wiimoteButtonPreviousMarker;
ZARN_CORE_API extern const std::string wiimoteButtonPreviousMeasure;
ZARN_CORE_API extern const std::string wiimoteButtonPreviousSong;
ZARN_CORE_API extern const std::string wiimoteConductorModeIdle;
ZARN_CORE_API extern const std::string wiimoteConnectFailure;
ZARN_CORE_API extern const std::string wiimoteConnectSuccess;
ZARN_CORE_API extern const std::string wiimoteDisconnected;
ZARN_CORE_API extern const std::string wiimoteEnterConductorMode;
ZARN_CORE_API extern const std::string wiimoteEnterContinuousMode;
// The strings are also destroyed during static destruction, in an order that is not dependable
// across libraries. Destructors of static objects elsewhere should not read them.
ZARN_CORE_API extern const std::string zarnEventWidgetSelected;

}  // namespace notify::names
