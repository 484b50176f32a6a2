#pragma once
// The MIDI file of a show as played (kestrun_play --sink midi:FILE), read
// back with the packager's reader: each port's messages with the time they
// played, and the bars in the order they played, from the markers the console
// player writes ("Song 1, bar 12A"). A test of a show's flow reads the bar
// order so:
//
//   const PlayedMidi played = ReadPlayedMidi(file);
//   EXPECT_EQ(BarsOfSong(played, "1"), (std::vector<std::string>{"1", "2", "2", "3"}));
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace zarn::test {

struct PlayedMessage {
    std::uint64_t microseconds = 0;  // since the file's start
    std::uint8_t status = 0;
    std::uint8_t data1 = 0;
    std::uint8_t data2 = 0;  // 0 for program change and channel pressure
    bool operator==(const PlayedMessage&) const = default;
};

struct PlayedBar {
    std::uint64_t microseconds = 0;
    std::string song;
    std::string bar;
};

struct PlayedMidi {
    std::uint16_t format = 0;
    std::uint16_t division = 0;
    // The tempo track's tempos (microseconds a quarter), in file order.
    std::vector<std::uint32_t> tempos;
    // The track of each port (by its port event) in file order, its channel
    // messages in order.
    std::map<int, std::vector<PlayedMessage>> ports;
    // The port events of the tracks after the tempo track, in file order.
    std::vector<int> trackPorts;
    std::vector<PlayedBar> bars;
};

// Throws std::runtime_error when the file does not read or is not laid out
// so (a tempo track first, a port event on every other track).
PlayedMidi ReadPlayedMidi(const std::filesystem::path& file);

// The bars of `song` in the order they played.
std::vector<std::string> BarsOfSong(const PlayedMidi& played, const std::string& song);

// The note-ons (velocity above 0) of a port's messages, in order.
std::vector<PlayedMessage> NoteOns(const std::vector<PlayedMessage>& messages);

}  // namespace zarn::test
