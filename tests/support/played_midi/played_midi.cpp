#include "tests/support/played_midi/played_midi.h"

#include <fstream>
#include <iterator>
#include <stdexcept>

#include "packaging/Sources/smf/lenient_smf_reader.h"

namespace zarn::test {

namespace {

constexpr std::uint8_t kTempoMeta = 0x51;
constexpr std::uint8_t kMarkerMeta = 0x06;
constexpr std::uint8_t kPortMeta = 0x21;
constexpr char kSongPrefix[] = "Song ";
constexpr char kBarSeparator[] = ", bar ";

PlayedBar ParseBar(std::uint64_t microseconds, const std::string& text) {
    const std::size_t separator = text.find(kBarSeparator);
    if (text.rfind(kSongPrefix, 0) != 0 || separator == std::string::npos) {
        throw std::runtime_error("a marker that names no bar: \"" + text + "\"");
    }
    const std::size_t song = sizeof(kSongPrefix) - 1;
    return {microseconds, text.substr(song, separator - song), text.substr(separator + sizeof(kBarSeparator) - 1)};
}

}  // namespace

PlayedMidi ReadPlayedMidi(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) throw std::runtime_error("cannot open " + file.string());
    const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
    const packaging::SmfData smf = packaging::ReadSmfLeniently(bytes);
    if (smf.tracks.empty() || smf.division == 0) throw std::runtime_error(file.string() + " holds no tracks");

    PlayedMidi played;
    played.format = smf.format;
    played.division = smf.division;
    for (const packaging::SmfEvent& event : smf.tracks.front().events) {
        if (event.IsMeta() && event.data1 == kTempoMeta && event.text.size() == 3) {
            const auto byte = [&](int i) { return static_cast<std::uint32_t>(static_cast<std::uint8_t>(event.text[i])); };
            played.tempos.push_back(byte(0) << 16 | byte(1) << 8 | byte(2));
        }
    }
    // One tempo is what the sink writes; times are ticks at it.
    if (played.tempos.size() != 1) throw std::runtime_error(file.string() + " has no single tempo");
    const auto microseconds = [&](std::uint64_t tick) { return tick * played.tempos.front() / played.division; };
    for (const packaging::SmfEvent& event : smf.tracks.front().events) {
        if (event.IsMeta() && event.data1 == kMarkerMeta) played.bars.push_back(ParseBar(microseconds(event.tick), event.text));
    }
    for (std::size_t t = 1; t < smf.tracks.size(); ++t) {
        int port = -1;
        std::vector<PlayedMessage> messages;
        for (const packaging::SmfEvent& event : smf.tracks[t].events) {
            if (event.IsMeta() && event.data1 == kPortMeta && event.text.size() == 1) {
                port = static_cast<std::uint8_t>(event.text[0]);
            } else if (event.IsChannel()) {
                messages.push_back({microseconds(event.tick), event.status, event.data1, event.data2});
            }
        }
        if (port < 0) throw std::runtime_error(file.string() + ": track " + std::to_string(t) + " has no port event");
        played.trackPorts.push_back(port);
        played.ports[port] = std::move(messages);
    }
    return played;
}

std::vector<std::string> BarsOfSong(const PlayedMidi& played, const std::string& song) {
    std::vector<std::string> bars;
    for (const PlayedBar& bar : played.bars) {
        if (bar.song == song) bars.push_back(bar.bar);
    }
    return bars;
}

std::vector<PlayedMessage> NoteOns(const std::vector<PlayedMessage>& messages) {
    std::vector<PlayedMessage> notes;
    for (const PlayedMessage& message : messages) {
        if ((message.status & 0xF0) == 0x90 && message.data2 > 0) notes.push_back(message);
    }
    return notes;
}

}  // namespace zarn::test
