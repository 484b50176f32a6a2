/*
 * Turns plain song definitions into the timeline and voice objects that a show holds. BuildSong
 * makes the conductor data and the tracks separately from one SongDef, and BuildShow adds the
 * songs in the order given. Inside the timeline the order matters: meters go in first, since the
 * bars and beats are laid from them.
 */
#include "tests/support/shows/show_builder.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "core/Sources/timeline/timeline.h"

namespace zarn::test {
namespace {

template <class Value>
std::map<uint32_t, Value> OrDefault(const std::map<uint32_t, Value>& given, const Value& fallback) {
    // The fallback stands in only for an empty map; a map that starts at a later tick gets no
    // entry at tick 0.
    return given.empty() ? std::map<uint32_t, Value>{{0, fallback}} : given;
}

const TL::Meter& MeterAt(const TL::TimelineSequence<TL::Meter>& meters, uint32_t tick) {
    // Needs at least one meter, and the meters in tick order, as the std::map they come from gives
    // them. The first also covers any ticks before its own.
    const TL::Meter* inForce = &meters.front();
    for (const TL::Meter& meter : meters) {
        if (meter.abs_time() > tick) break;
        inForce = &meter;
    }
    return *inForce;
}

void LayBarsBeats(TL::Timeline& timeline, const SongDef& def) {
    uint32_t tick = 0;
    for (size_t bar = 0; tick < def.length; ++bar) {
        const TL::Meter& meter = MeterAt(timeline.GetMeters(), tick);
        const uint32_t step = meter.ticks_per_beat(def.ppqn);
        // With a step of 0 the tick would not advance and the loops would not end; the minimum of
        // one click below keeps the outer loop moving in the same way.
        if (step == 0) throw std::invalid_argument("show builder: a meter whose click has no ticks");
        const long clicks = std::max(1L, std::lround(meter.beats_per_measure()));
        const std::string name = bar < def.barNames.size() ? def.barNames[bar] : std::to_string(bar);
        // The last bar may be cut short: with a step of 480, four clicks and a length of 3000, bar
        // 1 holds only 1920, 2400 and 2880.
        for (long beat = 1; beat <= clicks && tick < def.length; ++beat, tick += step) {
            timeline.GetBarsBeats().push_back(TL::BarsBeats(tick, name, static_cast<uint32_t>(beat)));
        }
    }
}

std::shared_ptr<TL::Timeline> BuildTimeline(const SongDef& def) {
    auto timeline = std::make_shared<TL::Timeline>();
    for (const auto& [tick, m] : OrDefault(def.meters, MeterDef{})) {
        timeline->GetMeters().push_back(
            TL::Meter(tick, m.numerator, m.denominator, m.clocksPerClick, m.notated32PerQuarter));
    }
    for (const auto& [tick, micros] : OrDefault(def.tempos, uint32_t{500000})) {
        timeline->GetTempos().push_back(TL::Tempo(tick, micros));
    }
    for (const auto& [tick, key] : OrDefault(def.keys, KeyDef{})) {
        timeline->GetKeys().push_back(TL::Key(tick, key.sharps, key.mode));
    }
    for (const auto& [tick, page] : OrDefault(def.pages, uint32_t{1})) {
        timeline->GetPageNums().push_back(TL::PageNum(tick, page));
    }
    LayBarsBeats(*timeline, def);
    const uint32_t start = timeline->GetSongStartTickIndex(def.ppqn);
    timeline->SetMidiStartTicks(start);
    timeline->SetAudioStartTicks(start);
    timeline->SetMidiEndTicks(def.length);
    timeline->SetAudioEndTicks(def.length);
    return timeline;
}

std::shared_ptr<zarn_midi::VoiceData> BuildVoiceData(const std::vector<TrackDef>& defs) {
    auto voices = std::make_shared<zarn_midi::VoiceData>();
    std::vector<std::string> groupNames;
    std::map<std::string, zarn_midi::Groups::TrackIds> groupTracks;
    for (const TrackDef& def : defs) {
        auto track = std::make_shared<zarn_midi::VoiceTrack>(def.id, def.name);
        track->SetRange(def.range);
        track->SetPrimaryLabel(def.primaryLabel);
        track->SetSubLabel(def.subLabel);
        track->SetHifiOnly(def.hifiOnly);
        track->GetEvents() = def.events;
        // The constructor already took this id; it is set again once the events are in, so that
        // they get the track's own channel.
        track->SetTrackId(def.id);
        if (!def.group.empty()) {
            // groupNames keeps the order of first appearance, which the sorted map would lose:
            // tracks in "Reeds", "Brass", "Reeds" get ids 1, 2, 1.
            if (!groupTracks.contains(def.group)) groupNames.push_back(def.group);
            groupTracks[def.group].insert(def.id);
            const auto position = std::find(groupNames.begin(), groupNames.end(), def.group) - groupNames.begin();
            track->SetGroupId(static_cast<uint8_t>(position + 1));
        }
        voices->AddTrack(track);
    }
    // Waits until all tracks are through, as only then is each group's set of track ids complete.
    for (size_t i = 0; i < groupNames.size(); ++i) {
        voices->GetGroups().SetGroup(static_cast<uint8_t>(i + 1), groupNames[i], groupTracks[groupNames[i]]);
    }
    return voices;
}

}  // namespace

std::shared_ptr<zarn_midi::SongData> BuildSong(const SongDef& def) {
    auto song = std::make_shared<zarn_midi::SongData>(def.number, def.name, def.ppqn, def.length);
    song->SetTimeline(BuildTimeline(def));
    song->SetVoiceData(BuildVoiceData(def.tracks));
    return song;
}

zarn_midi::ShowData BuildShow(const std::string& name, const std::vector<SongDef>& songs) {
    zarn_midi::ShowData show(name);
    for (const SongDef& def : songs) show.AddSongData(BuildSong(def));
    return show;
}

}  // namespace zarn::test
