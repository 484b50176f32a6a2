/*
 * Gathers the events of all tracks into one voice per port and channel, then names and returns the
 * voices that have notes. The first pass hands out the events and notes which tracks play on each
 * key; the count of channels per track must be complete before any name is made, since it decides
 * whether a name carries its channel. The voices hold pointers into `file`, which must outlive
 * them.
 */
#include "packaging/Sources/normalise/voice_tracks.h"

#include <algorithm>

#include "core/Sources/showdata/voice_track.h"

#include "packaging/Sources/normalise/gm_program_names.h"
#include "packaging/Sources/normalise/name_text.h"
#include "packaging/Sources/normalise/system_exclusive.h"

namespace zarn::packaging {
namespace {

constexpr size_t kMaxNameBytes = 60;

// Percussion comes before the program, so channel 10 is never named after a melodic instrument.
std::string FallbackName(const VoiceChannel& voice) {
    if (voice.channel == kPercussionChannel) return "Percussion";
    if (voice.program >= 0) return GeneralMidiProgramName(static_cast<uint8_t>(voice.program));
    const std::string channel = "Channel " + std::to_string(voice.channel + 1);
    return voice.port == 0 ? channel : "Port " + std::to_string(voice.port + 1) + " " + channel;
}

// "Honky-tonk Piano (ch 2)", within the name's byte budget.
std::string WithChannel(const std::string& name, uint8_t channel) {
    const std::string suffix = " (ch " + std::to_string(channel + 1) + ")";
    // The name is cut before the suffix is added, so the channel survives: " (ch 10)" takes 8
    // bytes and leaves 52 for the name.
    return TrimBlanks(CutUtf8(name, kMaxNameBytes - suffix.size())) + suffix;
}

}  // namespace

std::vector<VoiceChannel> CollectVoices(const SmfData& file, const std::vector<VoiceSource>& sources) {
    // One entry per port and channel, as a track id keys them.
    constexpr size_t kKeys = 16 * zarn_midi::kShowOutputPorts;
    std::vector<VoiceChannel> channels(kKeys);
    std::vector<std::vector<size_t>> players(kKeys);  // tracks playing notes, per key
    for (size_t t = 0; t < file.tracks.size(); ++t) {
        // Skipping the track leaves out its system exclusive messages too.
        if (sources[t].skip) continue;
        // Port 1 with channel 9 gives the key 1 << 4 | 9 = 25, taken apart again below. A port at
        // or above kShowOutputPorts would index past the arrays.
        const size_t portKeys = size_t{sources[t].port} << 4;
        for (const SmfEvent& event : file.tracks[t].events) {
            // A message that changes the synthesizer's sound changes every
            // channel of the port it is sent to.
            if (event.IsSysex() && ReadSystemExclusive(event).effect != SysexEffect::None) {
                for (size_t channel = 0; channel < 16; ++channel) channels[portKeys | channel].events.push_back(&event);
                continue;
            }
            if (!event.IsChannel()) continue;
            const size_t key = portKeys | event.Channel();
            VoiceChannel& voice = channels[key];
            voice.events.push_back(&event);
            if (event.IsNoteOn()) {
                ++voice.noteCount;
                auto& list = players[key];
                // Tracks are visited in order, so comparing with the last entry is enough to list
                // each track once.
                if (list.empty() || list.back() != t) list.push_back(t);
            }
        }
    }
    // A track playing on several channels is split: each part names its channel.
    std::vector<size_t> channelsOfTrack(file.tracks.size(), 0);
    for (const auto& list : players) {
        for (size_t t : list) ++channelsOfTrack[t];
    }
    std::vector<VoiceChannel> voices;
    for (size_t key = 0; key < kKeys; ++key) {
        VoiceChannel& voice = channels[key];
        // A channel may hold controllers or system exclusive messages and still play no note; it
        // makes no voice.
        if (voice.noteCount == 0) continue;
        voice.port = static_cast<uint8_t>(key >> 4);
        voice.channel = static_cast<uint8_t>(key & 0x0F);
        // Tracks were walked in file order: a stable sort by tick keeps it within a tick.
        std::stable_sort(voice.events.begin(), voice.events.end(),
                         [](const SmfEvent* a, const SmfEvent* b) { return a->tick < b->tick; });
        // Needs the sorted events: the earliest program change by tick counts, whichever track it
        // comes from.
        for (const SmfEvent* event : voice.events) {
            if (event->Kind() == 0xC0) {
                voice.program = event->data1;
                break;
            }
        }
        std::vector<std::string> parts;
        for (size_t t : players[key]) {
            std::string name = CleanName(sources[t].name, kMaxNameBytes);
            if (!name.empty() && channelsOfTrack[t] > 1) name = WithChannel(name, voice.channel);
            // Tracks of the same name on one channel give that name once.
            if (!name.empty() && std::find(parts.begin(), parts.end(), name) == parts.end()) parts.push_back(name);
        }
        std::string joined;
        for (const std::string& part : parts) joined += (joined.empty() ? "" : " / ") + part;
        // The joined parts can exceed the limit again, so the whole is cut once more.
        voice.name = CleanName(joined, kMaxNameBytes);
        voice.named = !voice.name.empty();
        if (!voice.named) voice.name = FallbackName(voice);
        for (size_t t : players[key]) {
            // The first group found in file order stays; later ones are passed over.
            if (voice.group.empty()) voice.group = sources[t].group;
        }
        voice.sources = players[key];
        voices.push_back(std::move(voice));
    }
    return voices;
}

}  // namespace zarn::packaging
