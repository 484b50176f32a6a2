#pragma once
// How the main window shows the values of player events: the flow-control
// cell of the status banner, the split of the bar-and-beat text and the
// unpacking of a learned MIDI command.
#include <QString>
#include <QVariant>

namespace zarn::qt {

// The ids under which the main window controller registers the player's
// notifications on the GUI bus.
enum PlayerEventId : int {
    kPlaybackStarted = 0,
    kPlaybackStopped = 1,
    kPlaybackPaused = 2,
    kPlaybackFading = 3,
    kStatusFlowControl = 4,
    kKey = 5,
    kTempo = 6,
    kMeter = 7,
    kTransposition = 8,
    kTempoScale = 9,
    kBarBeat = 10,
    kMarker = 11,
    kPageNum = 12,
    kPlayhead = 13,
    kSongTitle = 14,
    kSongLoaded = 15,
    kLearnedMidiCommand = 16,
    kMidiCommandCanceled = 17,
    kMidiNotification = 18,
    kVampOn = 19,
    kVampOff = 20,
    kStatusVolume = 21,
};

struct FlowControlCell {
    QString label;
    // An int, or an empty string when the cell shows no count.
    QVariant value;
    QString backgroundColor;
};

// "ClearPickupBeat" clears the cell; the colour follows the first of skip,
// repeat, vamp and caesura found in the label.
FlowControlCell FormatFlowControl(const QString& text, int value);

struct BarBeat {
    QString measure;
    QString beat;
};

// "0012|03": measure "0012" (the first 4 characters), beat "03" (the last 2).
BarBeat SplitBarBeat(const QString& text);

struct LearnedMidiCommand {
    int commandId;
    int midiStatus;
    int channel;
    int note;
};

// Bits 16-23 the command, 8-15 the status byte (type and channel), 0-7 the note.
LearnedMidiCommand UnpackLearnedMidiCommand(int value);

}  // namespace zarn::qt
