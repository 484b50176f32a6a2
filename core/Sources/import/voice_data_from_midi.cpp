// Voice tracks and voice data from the tracks of a MIDI file.
#include <optional>
#include <string>

#include "core/Sources/import/allowed_ccs.h"
#include "core/Sources/import/cl_generation_properties.h"
#include "core/Sources/import/warnings.h"
#include "core/Sources/showdata/showdata_errors.h"
#include "core/Sources/showdata/voice_data.h"
#include "core/Sources/showdata/voice_track.h"
#include "core/Sources/std_midi/midi_file.h"
#include "kit/format.h"

namespace zarn_midi {
namespace {

constexpr uint8_t kControlChange = 0xB0;
constexpr uint8_t kTrackName = 0x03;
constexpr uint8_t kRangeLow = 28;
constexpr uint8_t kRangeHigh = 29;
constexpr uint8_t kAudioMark = 25;
constexpr uint8_t kSustain = 64;
constexpr uint8_t kNoRange = 255;

// The packet's messages in the reader's order, or as the file gives them.
template <typename Visit>
void ForEachMessage(const std_midi::MIDIPacket& packet, bool asRead, Visit&& visit) {
    if (asRead) {
        for (const std_midi::VoiceMessage& message : packet.voice_messages_as_read()) visit(message);
    } else {
        for (const std_midi::VoiceMessage& message : packet.voice_messages()) visit(message);
    }
}

bool IsController(const std_midi::VoiceMessage& message, uint8_t controller) {
    return message.GetCode() == kControlChange && message.GetData1() == controller;
}

// The first range controller at tick 0 counts; later ones are reported.
void TakeRange(uint8_t& field, uint8_t value, const std::string& trackName, const char* which) {
    // 255 doubles as "not set yet"; it cannot clash with a real value, since MIDI data bytes end
    // at 127.
    if (field == kNoRange) {
        field = value;
        return;
    }
    warnings << "Track " << trackName << " has multiple " << which << " CCs at time 0. "
             << "Using first value = " << unsigned{field} << std::endl;
}

void WriteAllowedControllers() {
    warnings << "\tThe following are allowed and the above is not in the list: ";
    bool first = true;
    for (uint8_t controller : allowed_ccs) {
        warnings << (first ? "" : ", ") << unsigned{controller};
        first = false;
    }
    warnings << "\n";
}

}  // namespace

VoiceTrack::VoiceTrack(const std_midi::MIDITrack& track) : VoiceTrack(track, CL::CLGenerationProperties()) {}

// The first packet supplies the name, the range and the events at tick 0; the packets after it
// supply the rest, with their controllers filtered. A track without any packet leaves through the
// std::out_of_range of at(0).
VoiceTrack::VoiceTrack(const std_midi::MIDITrack& track, const CL::CLGenerationProperties& properties)
    : rangeLow_(kNoRange), rangeHigh_(kNoRange) {
    const auto& packets = track.GetPackets();
    const std_midi::MIDIPacket& first = packets.at(0);
    if (first.delta_time() != 0) {
        throw MissingEvents(
            kit::format("Required initial events not found for track_id %u", unsigned{track.GetTrackId()}));
    }
    const auto nameMessage = first.meta_filter(kTrackName);
    if (!nameMessage) {
        throw NoTrackName(kit::format("Track name not found for track_id %u", unsigned{track.GetTrackId()}));
    }
    // Set before the messages are walked, because the range warnings quote it.
    name_ = nameMessage->message();

    const bool asRead = properties.keepTickOrder;
    ForEachMessage(first, asRead, [&](const std_midi::VoiceMessage& message) {
        if (IsController(message, kRangeLow)) {
            TakeRange(rangeLow_, message.GetData2(), name_, "range_low");
        } else if (IsController(message, kRangeHigh)) {
            TakeRange(rangeHigh_, message.GetData2(), name_, "range_high");
        } else {
            // Kept as it stands, controllers included: the allowed list and the sustain rule below
            // apply from the second packet on.
            events_.emplace_back(0, message);
        }
    });
    // A range of (0, 0) is turned into the same state as no range controllers at all. A single
    // zero is left alone, so (0, 60) stays a range.
    if (rangeLow_ == 0 && rangeHigh_ == 0) {
        warnings << "Track "
                 << "\"" << name_ << "\""
                 << " has range = (0, 0). "
                 << "Assuming that this track is non-transposing." << std::endl;
        rangeLow_ = rangeHigh_ = kNoRange;
    }

    // Lives outside the packet loop, so the list of allowed controllers is written at most once
    // per track.
    bool listedAllowed = false;
    uint32_t tick = 0;
    for (size_t i = 1; i < packets.size(); ++i) {
        // Packets hold distances, events hold absolute ticks: deltas of 96 and then 48 give ticks
        // 96 and 144. Packets without voice messages must still be added in, or everything after
        // them would come too early.
        tick += packets[i].delta_time();
        ForEachMessage(packets[i], asRead, [&](const std_midi::VoiceMessage& message) {
            if (message.GetCode() != kControlChange) {
                events_.emplace_back(tick, message);
                return;
            }
            const uint8_t controller = message.GetData1();
            // Tested before the filter, so this option also bypasses the sustain correction
            // further down.
            if (properties.keepAllControllers) {
                events_.emplace_back(tick, message);
                return;
            }
            if (!allowed_ccs.contains(controller)) {
                if (controller == kAudioMark) {
                    warnings << "CC 25 found at " << tick << ", not in PDF track." << std::endl;
                } else {
                    warnings << "disallowed cc " << unsigned{controller} << " found at " << tick << " in " << name_
                             << ". Ignoring." << std::endl;
                    if (!listedAllowed) WriteAllowedControllers();
                    listedAllowed = true;
                }
                return;
            }
            // Sustain is a plain switch here: only 0 and 127 pass. A value of 64 is stored as 0,
            // and the status byte is reused so that the event stays on its channel.
            if (controller == kSustain && message.GetData2() != 0 && message.GetData2() != 127) {
                warnings << "disallowed value for CC64: " << unsigned{message.GetData2()} << " found at " << tick
                         << " in " << name_ << ". Replacing with 0." << std::endl;
                events_.emplace_back(tick, std_midi::VoiceMessage(message.GetStatus(), controller, 0));
                return;
            }
            events_.emplace_back(tick, message);
        });
    }
}

namespace {

// The port and channel a track name assigns, read by the groups' own token
// rules (so a bad "@p" or "@ch" fails here with their message).
std::optional<uint16_t> AssignedChannelOfName(const std::string& name) {
    // The name is parsed on a throwaway group and track, so this lookup leaves no entry in the
    // real groups. The id 0 is only a filler, as the answer comes from the assigned channel.
    Groups scratch;
    auto probe = std::make_shared<VoiceTrack>(0, name);
    scratch.AddTrack(probe);
    if (!probe->HasAssignedChannel()) return std::nullopt;
    return probe->GetAssignedChannel();
}

}  // namespace

VoiceData::VoiceData(const std_midi::MIDIFile& file) : VoiceData(file, CL::CLGenerationProperties()) {}

// Each accepted track gets an id, joins the groups and is then stored under that id. An exception
// from any track ends the construction, so a file is taken whole or not at all.
VoiceData::VoiceData(const std_midi::MIDIFile& file, const CL::CLGenerationProperties& properties) {
    const auto& tracks = file.GetTracks();
    uint16_t position = 0;
    // Starts at 1: the file's first track never becomes a voice track.
    for (size_t i = 1; i < tracks.size(); ++i) {
        const std::string& name = tracks[i]->GetTrackName();
        // Skipped before the position is advanced, so such a track uses up no id.
        if (name == "PDF" || name == "pdf") continue;
        auto track = std::make_shared<VoiceTrack>(*tracks[i], properties);
        // The position advances even when the name then overrides the id. If the second of three
        // tracks names its own channel, the third still gets 2.
        uint16_t id = position++;
        if (properties.channelsFromTrackNames) {
            if (const auto assigned = AssignedChannelOfName(track->GetTrackName())) id = *assigned;
        }
        track->SetTrackId(id);
        groups_.AddTrack(track);
        // Two tracks on one id would play as one, and the file form keeps only one.
        if (tracks_.contains(id)) {
            // The low four bits of an id are the channel and the bits above them the port, both
            // counted from 0 but reported from 1. Id 18 (0x12) is reported as port 2 channel 3.
            throw DuplicateTrackID(kit::format("Track \"%s\" plays on port %u channel %u, as track \"%s\" does",
                                               track->GetTrackName().c_str(), static_cast<unsigned>(id >> 4U) + 1,
                                               static_cast<unsigned>(id & 0x0FU) + 1, tracks_.at(id)->GetTrackName().c_str()));
        }
        // Moved only here, because the group call and the error text above still need the pointer.
        tracks_.emplace(id, std::move(track));
    }
}

}  // namespace zarn_midi
