#pragma once
// The transport state of a player, one byte. "Playing" in the sense of
// Player::IsPlaying is Playing or Faded (playing while faded out).
#include <cstdint>

enum class PlayerState : std::uint8_t {
    Stopped = 1,
    Playing = 2,
    Paused = 4,
    Faded = 8,
};
