// What the tracker answers at its position: entries, values, texts, change
// queries, bar lines and MIDI-clock arithmetic.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <stdexcept>

#include "core/Sources/keys/keys.h"
#include "core/Sources/timeline/display_strings.h"
#include "midi/Sources/position/entry_search.h"
#include "midi/Sources/position/how_to_play.h"

using position_detail::EntryInForce;

namespace {

// Fixed notation with the given decimals, whatever the process's locale.
std::string Fixed(double value, int decimals) {
    char text[400];  // room for the largest double written out in full
    const auto result = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, decimals);
    return std::string(text, result.ptr);
}

// A divisor for a modulus that corrupt data could make zero or negative.
uint32_t Modulus(int clocksPerClick) { return clocksPerClick > 0 ? static_cast<uint32_t>(clocksPerClick) : 1u; }

}  // namespace

// Entries of the sequences that may be empty.

const CL::Marker& HowToPlay::GetMarker() const {
    if (!hasMarkers_) throw std::out_of_range("no markers");
    return markers_[markerPos_.current];
}

const CL::Click& HowToPlay::GetClick() const {
    if (!hasClicks_) throw std::out_of_range("no Click");
    return clicks_[clickPos_.current];
}

const TL::PageNum& HowToPlay::GetPageNumber() const {
    if (!hasPageNumbers_) throw std::out_of_range("There are no PageNums");
    return pageNums_[pagePos_.current];
}

const CL::TempoScale& HowToPlay::GetTempoScale() const {
    if (!hasTempoScales_) throw std::out_of_range("no TempoScale");
    return tempoScales_[tempoScalePos_.current];
}

const CL::Transpose& HowToPlay::GetTranspose() const {
    if (!hasTranspositions_) throw std::out_of_range("no Transposition");
    return transpositions_[transposePos_.current];
}

// Values.

double HowToPlay::LimitTempoScaleToAllowedRange(double scale) const {
    if (scale < 0.5) return 0.5;
    if (scale > 2.0) return 2.0;
    return scale;
}

double HowToPlay::GetTempoScaleValue() const {
    const double user = userControls_.GetTempoScale();
    if (hasTempoScales_) {
        const CL::TempoScale& edit = tempoScales_[tempoScalePos_.current];
        if (CoversAtSongEnd(edit, tickIndex_)) {
            return LimitTempoScaleToAllowedRange(user * static_cast<double>(edit.float_value()));
        }
    }
    // Not limited: the operator's scale is shown as set.
    return user;
}

double HowToPlay::GetTempoScaleValueAtTickIndex(unsigned int tick) const {
    const double user = userControls_.GetTempoScale();
    if (hasTempoScales_) {
        const CL::TempoScale& edit = tempoScales_[EntryInForce(tempoScales_, 0, tick)];
        if (edit.bounded(tick)) return LimitTempoScaleToAllowedRange(user * static_cast<double>(edit.float_value()));
    }
    return user;
}

int HowToPlay::GetTranspositionValue() const {
    int total = userControls_.GetTransposition();
    if (hasTranspositions_) {
        const CL::Transpose& edit = transpositions_[transposePos_.current];
        if (CoversAtSongEnd(edit, tickIndex_)) total += edit.int_value();
    }
    return total;
}

int HowToPlay::GetTranspositionValueAtTickIndex(unsigned int tick) const {
    int total = userControls_.GetTransposition();
    if (hasTranspositions_) {
        const CL::Transpose& edit = transpositions_[EntryInForce(transpositions_, 0, tick)];
        if (edit.bounded(tick)) total += edit.int_value();
    }
    return total;
}

std::pair<int, int> HowToPlay::GetTranspositionPair() {
    const int now = GetTranspositionValue();
    const std::pair<int, int> pair(now, lastReportedTransposition_);
    lastReportedTransposition_ = now;
    return pair;
}

double HowToPlay::GetTempoDouble() const {
    return GetTempo().bpm(GetMeter().clocks_per_click()) * GetTempoScaleValue();
}

