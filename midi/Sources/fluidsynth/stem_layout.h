#pragma once
// How the synthesizer's output is split into stems: one stereo pair per
// stem, each voice track (port P, channel C) in one of them, the show's own
// sound effects in the pair of their output path's stem or the effects stem.
//
// FluidSynth sends a MIDI channel's voices to its audio group "channel mod
// groups", and offers no call to choose another. So with N stems each track
// gets a synthesizer channel of its own that is its stem's number modulo N:
// a stem's tracks take the channels s, s + N, s + 2N, ... in the order of the
// show's track ids. FluidSynth has at most 256 channels; a track beyond its
// stem's share (256 / N) takes a free channel of another stem, said once.
// Without a layout each port's channel C is channel 16 P + C, one pair for all.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/Sources/changelog/stems.h"
#include "zarn_midi_export.h"

namespace midi_platform {

// FluidSynth's own limit on synthesizer channels.
inline constexpr unsigned kMostSynthChannels = 256;
// The pair that reverb and chorus come back on, after the stems' pairs.
using CL::kEffectsReturnName;

struct ZARN_MIDI_API StemLayout {
    // One stereo pair each, in this order.
    std::vector<std::string> names;
    // Track id (port << 4 | channel) -> stem index.
    std::map<std::uint16_t, unsigned> trackStems;
    // The stem of the show's own effects without an output path, and of a
    // track id not listed.
    unsigned effectsStem = 0;
    // Output-path id -> stem index, for effects with a path.
    std::map<std::string, unsigned> pathStems;

    std::size_t Count() const { return names.size(); }
    // The pair an effect on that output path sounds in.
    unsigned StemOfPath(const std::string& pathId) const;

    bool operator==(const StemLayout&) const = default;
};

// Synthesizer channels for a layout over `ports` ports: channel of
// (port, channel), how many the synthesizer needs, and which are drum kits.
class ZARN_MIDI_API StemChannels {
public:
    // No layout (or one of no stem): 16 P + C, one pair.
    StemChannels(const StemLayout* layout, unsigned ports);
    int SynthChannel(unsigned port, unsigned channel) const;
    unsigned SynthChannels() const { return synthChannels_; }
    unsigned Groups() const { return groups_; }
    bool IsDrumKit(int synthChannel) const;
    // Tracks that could not get a channel of their own stem, in words; empty
    // when every track has one.
    const std::string& Overflow() const { return overflow_; }

private:
    unsigned ports_;
    unsigned groups_ = 1;
    unsigned synthChannels_ = 0;
    // Per port * 16 + channel; -1: none.
    std::vector<int> channels_;
    std::vector<bool> drums_;
    std::string overflow_;
};

// The layout the sinks opened from now on split their output by when they
// render stems (a stems render, JACK). Process-wide, as one show is open at
// a time; null: none set.
ZARN_MIDI_API void SetStemLayout(std::shared_ptr<const StemLayout> layout);
ZARN_MIDI_API std::shared_ptr<const StemLayout> CurrentStemLayout();

}  // namespace midi_platform
