#include "tests/support/shows/show_builder.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "core/Sources/timeline/timeline.h"

namespace zarn::test {
namespace {

template <class Value>
std::map<uint32_t, Value> OrDefault(const std::map<uint32_t, Value>& given, const Value& fallback) {
    return given.empty() ? std::map<uint32_t, Value>{{0, fallback}} : given;
}

const TL::Meter& MeterAt(const TL::TimelineSequence<TL::Meter>& meters, uint32_t tick) {
    const TL::Meter* inForce = &meters.front();
    for (const TL::Meter& meter : meters) {
        if (meter.abs_time() > tick) break;
        inForce = &meter;
    }
    return *inForce;
}

void LayBarsBeats(TL::Timeline& timeline, const SongSpec& spec) {
    uint32_t tick = 0;
    for (size_t bar = 0; tick < spec.length; ++bar) {
        const TL::Meter& meter = MeterAt(timeline.GetMeters(), tick);
        const uint32_t step = meter.ticks_per_beat(spec.ppqn);
        if (step == 0) throw std::invalid_argument("show builder: a meter whose click has no ticks");
        const long clicks = std::max(1L, std::lround(meter.beats_per_measure()));
        const std::string name = bar < spec.barNames.size() ? spec.barNames[bar] : std::to_string(bar);
        for (long beat = 1; beat <= clicks && tick < spec.length; ++beat, tick += step) {
            timeline.GetBarsBeats().push_back(TL::BarsBeats(tick, name, static_cast<uint32_t>(beat)));
        }
    }
}

std::shared_ptr<TL::Timeline> BuildTimeline(const SongSpec& spec) {
    auto timeline = std::make_shared<TL::Timeline>();
    for (const auto& [tick, m] : OrDefault(spec.meters, MeterSpec{})) {
        timeline->GetMeters().push_back(
            TL::Meter(tick, m.numerator, m.denominator, m.clocksPerClick, m.notated32PerQuarter));
    }
    for (const auto& [tick, micros] : OrDefault(spec.tempos, uint32_t{500000})) {
        timeline->GetTempos().push_back(TL::Tempo(tick, micros));
    }
    for (const auto& [tick, key] : OrDefault(spec.keys, KeySpec{})) {
        timeline->GetKeys().push_back(TL::Key(tick, key.sharps, key.mode));
    }
    for (const auto& [tick, page] : OrDefault(spec.pages, uint32_t{1})) {
        timeline->GetPageNums().push_back(TL::PageNum(tick, page));
    }
    LayBarsBeats(*timeline, spec);
    const uint32_t start = timeline->GetSongStartTickIndex(spec.ppqn);
    timeline->SetMidiStartTicks(start);
    timeline->SetAudioStartTicks(start);
    timeline->SetMidiEndTicks(spec.length);
    timeline->SetAudioEndTicks(spec.length);
    return timeline;
}

std::shared_ptr<zarn_midi::VoiceData> BuildVoiceData(const std::vector<TrackSpec>& specs) {
    auto voices = std::make_shared<zarn_midi::VoiceData>();
    std::vector<std::string> groupNames;
    std::map<std::string, zarn_midi::Groups::TrackIds> groupTracks;
    for (const TrackSpec& spec : specs) {
        auto track = std::make_shared<zarn_midi::VoiceTrack>(spec.id, spec.name);
        track->SetRange(spec.range);
        track->SetPrimaryLabel(spec.primaryLabel);
        track->SetSubLabel(spec.subLabel);
        track->SetHifiOnly(spec.hifiOnly);
        track->GetEvents() = spec.events;
        track->SetTrackId(spec.id);
        if (!spec.group.empty()) {
            if (!groupTracks.contains(spec.group)) groupNames.push_back(spec.group);
            groupTracks[spec.group].insert(spec.id);
            const auto position = std::find(groupNames.begin(), groupNames.end(), spec.group) - groupNames.begin();
            track->SetGroupId(static_cast<uint8_t>(position + 1));
        }
        voices->AddTrack(track);
    }
    for (size_t i = 0; i < groupNames.size(); ++i) {
        voices->GetGroups().SetGroup(static_cast<uint8_t>(i + 1), groupNames[i], groupTracks[groupNames[i]]);
    }
    return voices;
}

}  // namespace

std::shared_ptr<zarn_midi::SongData> BuildSong(const SongSpec& spec) {
    auto song = std::make_shared<zarn_midi::SongData>(spec.number, spec.name, spec.ppqn, spec.length);
    song->SetTimeline(BuildTimeline(spec));
    song->SetVoiceData(BuildVoiceData(spec.tracks));
    return song;
}

zarn_midi::ShowData BuildShow(const std::string& name, const std::vector<SongSpec>& songs) {
    zarn_midi::ShowData show(name);
    for (const SongSpec& spec : songs) show.AddSongData(BuildSong(spec));
    return show;
}

}  // namespace zarn::test
