#pragma once
// One operator decision for the player, whoever took it: the window, a MIDI
// command, an OSC command or a peer machine. Every decision that changes what
// plays is one of these, so the facade carries them all along one path (see
// Interface::Execute) and a machine that plays in step with this one can be
// sent the very same decisions.
#include <cstdint>
#include <string>
#include <utility>

#include "zarn_player_core_export.h"

namespace zarn {

enum class CommandKind : std::int32_t {
    Play = 1,
    Stop,
    Pause,
    // The operator's Continue: GO at a caesura, the end of a hold.
    Continue,
    // Exit Vamp and the other flow-control releases.
    FlowControlExit,
    NextSong,
    PrevSong,
    LoadSong,
    Seek,
    SeekRight,
    SeekLeft,
    SeekNextMeasure,
    SeekPreviousMeasure,
    Fade,
    FadeTo,
    CancelFade,
    SetVolume,
    SetTempoScale,
    SetTransposition,
    SetAttacca,
    // The change log was edited: the player follows the edited log.
    ChangeLogEdited,
};

// The last kind: codecs check a kind read from outside against it.
inline constexpr CommandKind kLastCommandKind = CommandKind::ChangeLogEdited;

// A run that a decision with a moment starts sounds this long after it: its
// buffers are primed by then, so two machines' first clocks meet.
inline constexpr std::int64_t kRunStartLeadNs = 10'000'000;

// Where the show stood when a decision took effect on the machine that took
// it: the song, the tick heard, and that machine's steady clock.
struct EffectiveTime {
    std::string song;
    std::uint32_t tick = 0;
    std::int64_t ns = 0;

    bool operator==(const EffectiveTime&) const = default;
};

struct PlayerCommand {
    CommandKind kind = CommandKind::Play;
    // LoadSong, SetAttacca: the song.
    std::string song;
    // Seek: the tick; SetAttacca: the value; SetVolume: the volume type.
    std::uint32_t tick = 0;
    // SetVolume: the volume; SetTempoScale: the scale; FadeTo: the target;
    // SetTransposition: the semitones.
    double value = 0.0;
    // Fade, FadeTo: the seconds.
    double seconds = 0.0;
    // Pause: the flag; CancelFade: immediately.
    bool flag = false;
    EffectiveTime at;

    static PlayerCommand Of(CommandKind kind) {
        PlayerCommand command;
        command.kind = kind;
        return command;
    }
    PlayerCommand WithSong(std::string value) && {
        song = std::move(value);
        return std::move(*this);
    }
    PlayerCommand WithTick(std::uint32_t value) && {
        tick = value;
        return std::move(*this);
    }
    PlayerCommand WithValue(double number) && {
        value = number;
        return std::move(*this);
    }
    PlayerCommand WithSeconds(double value) && {
        seconds = value;
        return std::move(*this);
    }
    PlayerCommand WithFlag(bool value) && {
        flag = value;
        return std::move(*this);
    }

    bool operator==(const PlayerCommand&) const = default;
};

// The decision's name for logs and the console ("Play", "FadeTo", ...).
ZARN_PLAYER_CORE_API const char* CommandKindName(CommandKind kind);

}  // namespace zarn
