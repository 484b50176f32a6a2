#include "packaging/Sources/normalise/voice_tracks.h"

#include <algorithm>

#include "packaging/Sources/normalise/gm_program_names.h"
#include "packaging/Sources/normalise/name_text.h"
#include "packaging/Sources/normalise/system_exclusive.h"

namespace zarn::packaging {
namespace {

constexpr size_t kMaxNameBytes = 60;

std::string FallbackName(const VoiceChannel& voice) {
    if (voice.channel == kPercussionChannel) return "Percussion";
    if (voice.program >= 0) return GeneralMidiProgramName(static_cast<uint8_t>(voice.program));
    return "Channel " + std::to_string(voice.channel + 1);
}

// "Honky-tonk Piano (ch 2)", within the name's byte budget.
std::string WithChannel(const std::string& name, uint8_t channel) {
    const std::string suffix = " (ch " + std::to_string(channel + 1) + ")";
    return TrimBlanks(CutUtf8(name, kMaxNameBytes - suffix.size())) + suffix;
}

}  // namespace

std::vector<VoiceChannel> CollectVoices(const SmfData& file, const std::vector<std::string>& names,
                                        const std::vector<bool>& skip) {
    std::vector<VoiceChannel> channels(16);
    std::vector<std::vector<size_t>> players(16);  // tracks playing notes, per channel
    for (size_t t = 0; t < file.tracks.size(); ++t) {
        if (skip[t]) continue;
        for (const SmfEvent& event : file.tracks[t].events) {
            // A message that changes the synthesizer's sound changes every channel's.
            if (event.IsSysex() && ReadSystemExclusive(event).effect != SysexEffect::None) {
                for (VoiceChannel& voice : channels) voice.events.push_back(&event);
                continue;
            }
            if (!event.IsChannel()) continue;
            VoiceChannel& voice = channels[event.Channel()];
            voice.events.push_back(&event);
            if (event.IsNoteOn()) {
                ++voice.noteCount;
                auto& list = players[event.Channel()];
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
    for (uint8_t c = 0; c < 16; ++c) {
        VoiceChannel& voice = channels[c];
        if (voice.noteCount == 0) continue;
        voice.channel = c;
        // Tracks were walked in file order: a stable sort by tick keeps it within a tick.
        std::stable_sort(voice.events.begin(), voice.events.end(),
                         [](const SmfEvent* a, const SmfEvent* b) { return a->tick < b->tick; });
        for (const SmfEvent* event : voice.events) {
            if (event->Kind() == 0xC0) {
                voice.program = event->data1;
                break;
            }
        }
        std::vector<std::string> parts;
        for (size_t t : players[c]) {
            std::string name = CleanName(names[t], kMaxNameBytes);
            if (!name.empty() && channelsOfTrack[t] > 1) name = WithChannel(name, c);
            if (!name.empty() && std::find(parts.begin(), parts.end(), name) == parts.end()) parts.push_back(name);
        }
        std::string joined;
        for (const std::string& part : parts) joined += (joined.empty() ? "" : " / ") + part;
        voice.name = CleanName(joined, kMaxNameBytes);
        voice.named = !voice.name.empty();
        if (!voice.named) voice.name = FallbackName(voice);
        voice.sources = players[c];
        voices.push_back(std::move(voice));
    }
    return voices;
}

}  // namespace zarn::packaging
