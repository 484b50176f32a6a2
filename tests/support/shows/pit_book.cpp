/*
 * Lays out a song in which the stem sections take turns: each staff is dealt to a section, given a
 * program and one note in that section's window, and listed in the book under it. The folder
 * writer builds the same show and adds a change log that repeats the song's number, name, ppqn and
 * length.
 */
#include "tests/support/shows/pit_book.h"

#include <algorithm>
#include <cmath>

#include "core/Sources/changelog/stems.h"
#include "core/Sources/showdata/percussion_channel.h"
#include "tests/support/changelogs/change_log_builder.h"
#include "tests/support/shows/show_builder.h"
#include "tests/support/shows/show_folder.h"

namespace zarn::test {

namespace {

constexpr std::uint16_t kPpqn = 480;
constexpr std::uint32_t kStartTick = 4 * kPpqn;   // the song starts one 4/4 bar in
// Matches the tempo BuildShow falls back to, 500000 microseconds per quarter; another tempo in the
// song would move the notes off the seconds they stand for.
constexpr double kTicksPerSecond = 2.0 * kPpqn;  // 120 bpm
constexpr std::size_t kDrumSection = 7;

// Two programs of each melodic section's families, in the order of the stems.
constexpr std::uint8_t kPrograms[7][2] = {{0, 19}, {25, 33}, {41, 48}, {57, 61}, {66, 73}, {81, 89}, {105, 114}};

// Seconds count from the end of the opening bar: Tick(0.4) is 1920 + 384 = 2304.
std::uint32_t Tick(double seconds) { return kStartTick + static_cast<std::uint32_t>(std::lround(seconds * kTicksPerSecond)); }

}  // namespace

PitBook BuildPitBook(unsigned staves, double windowSeconds, bool tutti) {
    PitBook book;
    book.windowSeconds = windowSeconds;
    const std::vector<std::string>& stems = CL::DefaultStemNames();
    // Needs at least eight default stem names; kDrumSection is the index of the last one taken.
    book.sections.assign(stems.begin(), stems.begin() + 8);
    book.tracks.resize(book.sections.size());
    SongDef song{"1", "Pit", kPpqn, 0};
    unsigned melodic = 0;
    for (std::uint16_t id = 0; id < staves; ++id) {
        TrackDef track;
        track.id = id;
        const bool drums = zarn_midi::IsPercussionTrack(id);
        // Melodic staves go round the first seven sections and switch program on each round: the
        // eighth (melodic = 7) is in section 0 again, with program 19 in place of 0.
        const std::size_t section = drums ? kDrumSection : melodic % 7;
        const std::uint8_t program = drums ? 0 : kPrograms[section][(melodic / 7) % 2];
        if (!drums) ++melodic;
        track.name = book.sections[section] + " " + std::to_string(book.tracks[section].size() + 1);
        const double start = static_cast<double>(section) * windowSeconds;
        const std::uint8_t note = drums ? static_cast<std::uint8_t>(38 + 4 * (id >> 4))
                                        : static_cast<std::uint8_t>(55 + (id % 12));
        track.events = {ProgramChange(0, program), ControlChange(0, 7, 100), NoteOn(Tick(start), note, 100),
                        NoteOff(Tick(start + book.noteSeconds), note)};
        if (tutti) {
            // An octave up, between the section's own notes' quarter seconds.
            const auto high = static_cast<std::uint8_t>(note + (drums ? 0 : 12));
            for (double at = 0.125; at < windowSeconds * 8; at += 0.25) {
                track.events.push_back(NoteOn(Tick(at), high, 70));
                track.events.push_back(NoteOff(Tick(at + 0.1), high));
            }
            // A later section's own note was added ahead of tutti notes that come before it in
            // time. A stable sort keeps the program change ahead of the controller at tick 0.
            std::stable_sort(track.events.begin(), track.events.end(),
                             [](const auto& a, const auto& b) { return a.GetAbsTime() < b.GetAbsTime(); });
        }
        book.tracks[section].push_back(id);
        song.tracks.push_back(track);
    }
    book.songSeconds = windowSeconds * static_cast<double>(book.sections.size());
    // The opening bar counts too: eight windows of 1 s end at 1920 + 7680 = 9600.
    song.length = Tick(book.songSeconds);
    book.show = BuildShow("Pit", {song});
    return book;
}

PitBook WritePitBookFolder(const std::filesystem::path& folder, unsigned staves, double windowSeconds, bool tutti) {
    PitBook book = BuildPitBook(staves, windowSeconds, tutti);
    std::filesystem::create_directories(folder);
    WriteShowDataFile(folder, "Pit.showdata", book.show);
    ChangeLogBuilder log("Pit");
    log.Song("1", "Pit", kPpqn, Tick(book.songSeconds));
    WriteChangeLogFile(folder, "Pit-1.0.logdata", log.Build());
    return book;
}

}  // namespace zarn::test
