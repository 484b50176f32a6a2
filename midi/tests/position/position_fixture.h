#pragma once
// Songs for the position tracker, built in code. Song T: ppqn 480, one tempo
// of 500000 us per quarter, 4/4 with 24 clocks per click and 8 thirty-seconds
// per quarter, C major, a beat every 480 ticks from 0 to 7200 (bars 1-4,
// beats 1-4), MIDI end tick 7680, song "5" named "Overture". Each test adds
// its own edits.
#include <cstdint>
#include <string>

#include "core/Sources/changelog/song_log.h"
#include "core/Sources/timeline/timeline.h"
#include "midi/Sources/position/how_to_play.h"

namespace position_test {

constexpr unsigned kPpqn = 480;
constexpr uint32_t kEndTick = 7680;
// Seconds per MIDI clock at 500000 us per quarter note.
constexpr double kClockTime = 500000.0 / 24.0 / 1000000.0;

struct Song {
    CL::SongLog log{"5", "Overture", static_cast<uint16_t>(kPpqn), kEndTick};
    TL::Timeline timeline;
    unsigned ppqn = kPpqn;

    // Song T.
    Song() {
        timeline.SetMidiEndTicks(kEndTick);
        timeline.GetTempos().push_back(TL::Tempo(0, 500000));
        timeline.GetMeters().push_back(TL::Meter(0, 4, 4, 24, 8));
        timeline.GetKeys().push_back(TL::Key(0, 0, 0));
        for (uint32_t i = 0; i * 480 <= 7200; ++i) {
            timeline.GetBarsBeats().push_back(TL::BarsBeats(i * 480, static_cast<int>(i / 4 + 1), i % 4 + 1));
        }
    }

    // A song without any timeline entries, for the tests of broken data.
    static Song Empty() {
        Song song;
        song.timeline = TL::Timeline();
        song.timeline.SetMidiEndTicks(kEndTick);
        return song;
    }

    Song& Tempo(uint32_t tick, uint32_t microseconds) {
        timeline.GetTempos().push_back(TL::Tempo(tick, microseconds));
        return *this;
    }
    Song& Meter(uint32_t tick, uint8_t numerator, uint8_t denominator, uint8_t clocks, uint8_t per32) {
        timeline.GetMeters().push_back(TL::Meter(tick, numerator, denominator, clocks, per32));
        return *this;
    }
    Song& Page(uint32_t tick, uint32_t page) {
        timeline.GetPageNums().push_back(TL::PageNum(tick, page));
        return *this;
    }
    Song& Click(uint32_t start, uint32_t end, int value) {
        log.GetClicks().push_back(CL::Click(start, end, "", value));
        return *this;
    }
    Song& TempoScale(uint32_t start, uint32_t end, double factor) {
        log.GetTempoScales().push_back(CL::TempoScale(start, end, "", factor));
        return *this;
    }
    Song& Transpose(uint32_t start, uint32_t end, int semitones) {
        log.GetTranspositions().push_back(CL::Transpose(start, end, "", semitones));
        return *this;
    }
    Song& Marker(uint32_t tick, const std::string& text) {
        log.GetMarkers().push_back(CL::Marker(tick, text, ""));
        return *this;
    }

    void LoadInto(HowToPlay& tracker) const { tracker.SetData(log, timeline, ppqn); }
};

// A long song in 4/4 at ppqn 480: `beats` bars-and-beats entries, and
// changes of every other kind spread over it, so that each step of the
// tracker moves through all nine sequences.
inline Song LongSong(uint32_t beats) {
    Song song = Song::Empty();
    auto& timeline = song.timeline;
    const uint32_t beat = 480;
    timeline.SetMidiEndTicks(beats * beat);
    for (uint32_t i = 0; i < beats; ++i) {
        const uint32_t tick = i * beat;
        timeline.GetBarsBeats().push_back(TL::BarsBeats(tick, static_cast<int>(i / 4 + 1), i % 4 + 1));
        if (i % 16 == 0) song.Tempo(tick, i % 32 == 0 ? 500000 : 450000);
        if (i % 64 == 0) song.Meter(tick, 4, 4, 24, 8);
        if (i % 32 == 0) timeline.GetKeys().push_back(TL::Key(tick, static_cast<short>(i / 32 % 7), 0));
        if (i % 8 == 0) song.Page(tick, i / 8 + 1);
        if (i % 16 == 4) song.Marker(tick, "Marker " + std::to_string(i));
        if (i % 64 == 8) song.Click(tick, tick + 2 * beat, 4);
        if (i % 40 == 12) song.TempoScale(tick, tick + 4 * beat, 1.25);
        if (i % 48 == 20) song.Transpose(tick, tick + 8 * beat, 2);
    }
    return song;
}

}  // namespace position_test
