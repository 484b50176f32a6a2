// Loading a song and moving the position: SetData, Seek and AdvanceToTickIndex.
#include "midi/Sources/position/how_to_play.h"

#include <algorithm>
#include <initializer_list>
#include <limits>
#include <list>
#include <utility>

#include "core/Sources/timeline/tick_lists.h"
#include "midi/Sources/position/entry_search.h"

using position_detail::EntryInForce;

namespace {

// What a song without tempo, meter, key or bars and beats is played with.
const TL::Tempo kDefaultTempo(0, 500000);
const TL::Meter kDefaultMeter(0, 4, 4, 24, 8);
const TL::Key kDefaultKey(0, 0, 0);
const TL::BarsBeats kDefaultBarBeat(0, "1", 1);

// Show data comes from downloaded files: a missing sequence must not leave
// the unchecked getters without an entry.
template <class Sequence, class Entry>
void PutDefaultIfEmpty(Sequence& sequence, const Entry& entry, kit::CoutBuffer& warnings, const std::string& songNumber,
                       const char* what, const char* substitute) {
    if (sequence.size() != 0) return;
    sequence.push_back(entry);
    warnings << "WARNING: song " << songNumber << " has no " << what << "; using " << substitute << " at tick 0"
             << kit::endl;
}

}  // namespace

template <class F>
void HowToPlay::ForEachPosition(F&& f) {
    for (Position* position : {&barsBeatsPos_, &clickPos_, &keyPos_, &markerPos_, &meterPos_, &pagePos_, &tempoPos_,
                               &tempoScalePos_, &transposePos_}) {
        f(*position);
    }
}

HowToPlay::HowToPlay(UserControls& userControls) : userControls_(userControls) {
    barsBeats_.push_back(kDefaultBarBeat);
    keys_.push_back(kDefaultKey);
    meters_.push_back(kDefaultMeter);
    tempos_.push_back(kDefaultTempo);
    measureTicks_.push_back(0);
    beatMap_.emplace_back(0, 0);
    lastSeekClockTime_ = kDefaultTempo.seconds_per_clock();
}

HowToPlay::HowToPlay(const HowToPlay& other) = default;
HowToPlay::HowToPlay(HowToPlay&& other) = default;
HowToPlay::~HowToPlay() = default;

unsigned int HowToPlay::GetLastTickIndex() const { return lastTick_; }

void HowToPlay::SetHighSpeed() { highSpeed_ = true; }

void HowToPlay::SetData(const CL::SongLog& songLog, const TL::Timeline& timeline, unsigned int ppqn) {
    // Positions index the sequences about to be replaced: back to the first
    // entries before anything changes, so no failure below leaves one past
    // the end of a shorter sequence.
    ForEachPosition([](Position& position) { position = Position{}; });
    hasClicks_ = hasMarkers_ = hasTempoScales_ = hasTranspositions_ = hasPageNumbers_ = false;

    lastTick_ = timeline.GetMidiEndTicks();

    // The four sequences the unchecked getters read are completed before
    // they replace the tracker's own.
    TL::TimelineSequence<TL::Tempo> tempos = timeline.GetTempos();
    TL::TimelineSequence<TL::BarsBeats> barsBeats = timeline.GetBarsBeats();
    TL::TimelineSequence<TL::Meter> meters = timeline.GetMeters();
    TL::TimelineSequence<TL::Key> keys = timeline.GetKeys();
    {
        kit::CoutBuffer warnings;
        const std::string number = songLog.GetSongNumber();
        PutDefaultIfEmpty(tempos, kDefaultTempo, warnings, number, "tempo", "500000 microseconds per quarter note");
        PutDefaultIfEmpty(meters, kDefaultMeter, warnings, number, "meter",
                          "4/4 with 24 clocks per click and 8 thirty-second notes per quarter");
        PutDefaultIfEmpty(keys, kDefaultKey, warnings, number, "key", "0 sharps, mode 0");
        PutDefaultIfEmpty(barsBeats, kDefaultBarBeat, warnings, number, "bars and beats", "bar 1, beat 1");
    }
    tempos_ = std::move(tempos);
    barsBeats_ = std::move(barsBeats);
    meters_ = std::move(meters);
    keys_ = std::move(keys);
    pageNums_ = timeline.GetPageNums();
    transpositions_ = songLog.GetTranspositions();
    tempoScales_ = songLog.GetTempoScales();
    clicks_ = songLog.GetClicks();
    markers_ = songLog.GetMarkers();

    hasMarkers_ = markers_.size() != 0;
    hasTranspositions_ = transpositions_.size() != 0;
    hasTempoScales_ = tempoScales_.size() != 0;
    hasClicks_ = clicks_.size() != 0;
    hasPageNumbers_ = pageNums_.size() != 0;

    ppqn_ = static_cast<uint16_t>(std::min<unsigned int>(ppqn, std::numeric_limits<uint16_t>::max()));

    measureTicks_.clear();
    for (const TL::BarsBeats& entry : barsBeats_) {
        if (entry.beat_number() == 1) measureTicks_.push_back(entry.abs_time());
    }
    CreateDspTickIndices();
    CreateBeatTickIndices(songLog, timeline, ppqn);

    clickActive_ = transposeActive_ = tempoScaleActive_ = false;

    songTitle_ = songLog.GetSongNumber() + " " + songLog.GetSongName();

    Seek(0);
    lastReportedTransposition_ = GetTranspositionValue();
    sendMarkerAndSongTitle_ = true;
}

