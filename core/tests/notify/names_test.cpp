#include <gtest/gtest.h>

#include <set>
#include <string>

#include "core/Sources/notifications/names.h"

namespace {

// Peers register and look up by these values, so each must be exactly this.
struct NameCase {
    const std::string* name;
    const char* value;
};

const NameCase kNames[] = {
    {&notify::names::audioPluginLoaded, "audioPluginLoaded"},
    {&notify::names::bar_beat, "zarn_player_bar_beat"},
    {&notify::names::battery_level, "zarn_player_battery_level"},
    {&notify::names::caesura, "zarn_player_caesura"},
    {&notify::names::currentProgramIds, "currentProgramIds"},
    {&notify::names::disarmedPlayback, "zarnPlayerDisarmedPlayback"},
    {&notify::names::doveAuLoadState, "doveAuLoadState"},
    {&notify::names::doveAuLoadStateFromStream, "doveAuLoadStateFromStream"},
    {&notify::names::doveAuSaveState, "doveAuSaveState"},
    {&notify::names::doveAuShowPluginView, "doveAuShowPluginView"},
    {&notify::names::editControllerMarkerListSelected, "edit_controller.marker_list_selected"},
    {&notify::names::editControllerShowEditor, "edit_controller.show_editor"},
    {&notify::names::editModelChangeLogNeedsSave, "edit_model.change_log_needs_save"},
    {&notify::names::editModelChangeLogNeedsUpload, "edit_model.change_log_needs_upload"},
    {&notify::names::editModelUpdatedSelectedZarnEvent, "edit_model.updated_selected_zarn_event"},
    {&notify::names::EVT_CHANGE_LOG_PANEL_SELECTED, "EVT_CHANGE_LOG_PANEL_SELECTED"},
    {&notify::names::EVT_MARKER_PANEL_SELECTED, "EVT_MARKER_PANEL_SELECTED"},
    {&notify::names::exceptionInThread, "exceptionInThread"},
    {&notify::names::firstWiimoteDisconnected, "firstWiimoteDisconnected"},
    {&notify::names::guiDelayMessage, "guiDelayMessage"},
    {&notify::names::hit_caesura, "hit_caesura"},
    {&notify::names::internal_cut, "zarn_player_internal_cut"},
    {&notify::names::itemInspectorClosed, "itemInspectorClosed"},
    {&notify::names::jumpToCaesura, "zarn_player_jump_to_caesura"},
    {&notify::names::key, "zarn_player_key"},
    {&notify::names::key_for_num, "zarn_player_key_for_num"},
    {&notify::names::key_for_string, "zarn_player_key_for_string"},
    {&notify::names::marker, "zarn_player_marker"},
    {&notify::names::meter, "zarn_player_meter"},
    {&notify::names::midiClockDebugMessage, "midiClockDebugMessage"},
    {&notify::names::midiCommandCanceled, "midiCommandCanceled"},
    {&notify::names::midiCommandConductBeat, "midiCommandConductBeat"},
    {&notify::names::midiCommandContinue, "midiCommandContinue"},
    {&notify::names::midiCommandContinuousMode, "midiCommandContinuousMode"},
    {&notify::names::midiCommandLearned, "midiCommandLearned"},
    {&notify::names::midiCommandNextMarker, "midiCommandNextMarker"},
    {&notify::names::midiCommandNextPatch, "midiCommandNextPatch"},
    {&notify::names::midiCommandNextSong, "midiCommandNextSong"},
    {&notify::names::midiCommandPause, "midiCommandPause"},
    {&notify::names::midiCommandPlay, "midiCommandPlay"},
    {&notify::names::midiCommandPreviousMarker, "midiCommandPreviousMarker"},
    {&notify::names::midiCommandPreviousPatch, "midiCommandPreviousPatch"},
    {&notify::names::midiCommandPreviousSong, "midiCommandPreviousSong"},
    {&notify::names::midiCommandStop, "midiCommandStop"},
    {&notify::names::midiNotifyOfMidiMessage, "midiNotifyOfMidiMessage"},
    {&notify::names::midiSourceConnected, "midiSourceConnected"},
    {&notify::names::midi_clock, "midi_player_midi_clock"},
    {&notify::names::mtcActiveStateNotification, "mtcActiveStateNotification"},
    {&notify::names::mtcFrameRateNotification, "mtcFrameRateNotification"},
    {&notify::names::mtcOutputPortNotification, "mtcOutputPortNotification"},
    {&notify::names::no_next_song, "no_next_song"},
    {&notify::names::okay, "zarn_player_okay"},
    {&notify::names::page_num, "zarn_player_page_num"},
    {&notify::names::patchChanged, "patchChanged"},
    {&notify::names::playback_fading, "zarn_player_playback_fading"},
    {&notify::names::playback_paused, "zarn_player_playback_paused"},
    {&notify::names::playback_started, "zarn_player_playback_started"},
    {&notify::names::playback_stopped, "zarn_player_playback_stopped"},
    {&notify::names::playerExceptionNotification, "playerExpceptionNotification"},
    {&notify::names::playhead, "zarn_player_playhead"},
    {&notify::names::programChange, "programChange"},
    {&notify::names::repeat_count, "zarn_player_repeat_count"},
    {&notify::names::reportActualTempo, "reportActualTempo"},
    {&notify::names::reportTargetTempo, "reportTargetTempo"},
    {&notify::names::setTrackPlugin, "setTrackPlugin"},
    {&notify::names::songLoaded, "zarn_player_song_loaded"},
    {&notify::names::song_title, "zarn_player_song_title"},
    {&notify::names::statusActualTempo, "statusActualTempo"},
    {&notify::names::statusClickResolution, "statusClickResolution"},
    {&notify::names::statusConductorActive, "statusConductorActive"},
    {&notify::names::statusFlowControl, "statusFlowControl"},
    {&notify::names::statusPulse, "statusPulse"},
    {&notify::names::statusTargetTempo, "statusTargetTempo"},
    {&notify::names::statusTempoDifference, "statusTempoDifference"},
    {&notify::names::statusTimeCode, "statusTimeCode"},
    {&notify::names::statusWiimoteConnectionStatus, "statusWiimoteConnectionStatus"},
    {&notify::names::stopped_at_end_of_song, "zarn_player_stopped_at_end_of_song"},
    {&notify::names::tempo, "zarn_player_tempo"},
    {&notify::names::tempo_scale, "zarn_player_tempo_scale"},
    {&notify::names::timelineEditControllerDeleteZarnEvent, "timeline_edit_controller.delete_zarn_event"},
    {&notify::names::timelineEditControllerRedo, "timeline_edit_controller.redo"},
    {&notify::names::timelineEditControllerUndo, "timeline_edit_controller.undo"},
    {&notify::names::transportPause, "transportPause"},
    {&notify::names::transportPlay, "transportPlay"},
    {&notify::names::transportStop, "transportStop"},
    {&notify::names::transposition, "zarn_player_transposition"},
    {&notify::names::unrecoverablePlaybackError, "unrecoverablePlaybackError"},
    {&notify::names::vamp_off, "zarn_player_vamp_off"},
    {&notify::names::vamp_on, "zarn_player_vamp_on"},
    {&notify::names::wiimoteAButtonPressed, "wiimoteAButtonPressed"},
    {&notify::names::wiimoteButtonDecreaseTempo, "wiimoteButtonDecreaseTempo"},
    {&notify::names::wiimoteButtonIncreaseTempo, "wiimoteButtonIncreaseTempo"},
    {&notify::names::wiimoteButtonNextMarker, "wiimoteButtonNextMarker"},
    {&notify::names::wiimoteButtonNextMeasure, "wiimoteButtonNextMeasure"},
    {&notify::names::wiimoteButtonNextSong, "wiimoteButtonNextSong"},
    {&notify::names::wiimoteButtonOkay, "wiimoteButtonOkay"},
    {&notify::names::wiimoteButtonPreviousMarker, "wiimoteButtonPreviousMarker"},
    {&notify::names::wiimoteButtonPreviousMeasure, "wiimoteButtonPreviousMeasure"},
    {&notify::names::wiimoteButtonPreviousSong, "wiimoteButtonPreviousSong"},
    {&notify::names::wiimoteConductorModeIdle, "wiimoteConductorModeIdle"},
    {&notify::names::wiimoteConnectFailure, "wiimoteConnectFailure"},
    {&notify::names::wiimoteConnectSuccess, "wiimoteConnectSuccess"},
    {&notify::names::wiimoteDisconnected, "wiimoteDisconnected"},
    {&notify::names::wiimoteEnterConductorMode, "wiimoteEnterConductorMode"},
    {&notify::names::wiimoteEnterContinuousMode, "wiimoteEnterContinuousMode"},
    {&notify::names::zarnEventWidgetSelected, "ZarnEventWidgetSelected"},
};

TEST(Names, EveryExportedNameHasItsValue) {
    for (const auto& c : kNames) EXPECT_EQ(*c.name, c.value);
}

TEST(Names, TheValuesAreDistinct) {
    std::set<std::string> values;
    for (const auto& c : kNames) values.insert(*c.name);
    EXPECT_EQ(values.size(), std::size(kNames));
    EXPECT_EQ(values.size(), 106u);
}

TEST(Names, TheMisspeltValueIsKeptAndSendVolumeNameIsNotExported) {
    EXPECT_EQ(notify::names::playerExceptionNotification, "playerExpceptionNotification");
    for (const auto& c : kNames) {
        EXPECT_NE(*c.name, "playerExceptionNotification");
        EXPECT_NE(*c.name, "statusVolume");
    }
}

}  // namespace
