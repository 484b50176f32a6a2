#pragma once
// Shared pieces of the MIDI import tests: every MIDI file is built in code
// with the packaging library's SMF writer and written to a temporary folder.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "core/Sources/import/warnings.h"
#include "core/Sources/std_midi/midi_file.h"
#include "packaging/Sources/smf/smf_writer.h"
#include "tests/support/temp_dir.h"

namespace import_test {

using zarn::packaging::Bytes;
using zarn::packaging::SmfTrack;
using zarn::packaging::SmfWriter;

// Empties the process-wide warnings text, so a test sees only its own lines.
inline void ClearWarnings() {
    warnings.str("");
    warnings.clear();
}

inline std::string Warnings() { return warnings.str(); }

// The text with every "Warnings for" heading (and the blank line before it) removed.
inline std::string WarningsWithoutHeadings() {
    std::string text = Warnings();
    std::string kept;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        const std::string line = text.substr(start, end - start);
        if (!line.empty() && line.rfind("Warnings for ", 0) != 0) kept += line + "\n";
        start = end + 1;
    }
    return kept;
}

// A folder for the files of one test; files are named by the test.
class Files {
public:
    std::string Write(const std::string& name, const SmfWriter& midi) const {
        const std::string path = dir_.file(name);
        midi.Write(path);
        return path;
    }
    std::string WriteBytes(const std::string& name, const Bytes& bytes) const {
        return dir_.write(name, std::string(bytes.begin(), bytes.end()));
    }
    std_midi::MIDIFile Read(const std::string& name, const SmfWriter& midi) const {
        return std_midi::MIDIFile(Write(name, midi));
    }
    std::string Folder() const { return dir_.path().string(); }
    std::string Path(const std::string& name) const { return dir_.file(name); }

private:
    zarn::test::TempDir dir_;
};

// A file with one track chunk holding exactly `body` (track data at offset 22).
inline SmfWriter OneRawTrack(const Bytes& body, uint16_t division = 480) {
    SmfWriter midi(division);
    midi.AddRawTrack(body);
    return midi;
}

struct MeterSpec {
    uint32_t tick = 0;
    uint8_t numerator = 4;
    uint8_t power = 2;
    uint8_t clocksPerClick = 24;
    uint8_t notated32nds = 8;
};

// A song as packaging expects it: a conductor track with a tempo, key and the
// meters (4/4 by default) and the markers; a "PDF" track with page 1 at 0;
// one voice track "Piano" with a range. Every track ends at `length`.
struct SongSpec {
    uint32_t length = 7680;
    uint16_t ppqn = 480;
    // Empty: 4/4 at tick 0.
    std::vector<MeterSpec> meters{};
    std::vector<std::pair<uint32_t, std::string>> markers{};
    bool pdfTrack = true;
};

inline SmfWriter Song(const SongSpec& spec) {
    SmfWriter midi(spec.ppqn);
    SmfTrack& conductor = midi.AddTrack();
    conductor.TrackName("Conductor").Tempo(0, 500000).KeySignature(0, 0, 0);
    const std::vector<MeterSpec> meters = spec.meters.empty() ? std::vector<MeterSpec>(1) : spec.meters;
    for (const MeterSpec& m : meters) {
        conductor.TimeSignature(m.tick, m.numerator, m.power, m.clocksPerClick, m.notated32nds);
    }
    for (const auto& [tick, text] : spec.markers) conductor.Marker(tick, text);
    conductor.EndOfTrack(spec.length);
    if (spec.pdfTrack) midi.AddTrack().TrackName("PDF").ControlChange(0, 0, 20, 1).EndOfTrack(spec.length);
    midi.AddTrack()
        .TrackName("Piano")
        .ControlChange(0, 0, 28, 36)
        .ControlChange(0, 0, 29, 96)
        .NoteOn(0, 0, 60, 100)
        .NoteOff(400, 0, 60)
        .EndOfTrack(spec.length);
    return midi;
}

// A song whose only markers are these, 4/4 at ppqn 480.
inline SmfWriter SongWithMarkers(std::vector<std::pair<uint32_t, std::string>> markers, uint32_t length = 7680) {
    SongSpec spec;
    spec.length = length;
    spec.markers = std::move(markers);
    return Song(spec);
}

}  // namespace import_test