void HowToPlay::CreateDspTickIndices() {
    dspTicks_.clear();
    for (const CL::Transpose& edit : transpositions_) {
        dspTicks_.push_back(edit.start());
        dspTicks_.push_back(edit.end());
    }
    for (const CL::TempoScale& edit : tempoScales_) {
        dspTicks_.push_back(edit.start());
        dspTicks_.push_back(edit.end());
    }
    std::sort(dspTicks_.begin(), dspTicks_.end());
    dspTicks_.erase(std::unique(dspTicks_.begin(), dspTicks_.end()), dspTicks_.end());
}

// Built from the tracker's own copies, which SetData has completed.
void HowToPlay::CreateBeatTickIndices(const CL::SongLog&, const TL::Timeline&, unsigned int ppqn) {
    const std::list<uint32_t> ticks = TL::CreateBeatTicks(barsBeats_, clicks_, meters_, lastTick_, ppqn);
    beatMap_.clear();
    beatMap_.reserve(ticks.size());
    // The i-th of n ticks has n - 1 - i beats after it. A tick that occurs
    // twice keeps the count of its last occurrence, so a subdivision that
    // falls on a beat is counted as a beat of its own.
    int remaining = static_cast<int>(ticks.size());
    for (uint32_t tick : ticks) {
        --remaining;
        if (!beatMap_.empty() && beatMap_.back().first == tick) {
            beatMap_.back().second = remaining;
        } else {
            beatMap_.emplace_back(tick, remaining);
        }
    }
}

bool HowToPlay::CoversAtSongEnd(const CL::PairedEvent& edit, uint32_t tick) const {
    if (tick == lastTick_) return edit.start() <= tick && tick <= edit.end();
    return edit.bounded(tick);
}

void HowToPlay::FindEntries(uint32_t tick, bool fromFirst) {
    const auto find = [&](const auto& sequence, Position& position) {
        position.current = EntryInForce(sequence, fromFirst ? 0 : position.current, tick);
    };
    find(tempos_, tempoPos_);
    find(barsBeats_, barsBeatsPos_);
    find(meters_, meterPos_);
    find(keys_, keyPos_);
    if (hasPageNumbers_) find(pageNums_, pagePos_);
    if (hasMarkers_) find(markers_, markerPos_);
    if (hasTranspositions_) find(transpositions_, transposePos_);
    if (hasTempoScales_) find(tempoScales_, tempoScalePos_);
    if (hasClicks_) find(clicks_, clickPos_);
}

void HowToPlay::Seek(unsigned int tick) {
    preSeekTempoScale_ = GetTempoScaleValue();
    preSeekPitchShift_ = GetTranspositionValue();

    barReported_ = clickReported_ = keyReported_ = markerReported_ = meterReported_ = pageReported_ =
        tempoScaleReported_ = tempoReported_ = transposeReported_ = false;
    ForEachPosition([](Position& position) { position.previous = 0; });

    tickIndex_ = std::min<uint32_t>(tick, lastTick_);
    FindEntries(tickIndex_, true);
    // The edits found for the new tick decide whether they are active.
    if (hasTranspositions_) {
        transposeActivePrevious_ = transposeActive_;
        transposeActive_ = CoversAtSongEnd(transpositions_[transposePos_.current], tickIndex_);
    }
    if (hasTempoScales_) {
        tempoScaleActivePrevious_ = tempoScaleActive_;
        tempoScaleActive_ = CoversAtSongEnd(tempoScales_[tempoScalePos_.current], tickIndex_);
    }
    if (hasClicks_) {
        clickActivePrevious_ = clickActive_;
        clickActive_ = clicks_[clickPos_.current].bounded(tickIndex_);
    }

    lastSeekClocksPerClick_ = GetClocksPerClick();
    lastSeekClockTime_ = GetClockTime();
}

void HowToPlay::AdvanceToTickIndex(unsigned int tick) {
    preAdvanceTempoScale_ = GetTempoScaleValue();
    preAdvanceTransposition_ = GetTranspositionValue();

    const uint32_t target = std::min<uint32_t>(tick, lastTick_);
    if (target < tickIndex_) {
        Seek(target);
        return;
    }
    // Advancing to the same tick keeps the previous positions, so what the
    // last forward step changed is reported again.
    if (target > tickIndex_) {
        ForEachPosition([](Position& position) { position.previous = position.current; });
    }
    // The edits current before the step decide whether they are still active.
    if (hasTranspositions_) {
        transposeActivePrevious_ = transposeActive_;
        transposeActive_ = CoversAtSongEnd(transpositions_[transposePos_.current], target);
    }
    if (hasTempoScales_) {
        tempoScaleActivePrevious_ = tempoScaleActive_;
        tempoScaleActive_ = CoversAtSongEnd(tempoScales_[tempoScalePos_.current], target);
    }
    if (hasClicks_) {
        clickActivePrevious_ = clickActive_;
        clickActive_ = clicks_[clickPos_.current].bounded(target);
    }
    FindEntries(target, false);
    tickIndex_ = target;
}
