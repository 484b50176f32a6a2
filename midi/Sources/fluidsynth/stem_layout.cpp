/*
 * Spreads the ports' channels over synthesizer channels so that, while a stem has channels left,
 * the channel number modulo the stem count gives the stem. The StemChannels constructor builds the
 * whole map, which SynthChannel and IsDrumKit then only read. Separately, one layout for the whole
 * process is kept behind a mutex and handed out as a shared pointer, so a reader's copy outlives a
 * replacement.
 */
#include "midi/Sources/fluidsynth/stem_layout.h"

#include <algorithm>
#include <mutex>

#include "core/Sources/showdata/percussion_channel.h"

namespace midi_platform {

namespace {

constexpr unsigned kStemPortChannels = 16;

// A function-local static is made on first use, so static initializers elsewhere may call in too.
std::mutex& LayoutMutex() {
    static std::mutex mutex;
    return mutex;
}

std::shared_ptr<const StemLayout>& Layout() {
    static std::shared_ptr<const StemLayout> layout;
    return layout;
}

}  // namespace

unsigned StemLayout::StemOfPath(const std::string& pathId) const {
    const auto found = pathStems.find(pathId);
    return found != pathStems.end() ? found->second : effectsStem;
}

StemChannels::StemChannels(const StemLayout* layout, unsigned ports)
    : ports_(std::max(1U, ports)), channels_(std::size_t{ports_} * kStemPortChannels, -1) {
    const auto drum = [](unsigned index) { return index % kStemPortChannels == zarn_midi::kPercussionChannel; };
    // With nothing to separate, each channel maps to itself: port 1's channel 10, index 25, stays
    // 25.
    if (layout == nullptr || layout->Count() <= 1) {
        synthChannels_ = ports_ * kStemPortChannels;
        drums_.resize(synthChannels_);
        for (unsigned i = 0; i < synthChannels_; ++i) {
            channels_[i] = static_cast<int>(i);
            drums_[i] = drum(i);
        }
        return;
    }
    groups_ = static_cast<unsigned>(layout->Count());
    drums_.assign(kMostSynthChannels, false);
    std::vector<bool> taken(kMostSynthChannels, false);
    std::vector<unsigned> nextSlot(groups_, 0);
    const auto place = [&](unsigned index, unsigned stem) {
        // Stems interleave: with 3 groups, stem 1 takes channels 1, 4, 7 and so on.
        unsigned channel = nextSlot[stem] * groups_ + stem;
        if (channel >= kMostSynthChannels) {
            // Its stem's share is used up: any free channel, in another group.
            const auto free = std::find(taken.begin(), taken.end(), false);
            if (free == taken.end()) return false;
            channel = static_cast<unsigned>(free - taken.begin());
        } else {
            ++nextSlot[stem];
        }
        taken[channel] = true;
        channels_[index] = static_cast<int>(channel);
        drums_[channel] = drum(index);
        synthChannels_ = std::max(synthChannels_, channel + 1);
        return true;
    };
    // The listed tracks first, each in its stem; then every other channel of
    // the ports in the effects stem, so nothing the show sends goes unheard.
    for (const auto& [track, stem] : layout->trackStems) {
        const unsigned index = track;
        if (index >= channels_.size()) continue;
        const unsigned wanted = std::min(stem, groups_ - 1);
        // Worked out before place, which advances nextSlot; afterwards it would describe the
        // following slot instead.
        const bool ownStem = nextSlot[wanted] * groups_ + wanted < kMostSynthChannels;
        if (!place(index, wanted) || !ownStem) {
            // Ports count from 0 and channels from 1 here, so index 25 reads "port 1 channel 10".
            overflow_ += (overflow_.empty() ? "" : ", ") + std::string("port ") + std::to_string(index / 16) +
                         " channel " + std::to_string(index % 16 + 1);
        }
    }
    // A channel still at -1 was not placed above; if no synthesizer channel is free it keeps -1,
    // which SynthChannel passes on.
    for (unsigned index = 0; index < channels_.size(); ++index) {
        if (channels_[index] < 0) place(index, std::min(layout->effectsStem, groups_ - 1));
    }
    synthChannels_ = std::max(synthChannels_, groups_);
    // FluidSynth counts channels in sixteens.
    synthChannels_ = std::min(kMostSynthChannels, (synthChannels_ + kStemPortChannels - 1) / kStemPortChannels * kStemPortChannels);
}

// The channel must be 0 to 15, as a larger one would land in the next port; a port past the map
// gives -1.
int StemChannels::SynthChannel(unsigned port, unsigned channel) const {
    const std::size_t index = std::size_t{port} * kStemPortChannels + channel;
    return index < channels_.size() ? channels_[index] : -1;
}

bool StemChannels::IsDrumKit(int synthChannel) const {
    return synthChannel >= 0 && static_cast<std::size_t>(synthChannel) < drums_.size() && drums_[synthChannel];
}

void SetStemLayout(std::shared_ptr<const StemLayout> layout) {
    std::lock_guard lock(LayoutMutex());
    Layout() = std::move(layout);
}

std::shared_ptr<const StemLayout> CurrentStemLayout() {
    std::lock_guard lock(LayoutMutex());
    return Layout();
}

}  // namespace midi_platform
