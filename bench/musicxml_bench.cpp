// The packager's MusicXML reader. Goals: a 40-part score of 200 bars read and
// packaged (read, laid out, normalised, imported, written, read back) in
// under 1 s on one core; a 10 MB compressed score (.mxl) read and made a
// song in under 2 s.
#include <archive.h>
#include <archive_entry.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "packaging/Sources/musicxml/musicxml_song.h"
#include "packaging/Sources/normalise/normalised_song.h"
#include "packaging/Sources/show/show_packager.h"
#include "tests/support/temp_dir.h"

namespace {

// Shared by the two forty-part benchmarks and the .mxl one, which keeps the part count and works
// out its own number of bars.
constexpr int kParts = 40;
constexpr int kBars = 200;
constexpr const char* kSteps = "CDEFGAB";

// A bar of eighth notes as a notation program exports it, with its layout
// attributes, stems and beams; every eighth bar a dynamic and a rehearsal
// mark, every fourth a chord.
void AppendBar(std::string& xml, int part, int bar, uint32_t& seed) {
    // The width varies with the incoming seed: the very first bar, with seed 7, gets 180 + 7 =
    // "187.37". MusicXML numbers bars from 1 here, while the code counts from 0.
    xml += "<measure number=\"" + std::to_string(bar + 1) + "\" width=\"" + std::to_string(180 + seed % 90) + ".37\">";
    // Two divisions to a quarter make a duration of 1 an eighth, so the eight notes below fill 4/4
    // exactly. Key, metre and clef then hold for the rest of the part.
    if (bar == 0) {
        xml += "<attributes><divisions>2</divisions><key><fifths>-2</fifths></key><time><beats>4</beats>"
               "<beat-type>4</beat-type></time><clef><sign>G</sign><line>2</line></clef></attributes>";
        if (part == 0) xml += "<direction placement=\"above\"><direction-type><metronome><beat-unit>quarter</beat-unit>"
                              "<per-minute>112</per-minute></metronome></direction-type><sound tempo=\"112\"/></direction>";
    }
    if (bar % 8 == 0) {
        xml += "<direction placement=\"below\"><direction-type><dynamics><mf/></dynamics></direction-type>"
               "<sound dynamics=\"88.89\"/></direction>";
        if (part == 0) xml += "<direction><direction-type><rehearsal>" + std::to_string(bar / 8) + "</rehearsal></direction-type></direction>";
    }
    for (int n = 0; n < 8; ++n) {
        // A linear congruential step; the unsigned product wraps modulo 2^32 by definition. As the
        // caller's seed is updated, the sequence runs on through all bars and parts, and every run
        // gets the same score.
        seed = seed * 1103515245u + 12345u;
        // Taken from the upper bits because the lowest ones repeat after a few steps; bit 0, which
        // picks the stem below, simply alternates.
        const int step = static_cast<int>((seed >> 16) % 7);
        const int octave = 3 + static_cast<int>((seed >> 20) % 3);
        // Captures the seed by reference without advancing it, so a chord note gets the same
        // position, octave and stem as the note it joins.
        const auto note = [&](bool chord, int s) {
            // Layout positions as a notation program writes them, as varied as its own.
            xml.append("<note default-x=\"").append(std::to_string(12 + n * 21 + seed % 7)).append(".");
            xml.append(std::to_string((seed >> 3) % 100)).append("\" default-y=\"-").append(std::to_string((seed >> 9) % 40));
            xml.append(".").append(std::to_string((seed >> 5) % 100)).append("\">").append(chord ? "<chord/>" : "").append("<pitch><step>").append(1, kSteps[s]);
            xml.append("</step><octave>").append(std::to_string(octave));
            xml.append("</octave></pitch><duration>1</duration><voice>1</voice><type>eighth</type><stem>");
            // Even notes open a beam and odd ones close it, giving four closed pairs in a bar.
            xml.append(seed % 2 ? "up" : "down").append("</stem><beam number=\"1\">").append(n % 2 ? "end" : "begin");
            xml.append("</beam></note>");
        };
        note(false, step);
        // A chord note starts with the note before it and takes no further time, so the bar's
        // length is unchanged. The step wraps without changing the octave: C (0) gets E (2), but A
        // (5) gets C (0), which lies below it.
        if (bar % 4 == 0) note(true, (step + 2) % 7);
    }
    xml += "</measure>";
}

std::string Score(int parts, int bars) {
    std::string xml =
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\"?>\n<!DOCTYPE score-partwise PUBLIC "
        "\"-//Recordare//DTD MusicXML 3.1 Partwise//EN\" \"http://www.musicxml.org/dtds/partwise.dtd\">\n"
        "<score-partwise version=\"3.1\"><work><work-title>Orchestra</work-title></work><part-list>";
    for (int p = 0; p < parts; ++p) {
        std::string id = "P";
        id += std::to_string(p + 1);
        // Channels skip 10, General MIDI's percussion channel, leaving 15 to a port: p = 8 gets
        // channel 9, p = 9 gets 11, p = 14 gets 16, and p = 15 starts again at channel 1 on port
        // 2. Forty parts thus need three ports.
        xml += "<score-part id=\"" + id + "\"><part-name>Part " + std::to_string(p + 1) + "</part-name><score-instrument id=\"" +
               id + "-I1\"><instrument-name>Violin</instrument-name></score-instrument><midi-device id=\"" + id +
               "-I1\" port=\"" + std::to_string(p / 15 + 1) + "\"/><midi-instrument id=\"" + id + "-I1\"><midi-channel>" +
               std::to_string(p % 15 + 1 + (p % 15 >= 9 ? 1 : 0)) + "</midi-channel><midi-program>" +
               std::to_string(41 + p % 8) + "</midi-program><volume>78.7</volume><pan>0</pan></midi-instrument></score-part>";
    }
    xml += "</part-list>";
    uint32_t seed = 7;
    for (int p = 0; p < parts; ++p) {
        // The id must match the one declared in the part list, since that is how a part finds its
        // name and instrument.
        xml += "<part id=\"P" + std::to_string(p + 1) + "\">";
        for (int b = 0; b < bars; ++b) AppendBar(xml, p, b, seed);
        xml += "</part>";
    }
    return xml + "</score-partwise>";
}

// Builds a compressed MusicXML file in memory: META-INF/container.xml names the root file, so its
// full-path and the second entry's name must stay the same.
std::vector<uint8_t> Zip(const std::string& score) {
    const std::string container =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><container><rootfiles><rootfile full-path=\"score.xml\"/>"
        "</rootfiles></container>";
    // libarchive writes into this fixed block and can't enlarge it, so the score has to compress
    // to less than half its size plus 1 MiB.
    std::vector<char> buffer(score.size() / 2 + (1 << 20));
    size_t used = 0;
    archive* writer = archive_write_new();
    archive_write_set_format_zip(writer);
    archive_write_open_memory(writer, buffer.data(), buffer.size(), &used);
    // The pairs hold pointers so that a large score isn't copied into the list.
    for (const auto& [name, data] : {std::pair<std::string, const std::string*>{"META-INF/container.xml", &container},
                                     std::pair<std::string, const std::string*>{"score.xml", &score}}) {
        archive_entry* entry = archive_entry_new();
        archive_entry_set_pathname(entry, name.c_str());
        // The size belongs to the entry's header, so it is set before the header is written, and
        // the data follows.
        archive_entry_set_size(entry, static_cast<la_int64_t>(data->size()));
        archive_entry_set_filetype(entry, AE_IFREG);
        archive_entry_set_perm(entry, 0644);
        archive_write_header(writer, entry);
        archive_write_data(writer, data->data(), data->size());
        archive_entry_free(entry);
    }
    // Closing writes the zip's central directory, so the used count is complete only after this.
    archive_write_close(writer);
    archive_write_free(writer);
    return std::vector<uint8_t>(buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(used));
}

// The goal: read and packaged, the whole show written and read back, under 1 s.
void BM_PackageFortyPartScore(benchmark::State& state) {
    zarn::test::TempDir folder;
    const std::string path = (folder.path() / "orchestra.musicxml").string();
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before it is packaged.
    std::ofstream(path) << Score(kParts, kBars);
    zarn::packaging::ShowRequest request;
    request.showName = "Orchestra";
    request.songs.push_back({path, "", std::nullopt});
    request.target = (folder.path() / "Orchestra").string();
    // Each iteration packages to the same target, so later ones find the previous show there.
    request.replace = true;
    for (auto _ : state) {
        const zarn::packaging::ShowResult result = zarn::packaging::PackageShow(request);
        if (!result.ok()) {
            state.SkipWithError(result.refusals.front().c_str());
            break;
        }
    }
    state.counters["parts"] = kParts;
    state.counters["bars"] = kBars;
    // The size of the uncompressed score, not of the finished show.
    state.counters["score_MB"] = static_cast<double>(std::filesystem::file_size(path)) / (1 << 20);
}
// Wall time, so waiting for the disk counts towards the goal.
BENCHMARK(BM_PackageFortyPartScore)->Unit(benchmark::kMillisecond)->UseRealTime();

// The reader's share of the above: the score read and laid out as a MIDI file.
void BM_ReadFortyPartScore(benchmark::State& state) {
    const std::string score = Score(kParts, kBars);
    // Copied before the loop so that only the conversion is timed.
    const std::vector<uint8_t> bytes(score.begin(), score.end());
    for (auto _ : state) benchmark::DoNotOptimize(zarn::packaging::ConvertMusicXml(bytes));
}
BENCHMARK(BM_ReadFortyPartScore)->Unit(benchmark::kMillisecond)->UseRealTime();

// The goal: a 10 MB compressed score read, laid out and normalised under 2 s.
void BM_ReadTenMegabyteMxl(benchmark::State& state) {
    // As many bars as make the zip 10 MB, from the size of a shorter one.
    const size_t probeBars = 400;
    // One bar here means that bar in all forty parts. With 400 of them, the fixed cost of the part
    // list hardly affects the average; a 2,000,000-byte probe would give 5,000 bytes a bar and so
    // 2,097 bars.
    const double bytesPerBar = static_cast<double>(Zip(Score(kParts, static_cast<int>(probeBars))).size()) / probeBars;
    const auto bars = static_cast<int>(10.0 * (1 << 20) / bytesPerBar);
    const std::vector<uint8_t> mxl = Zip(Score(kParts, bars));
    for (auto _ : state) {
        // A refused score arrives as an exception; it is reported as this benchmark's error and
        // the loop ends.
        try {
            const zarn::packaging::MusicXmlSong song = zarn::packaging::ConvertMusicXml(mxl);
            benchmark::DoNotOptimize(zarn::packaging::NormaliseMidiFile(song.smf));
        } catch (const std::exception& refused) {
            state.SkipWithError(refused.what());
            break;
        }
    }
    // The size actually reached, as the bar count is an estimate rounded down.
    state.counters["mxl_MB"] = static_cast<double>(mxl.size()) / (1 << 20);
    state.counters["bars"] = bars;
}
// A fixed count spares the library's trial runs, each of which would build and zip the large score
// again.
BENCHMARK(BM_ReadTenMegabyteMxl)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);

}  // namespace

BENCHMARK_MAIN();
