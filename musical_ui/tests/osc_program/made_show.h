#pragma once
// A show as a director makes one: MIDI files written here (4/4 at 120 bpm,
// 480 ticks a quarter, a note on every beat), packaged by the real
// kestrun_make_show into a data folder and made its current show.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "packaging/Sources/smf/smf_writer.h"
#include "tests/support/subprocess.h"

namespace zarn::test {

inline constexpr unsigned int kMadeBar = 1920;
inline constexpr unsigned int kMadeBars = 8;
inline constexpr char kMadeShowName[] = "Made Show";

inline packaging::SmfWriter MadeSong(const std::string& title) {
    packaging::SmfWriter midi(480);
    const uint32_t end = kMadeBars * kMadeBar;
    midi.AddTrack().TrackName(title).Tempo(0, 500000).TimeSignature(0, 4, 2, 24, 8).EndOfTrack(end);
    packaging::SmfTrack& piano = midi.AddTrack().TrackName("Piano");
    for (uint32_t tick = 0; tick < end; tick += 480) piano.NoteOn(tick, 0, 60, 90).NoteOff(tick + 400, 0, 60);
    piano.EndOfTrack(end);
    return midi;
}

// Songs "Overture", "Ballad" and "Finale" (1 to 3) into `dataFolder`;
// `scratch` holds the files and the command's output.
inline void MakeShowOfThreeSongs(const std::string& dataFolder, const std::filesystem::path& scratch) {
    std::vector<std::string> command{KESTRUN_MAKE_SHOW_PATH, "--name", kMadeShowName, "--data", dataFolder,
                                     "--make-current"};
    for (const char* title : {"Overture", "Ballad", "Finale"}) {
        const std::filesystem::path file = scratch / "midi" / (std::string(title) + ".mid");
        std::filesystem::create_directories(file.parent_path());
        MadeSong(title).Write(file.string());
        command.push_back(file.string());
    }
    const ProgramRun made = RunProgram(command, {}, scratch / "make_show");
    ASSERT_EQ(made.exit, 0) << made.out << made.err;
}

}  // namespace zarn::test
