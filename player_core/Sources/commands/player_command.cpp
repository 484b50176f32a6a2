/*
 * Turns a command kind into a fixed text, spelled like its enumerator, through one switch.
 */
#include "player_core/Sources/commands/player_command.h"

namespace zarn {

// The result points to a string literal, so it stays valid for the whole run and the caller must
// not free it.
const char* CommandKindName(CommandKind kind) {
    // Without a default case, compilers that check switches over enums can warn when a new kind
    // has no name here.
    switch (kind) {
        case CommandKind::Play: return "Play";
        case CommandKind::Stop: return "Stop";
        case CommandKind::Pause: return "Pause";
        case CommandKind::Continue: return "Continue";
        case CommandKind::FlowControlExit: return "FlowControlExit";
        case CommandKind::NextSong: return "NextSong";
        case CommandKind::PrevSong: return "PrevSong";
        case CommandKind::LoadSong: return "LoadSong";
        case CommandKind::Seek: return "Seek";
        case CommandKind::SeekRight: return "SeekRight";
        case CommandKind::SeekLeft: return "SeekLeft";
        case CommandKind::SeekNextMeasure: return "SeekNextMeasure";
        case CommandKind::SeekPreviousMeasure: return "SeekPreviousMeasure";
        case CommandKind::Fade: return "Fade";
        case CommandKind::FadeTo: return "FadeTo";
        case CommandKind::CancelFade: return "CancelFade";
        case CommandKind::SetVolume: return "SetVolume";
        case CommandKind::SetTempoScale: return "SetTempoScale";
        case CommandKind::SetTransposition: return "SetTransposition";
        case CommandKind::SetAttacca: return "SetAttacca";
        case CommandKind::ChangeLogEdited: return "ChangeLogEdited";
    }
    // Reached by a number cast to the enum that is no enumerator, such as 0 or 22.
    return "Unknown";
}

}  // namespace zarn
