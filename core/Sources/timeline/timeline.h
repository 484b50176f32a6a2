#pragma once
// A song's conductor data: tempo, bars and beats, key, score page and meter
// changes, each a sequence keyed by tick, and the ticks that bound the
// song's MIDI part and its audio part. Built once, then only read.
#include <cstdint>
#include <istream>
#include <memory>
#include <ostream>
#include <vector>

#include "core/Sources/common/file_version.h"
#include "core/Sources/sequences/timeline_sequence.h"
#include "core/Sources/sequences/zarn_sequence.h"
#include "core/Sources/timeline/bars_beats.h"
#include "core/Sources/timeline/key.h"
#include "core/Sources/timeline/meter.h"
#include "core/Sources/timeline/page_num.h"
#include "core/Sources/timeline/tempo.h"
#include "core/Sources/timeline/timeline_errors.h"
#include "kit/cout_buffer.h"
#include "zarn_core_export.h"

namespace std_midi {
class MIDIFile;
class MetaMessage;
}  // namespace std_midi

namespace CL {
struct CLGenerationProperties;
}  // namespace CL

namespace TL {

class ZARN_CORE_API Timeline {
public:
    // The four ticks 0 and five empty sequences.
    Timeline();
    // Reads a timeline block: the four ticks from major version 2 (derived
    // from the bars and beats below it), a count byte, then the sequence
    // blocks in any order. A kind the block lacks is left empty. Raises
    // TL::UnknownSequenceType for an unknown code, TL::TimelineException for
    // a meter or tempo that would divide by zero or a block cut short, and
    // cmn::ZARNException for a count the bytes left cannot hold.
    Timeline(std::istream& in, const cmn::FileVersion& version);
    // From the tempo, time and key signatures of a MIDI file's first track,
    // with bars and beats and score pages (core/Sources/import/): missing
    // starting values get defaults and a line in `warnings`. The MIDI start
    // tick is one bar of the first meter, the MIDI end tick the file length.
    // Raises TL::MissingEvents, TL::DuplicateConductorEvents, TL::TimelineException "Invalid tempo at <tick>
    // in <path>" for a tempo of 0, which the block reader refuses, and the errors of TL::create_bars_beats
    // (a CL::ArgError with " in <path>" added) and TL::read_pdf_track.
    Timeline(const std_midi::MIDIFile& file, const CL::CLGenerationProperties& properties);
    // A copy shares the five sequences with its source: adding an entry to
    // one shows in the other. For independent entries, copy them into a
    // fresh Timeline().
    Timeline(const Timeline& other);
    Timeline& operator=(const Timeline& other);
    ~Timeline();

    TimelineSequence<Tempo>& GetTempos() { return *tempos_; }
    const TimelineSequence<Tempo>& GetTempos() const { return *tempos_; }
    TimelineSequence<BarsBeats>& GetBarsBeats() { return *barsBeats_; }
    const TimelineSequence<BarsBeats>& GetBarsBeats() const { return *barsBeats_; }
    TimelineSequence<Key>& GetKeys() { return *keys_; }
    const TimelineSequence<Key>& GetKeys() const { return *keys_; }
    TimelineSequence<PageNum>& GetPageNums() { return *pageNums_; }
    const TimelineSequence<PageNum>& GetPageNums() const { return *pageNums_; }
    TimelineSequence<Meter>& GetMeters() { return *meters_; }
    const TimelineSequence<Meter>& GetMeters() const { return *meters_; }
    // The five sequences in the order Tempo, BarsBeats, Key, PageNum, Meter.
    const std::vector<std::shared_ptr<cmn::ZARNSequence>>& GetAllSequences() const { return allSeqs_; }

    uint32_t GetMidiStartTicks() const { return midiStartTicks_; }
    void SetMidiStartTicks(uint32_t tick) { midiStartTicks_ = tick; }
    uint32_t GetMidiEndTicks() const { return midiEndTicks_; }
    void SetMidiEndTicks(uint32_t tick) { midiEndTicks_ = tick; }
    uint32_t GetAudioStartTicks() const { return audioStartTicks_; }
    void SetAudioStartTicks(uint32_t tick) { audioStartTicks_ = tick; }
    uint32_t GetAudioEndTicks() const { return audioEndTicks_; }
    void SetAudioEndTicks(uint32_t tick) { audioEndTicks_ = tick; }

    void WriteBinary(std::ostream& out, const cmn::FileVersion& version) const;
    // The four ticks one per line and the sequence count; no end of line.
    void WriteString(std::ostream& out) const;
    void WriteString(kit::CoutBuffer& out) const;
    // That text indented, then every sequence with its entries, one more level in.
    void WriteStringDetailed(std::ostream& out, int indent) const;
    void WriteStringDetailed(kit::CoutBuffer& out, int indent) const;

    // The click lengths of the meter in force at the tick; empty before the
    // first meter.
    std::vector<int> GetAllowedClickValuesAtTickIndex(uint32_t tick) const;
    // One bar of the first meter in ticks, where a song starts; 0 without a meter.
    uint32_t GetSongStartTickIndex(uint32_t ppqn) const;

private:
    void make_all_seqs();
    // Appends the tempo, time and key signatures of one packet at the tick.
    void process_meta_messages(const std::vector<std::shared_ptr<std_midi::MetaMessage>>& messages, uint32_t tick);
    template <class Sink>
    void Text(Sink& out) const;
    template <class Sink>
    void Detailed(Sink& out, int indent) const;

    uint32_t midiStartTicks_ = 0;
    uint32_t midiEndTicks_ = 0;
    uint32_t audioStartTicks_ = 0;
    uint32_t audioEndTicks_ = 0;
    std::shared_ptr<TimelineSequence<Tempo>> tempos_;
    std::shared_ptr<TimelineSequence<BarsBeats>> barsBeats_;
    std::shared_ptr<TimelineSequence<Key>> keys_;
    std::shared_ptr<TimelineSequence<PageNum>> pageNums_;
    std::shared_ptr<TimelineSequence<Meter>> meters_;
    std::vector<std::shared_ptr<cmn::ZARNSequence>> allSeqs_;
};

// The five sequences entry by entry; the four ticks are not compared.
ZARN_CORE_API bool operator==(const Timeline& a, const Timeline& b);
inline bool operator!=(const Timeline& a, const Timeline& b) { return !(a == b); }

}  // namespace TL