int HowToPlay::GetTempoInteger() const {
    // std::round rounds halves away from zero; a tempo of zero length gives
    // infinity, which saturates instead of being undefined.
    const double rounded = std::round(GetTempoDouble());
    if (std::isnan(rounded)) return 0;
    if (rounded >= static_cast<double>(std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
    if (rounded <= static_cast<double>(std::numeric_limits<int>::min())) return std::numeric_limits<int>::min();
    return static_cast<int>(rounded);
}

double HowToPlay::GetClockTime() const {
    double factor = 1.0;
    if (hasTempoScales_) {
        const CL::TempoScale& edit = tempoScales_[tempoScalePos_.current];
        if (CoversAtSongEnd(edit, tickIndex_)) factor = static_cast<double>(edit.float_value());
    }
    // Limited also without an edit: the clock never runs outside 0.5-2.0.
    return GetTempo().seconds_per_clock() /
           LimitTempoScaleToAllowedRange(userControls_.GetTempoScale() * factor);
}

int HowToPlay::ClocksPerClickOf(const TL::Meter& meter, const CL::Click* click) {
    // A meter without notated 32nds per quarter cannot scale a click edit,
    // and a click edit without a length would stop the clock's count.
    if (click == nullptr || meter.notated_32_per_quarter() == 0 || click->int_value() <= 0) {
        return meter.clocks_per_click();
    }
    return static_cast<int>(click->ClocksPerClick(meter.notated_32_per_quarter()));
}

int HowToPlay::GetClocksPerClick() const {
    const CL::Click* click = nullptr;
    if (hasClicks_ && clicks_[clickPos_.current].bounded(tickIndex_)) click = &clicks_[clickPos_.current];
    return ClocksPerClickOf(GetMeter(), click);
}

int HowToPlay::GetClocksPerClickAtTickIndex(unsigned int tick) const {
    const TL::Meter& meter = meters_[EntryInForce(meters_, 0, tick)];
    const CL::Click* click = nullptr;
    if (hasClicks_) {
        const CL::Click& candidate = clicks_[EntryInForce(clicks_, 0, tick)];
        if (candidate.bounded(tick)) click = &candidate;
    }
    return ClocksPerClickOf(meter, click);
}

int HowToPlay::GetNotated32PerClick() const {
    if (hasClicks_) {
        const CL::Click& click = clicks_[clickPos_.current];
        if (click.bounded(tickIndex_)) return click.int_value();
    }
    return GetMeter().notated_32_per_click();
}

int HowToPlay::GetPageNumberValue() const {
    if (!hasPageNumbers_) return 1;
    return static_cast<int>(pageNums_[pagePos_.current].page_number());
}

unsigned int HowToPlay::GetMarkerTickIndex() const {
    if (!hasMarkers_) throw std::out_of_range("there are no markers");
    return markers_[markerPos_.current].abs_time();
}

int HowToPlay::GetClicksToSongEnd() const {
    // The greatest beat tick at or before the position; none before the
    // first beat tick.
    const auto after = std::upper_bound(beatMap_.begin(), beatMap_.end(), tickIndex_,
                                        [](uint32_t tick, const auto& beat) { return tick < beat.first; });
    if (after == beatMap_.begin()) return 0;
    return std::prev(after)->second;
}

uint32_t HowToPlay::TicksPerClock() const { return std::max<uint32_t>(1u, ppqn_ / 24u); }

int HowToPlay::GetClockNumber() const {
    // Back to the bar line of the current beat; a song without one behind it
    // counts from its first entry.
    std::size_t bar = barsBeatsPos_.current;
    while (bar > 0 && barsBeats_[bar].beat_number() != 1) --bar;
    const uint32_t from = barsBeats_[bar].abs_time();
    const uint32_t elapsed = tickIndex_ > from ? tickIndex_ - from : 0u;
    return static_cast<int>((elapsed / TicksPerClock()) % Modulus(GetClocksPerClick()));
}

int HowToPlay::GetClockNumberAtTickIndex(unsigned int tick) const {
    std::size_t entry = EntryInForce(barsBeats_, 0, tick);
    if (hasClicks_) {
        // Counted from the bar line, or from the start of a click edit that
        // begins inside the bar.
        const uint32_t clickStart = clicks_[EntryInForce(clicks_, 0, tick)].start();
        while (entry > 0 && barsBeats_[entry].beat_number() != 1 && barsBeats_[entry].abs_time() != clickStart) {
            --entry;
        }
    }
    const uint32_t from = barsBeats_[entry].abs_time();
    const uint32_t elapsed = tick > from ? tick - from : 0u;
    return static_cast<int>((elapsed / TicksPerClock()) % Modulus(GetClocksPerClickAtTickIndex(tick)));
}

// Texts.

std::string HowToPlay::GetBarString() const { return as_string(GetBarBeat()); }

std::string HowToPlay::GetKeyString() const {
    const TL::Key& key = GetKey();
    return Keys::getTransposedName(key.mode(), key.sharps(), static_cast<int16_t>(GetTranspositionValue()));
}

std::string HowToPlay::GetMarkerString() const {
    if (!hasMarkers_) throw std::out_of_range("there are no markers");
    return markers_[markerPos_.current].value();
}

std::string HowToPlay::GetMeterString() const { return as_string(GetMeter()); }

std::string HowToPlay::GetTempoString() const { return Fixed(GetTempoDouble(), 2); }

std::string HowToPlay::GetTempoScaleString() const { return Fixed(GetTempoScaleValue() * 100.0, 0) + "%\n"; }

// Change queries.

bool HowToPlay::Differs(const Position& position, bool reported) const {
    return position.current != position.previous || (position.current == 0 && !reported);
}

bool HowToPlay::EditChanged(const Position& position, bool active, bool previousActive, bool reported) const {
    return Differs(position, reported) || active != previousActive;
}

bool HowToPlay::SpanChanged(const CL::PairedEvent& inForce, const Position& position, bool active,
                            bool previousActive, bool reported) const {
    // Before the first span nothing of the edits is news, except leaving one:
    // a jump back from inside a span (a vamp's or repeat's next pass) to
    // before the first one, where the window still shows the span's value.
    if (inForce.start() > tickIndex_) return active != previousActive;
    return EditChanged(position, active, previousActive, reported);
}

namespace {
// A query that answers true marks its item reported.
bool Report(bool changed, bool& reported) {
    if (changed) reported = true;
    return changed;
}
}  // namespace

bool HowToPlay::UpdateBar() { return Report(Differs(barsBeatsPos_, barReported_), barReported_); }
bool HowToPlay::UpdateKey() { return Report(Differs(keyPos_, keyReported_), keyReported_); }
bool HowToPlay::UpdateMeter() { return Report(Differs(meterPos_, meterReported_), meterReported_); }
bool HowToPlay::UpdateTempo() { return Report(Differs(tempoPos_, tempoReported_), tempoReported_); }

bool HowToPlay::UpdatePageNumber() {
    if (!hasPageNumbers_ || pageNums_[pagePos_.current].abs_time() > tickIndex_) return false;
    return Report(Differs(pagePos_, pageReported_), pageReported_);
}

bool HowToPlay::UpdateMarker() {
    // Not before the playhead reaches the first marker.
    if (!hasMarkers_ || markers_[markerPos_.current].abs_time() > tickIndex_) return false;
    return Report(Differs(markerPos_, markerReported_), markerReported_);
}

bool HowToPlay::UpdateClick() {
    if (!hasClicks_) return false;
    return Report(SpanChanged(clicks_[clickPos_.current], clickPos_, clickActive_, clickActivePrevious_, clickReported_),
                  clickReported_);
}

bool HowToPlay::UpdateTempoScale() {
    if (!hasTempoScales_) return false;
    return Report(SpanChanged(tempoScales_[tempoScalePos_.current], tempoScalePos_, tempoScaleActive_,
                              tempoScaleActivePrevious_, tempoScaleReported_),
                  tempoScaleReported_);
}

bool HowToPlay::UpdateTransposition() {
    if (!hasTranspositions_) return false;
    return Report(SpanChanged(transpositions_[transposePos_.current], transposePos_, transposeActive_,
                              transposeActivePrevious_, transposeReported_),
                  transposeReported_);
}

bool HowToPlay::UpdateClockTime() {
    const bool tempo = UpdateTempo();
    const bool scale = UpdateTempoScale();
    return tempo || scale;
}

bool HowToPlay::UpdateClocksPerClick() {
    const bool meter = UpdateMeter();
    const bool click = UpdateClick();
    return meter || click;
}

bool HowToPlay::GetSendMarkerAndSongTitle() {
    const bool send = sendMarkerAndSongTitle_;
    sendMarkerAndSongTitle_ = false;
    return send;
}

// Bar lines and MIDI clocks.

unsigned int HowToPlay::GetNextMeasureTickIndex(unsigned int tick) const {
    const auto next = std::upper_bound(measureTicks_.begin(), measureTicks_.end(), tick);
    if (next == measureTicks_.end()) throw SongEnd("");
    return *next;
}

unsigned int HowToPlay::GetPreviousMeasureTickIndex(unsigned int tick) const {
    const auto atOrAfter = std::lower_bound(measureTicks_.begin(), measureTicks_.end(), tick);
    if (atOrAfter == measureTicks_.begin()) throw SongBegin("");
    return *std::prev(atOrAfter);
}

unsigned int HowToPlay::RoundDownToNearestClock(unsigned int tick) const { return tick - tick % TicksPerClock(); }

std::pair<bool, unsigned int> HowToPlay::GetNextClockTickIndex(unsigned int tick) const {
    const uint32_t k = TicksPerClock();
    if (tick % k == 0) return {true, tick};
    // The next multiple of k; past the largest tick it stays the largest.
    const uint64_t next = (static_cast<uint64_t>(tick) / k + 1) * k;
    return {false, static_cast<unsigned int>(std::min<uint64_t>(next, std::numeric_limits<uint32_t>::max()))};
}

unsigned int HowToPlay::GetTickIndexOfNextDspEvent() const {
    const auto next = std::upper_bound(dspTicks_.begin(), dspTicks_.end(), tickIndex_);
    if (next == dspTicks_.end()) return GetLastTickIndex();
    return *next;
}

void HowToPlay::WriteDspEvents() const {
    kit::CoutBuffer out;
    WriteDspEvents(out);
}

void HowToPlay::WriteDspEvents(kit::CoutBuffer& out) const {
    out << "HowToPlay dsp events:" << kit::endl;
    out << "Transpositions:" << kit::endl;
    transpositions_.WriteStringEvents(out, 1);
    out << "Tempo Scales:" << kit::endl;
    tempoScales_.WriteStringEvents(out, 1);
}
