/*
 * Reads, holds and writes a song's tempos, beats, keys, pages and meters together with four start
 * and end ticks. The reading constructor picks each sequence by its leading event code, fills the
 * kinds that did not occur with empty sequences, rejects zero tempos and meters, and derives the
 * ticks when the block is too old to hold them. The typed pointers serve lookups, while allSeqs_
 * lists the same sequences for writing and printing, so it must be rebuilt whenever those pointers
 * are replaced. Copying a Timeline shares its sequences with the source instead of cloning them.
 */
#include "core/Sources/timeline/timeline.h"

#include "core/Sources/common/binary_io.h"
#include "core/Sources/sequences/sequence_template.h"
#include "core/Sources/timeline/meter_in_force.h"
#include "core/Sources/timeline/rounding.h"
#include "kit/format.h"

namespace TL {
namespace {

// The four ticks are stored from this major version on.
constexpr uint8_t kTicksMajorVersion = 2;

bool HasTicks(const cmn::FileVersion& version) { return version.majorVersion >= kTicksMajorVersion; }

template <class T>
std::shared_ptr<TimelineSequence<T>> ReadSequence(std::istream& in, const cmn::FileVersion& version) {
    return std::make_shared<TimelineSequence<T>>(in, version);
}

template <class T>
void EnsureSequence(std::shared_ptr<TimelineSequence<T>>& sequence) {
    // Fills only a null pointer, so a sequence that was read stays and later code can dereference
    // without a check.
    if (!sequence) sequence = std::make_shared<TimelineSequence<T>>();
}

// Entries that the tick arithmetic would divide by: a stored file may carry
// a zero (a MIDI time signature power of 8 or more gives denominator 0).
void CheckEntries(const TimelineSequence<Tempo>& tempos, const TimelineSequence<Meter>& meters) {
    for (const Tempo& tempo : tempos) {
        if (tempo.microseconds() == 0) {
            throw TimelineException(kit::format("Invalid tempo at tick %u", tempo.abs_time()));
        }
    }
    for (const Meter& meter : meters) {
        if (meter.denominator() == 0 || meter.clocks_per_click() == 0 || meter.notated_32_per_quarter() == 0) {
            throw TimelineException(kit::format("Invalid meter at tick %u", meter.abs_time()));
        }
    }
}

}  // namespace

Timeline::Timeline() {
    tempos_ = std::make_shared<TimelineSequence<Tempo>>();
    barsBeats_ = std::make_shared<TimelineSequence<BarsBeats>>();
    keys_ = std::make_shared<TimelineSequence<Key>>();
    pageNums_ = std::make_shared<TimelineSequence<PageNum>>();
    meters_ = std::make_shared<TimelineSequence<Meter>>();
    make_all_seqs();
}

Timeline::Timeline(std::istream& in, const cmn::FileVersion& version) {
    if (HasTicks(version)) {
        // WriteBinary puts the ticks out in this same order, so the two must change together.
        midiStartTicks_ = ReadUInt32(in);
        midiEndTicks_ = ReadUInt32(in);
        audioStartTicks_ = ReadUInt32(in);
        audioEndTicks_ = ReadUInt32(in);
    }
    // The count is a single byte. At the end of the stream get() also sets the fail state, which
    // the next line catches; a count of 0 skips the loop and leaves every sequence empty.
    const int count = in.get();
    if (!in) throw TimelineException("Timeline block ends before its sequence count");

    for (int i = 0; i < count; ++i) {
        // Taken before the sequence is read, so the error for an unknown code can report where
        // that sequence starts.
        const std::streamoff position = in.tellg();
        // peek leaves the code in the stream, because the sequence's own constructor is given the
        // stream from that byte on.
        const int code = in.peek();
        if (code == std::istream::traits_type::eof()) {
            throw TimelineException(kit::format("Timeline block ends before sequence %d of %d", i + 1, count));
        }
        switch (code) {
            // Sequences may come in any order, and a code that occurs twice replaces the earlier
            // sequence, so the last one wins.
            case Tempo::evt_code: tempos_ = ReadSequence<Tempo>(in, version); break;
            case BarsBeats::evt_code: barsBeats_ = ReadSequence<BarsBeats>(in, version); break;
            case Key::evt_code: keys_ = ReadSequence<Key>(in, version); break;
            case PageNum::evt_code: pageNums_ = ReadSequence<PageNum>(in, version); break;
            case Meter::evt_code: meters_ = ReadSequence<Meter>(in, version); break;
            default:
                throw UnknownSequenceType(kit::format("Timeline found unknown event code: %#X at %u",
                                                      static_cast<unsigned>(code), static_cast<unsigned>(position)));
        }
        if (!in) throw TimelineException(kit::format("Timeline block ends inside sequence %d of %d", i + 1, count));
    }

    EnsureSequence(tempos_);
    EnsureSequence(barsBeats_);
    EnsureSequence(keys_);
    EnsureSequence(pageNums_);
    EnsureSequence(meters_);
    // Has to follow the filling above, since it dereferences both pointers; empty sequences pass.
    CheckEntries(*tempos_, *meters_);

    if (!HasTicks(version)) {
        // Older blocks: the song starts at the downbeat of its second bar and
        // ends at its last beat.
        const auto& bars = *barsBeats_;
        // Stays 0 when no later downbeat exists. The search begins at the second entry to skip the
        // opening downbeat: beats 1, 2, 3, 4, 1 at ticks 0, 192, 384, 576, 768 give 768.
        uint32_t start = 0;
        for (size_t i = 1; i < bars.size(); ++i) {
            if (bars[i].beat_number() == 1) {
                start = bars[i].abs_time();
                break;
            }
        }
        // back() needs at least one entry, so a song without beats ends at 0.
        const uint32_t end = bars.size() == 0 ? 0 : bars.back().abs_time();
        midiStartTicks_ = audioStartTicks_ = start;
        midiEndTicks_ = audioEndTicks_ = end;
    }
    make_all_seqs();
}

Timeline::Timeline(const Timeline& other)
    : midiStartTicks_(other.midiStartTicks_),
      midiEndTicks_(other.midiEndTicks_),
      audioStartTicks_(other.audioStartTicks_),
      audioEndTicks_(other.audioEndTicks_),
      tempos_(other.tempos_),
      barsBeats_(other.barsBeats_),
      keys_(other.keys_),
      pageNums_(other.pageNums_),
      meters_(other.meters_) {
    make_all_seqs();
}

Timeline& Timeline::operator=(const Timeline& other) {
    if (this == &other) return *this;
    midiStartTicks_ = other.midiStartTicks_;
    midiEndTicks_ = other.midiEndTicks_;
    audioStartTicks_ = other.audioStartTicks_;
    audioEndTicks_ = other.audioEndTicks_;
    tempos_ = other.tempos_;
    barsBeats_ = other.barsBeats_;
    keys_ = other.keys_;
    pageNums_ = other.pageNums_;
    meters_ = other.meters_;
    make_all_seqs();
    return *this;
}

Timeline::~Timeline() = default;

void Timeline::make_all_seqs() {
    // This order is the order of the sequences in a written block and in the detailed text.
    // Reading does not depend on it, as it goes by event code.
    allSeqs_ = {tempos_, barsBeats_, keys_, pageNums_, meters_};
}

void Timeline::WriteBinary(std::ostream& out, const cmn::FileVersion& version) const {
    // For an older version the ticks are left out, and reading the block derives them from the
    // beats again, so values set independently of the beats do not survive.
    if (HasTicks(version)) {
        WriteUInt32(out, midiStartTicks_);
        WriteUInt32(out, midiEndTicks_);
        WriteUInt32(out, audioStartTicks_);
        WriteUInt32(out, audioEndTicks_);
    }
    // Empty sequences are counted and written too, so this byte is 5; the reading constructor
    // takes it back as one byte.
    out.put(static_cast<char>(allSeqs_.size()));
    for (const auto& sequence : allSeqs_) sequence->WriteBinary(out, version);
}

template <class Sink>
void Timeline::Text(Sink& out) const {
    out << "Timeline(" << "midiStartTicks=" << midiStartTicks_;
    cmn::detail::EndLine(out);
    out << "midiEndTicks=" << midiEndTicks_;
    cmn::detail::EndLine(out);
    out << "audioStartTicks=" << audioStartTicks_;
    cmn::detail::EndLine(out);
    out << "audioEndTicks=" << audioEndTicks_;
    cmn::detail::EndLine(out);
    out << "seq_count=" << allSeqs_.size() << ")";
}

template <class Sink>
void Timeline::Detailed(Sink& out, int indent) const {
    cmn::detail::Tabs(out, indent);
    Text(out);
    cmn::detail::EndLine(out);
    for (const auto& sequence : allSeqs_) sequence->WriteStringEvents(out, indent + 1);
}

void Timeline::WriteString(std::ostream& out) const { Text(out); }
void Timeline::WriteString(kit::CoutBuffer& out) const { Text(out); }
void Timeline::WriteStringDetailed(std::ostream& out, int indent) const { Detailed(out, indent); }
void Timeline::WriteStringDetailed(kit::CoutBuffer& out, int indent) const { Detailed(out, indent); }

std::vector<int> Timeline::GetAllowedClickValuesAtTickIndex(uint32_t tick) const {
    // Null before the first meter, in which case no click length is allowed and the result is
    // empty.
    const Meter* meter = MeterInForce(*meters_, tick);
    return meter == nullptr ? std::vector<int>() : meter->get_click_values();
}

// Gives the length of one bar of the first meter and does not look at the stored start ticks. For
// 4/4 with 24 clocks per click, 8 notated 32nds per quarter and ppqn 192 that is 192 x 4 = 768.
// The cast keeps 16 bits of ppqn, so it must not exceed 65535.
uint32_t Timeline::GetSongStartTickIndex(uint32_t ppqn) const {
    if (meters_->size() == 0) return 0;
    const Meter& first = meters_->front();
    // Truncated toward zero; a meter that divides by zero gives 0 or the top.
    return detail::Saturate<uint32_t>(first.ticks_per_beat(static_cast<uint16_t>(ppqn)) * first.beats_per_measure());
}

// Compares the entries of the five sequences only: timelines that differ just in their start or
// end ticks are equal.
bool operator==(const Timeline& a, const Timeline& b) {
    return a.GetTempos().events() == b.GetTempos().events() &&
           a.GetBarsBeats().events() == b.GetBarsBeats().events() && a.GetKeys().events() == b.GetKeys().events() &&
           a.GetPageNums().events() == b.GetPageNums().events() && a.GetMeters().events() == b.GetMeters().events();
}

}  // namespace TL
