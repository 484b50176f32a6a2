/*
 * Keeps the edits of one song as twelve separately typed sequences plus one list that points at
 * the same objects in a fixed order. Constructors first fill the typed members and then build the
 * list, and the setters update both, so code that walks the list sees the same events as the typed
 * getters. Copying duplicates the sequences and rebuilds the list from the duplicates; assignment
 * does this in a temporary and swaps it in.
 */
#include "core/Sources/changelog/song_log.h"

#include <stdexcept>
#include <utility>

#include "core/Sources/changelog/sequence_equality.h"
#include "kit/format.h"

namespace CL {
namespace {

// Positions in the list of all sequences.
enum Position : size_t {
    // These indexes must match the order in which MakeAllSequences_ fills the list. Caesuras come
    // before fermatas here (7 and 8), the reverse of the member order in the class, so a mix-up
    // would let one setter overwrite the other kind's entry.
    kVamps,
    kRepeats,
    kCuts,
    kTranspositions,
    kTempoScales,
    kMarkers,
    kClicks,
    kCaesuras,
    kFermatas,
    kSfxs,
    kAmbients,
    kOscs,
    kSequenceCount
};

// Makes a new object rather than another pointer to the old one, so edits to one song log do not
// show in the other. The source must not be null.
template <class Sequence>
std::shared_ptr<Sequence> CopyOf(const std::shared_ptr<Sequence>& source) {
    return std::make_shared<Sequence>(*source);
}

// The sequence is taken over, not duplicated: a caller that keeps its own pointer still shares the
// events with the song log.
template <class Sequence>
void Replace(std::shared_ptr<Sequence>& member, std::shared_ptr<Sequence> sequence,
             std::vector<std::shared_ptr<cmn::ZARNSequence>>& all, Position position) {
    if (!sequence) throw std::invalid_argument("A song log sequence cannot be replaced by none.");
    member = std::move(sequence);
    // Without this the list would go on holding the replaced sequence, and code that walks it
    // would miss the new events.
    all.at(position) = member;
}

}  // namespace

SongLog::SongLog() {
    MakeEmptySequences_();
    MakeAllSequences_();
}

// The attacca state starts at 0 and the packaging ticks start unset; they have to be set
// afterwards.
SongLog::SongLog(const std::string& songNumber, const std::string& songName, uint16_t ppqn, uint32_t songLength)
    : songNumber_(songNumber), songName_(songName), ppqn_(ppqn), songLength_(songLength) {
    MakeEmptySequences_();
    MakeAllSequences_();
}

// The list is built from the new sequences. Copying the other log's list instead would leave this
// one pointing at the other's events.
SongLog::SongLog(const SongLog& other) {
    CopyFrom_(other);
    MakeAllSequences_();
}

SongLog& SongLog::operator=(const SongLog& other) {
    if (this == &other) throw std::logic_error("SongLog::operator= Copy to self");
    // Copy into a temporary first so a failed copy leaves this song log whole.
    SongLog copy(other);
    // The temporary now holds the old sequences and lets go of them on return. References taken
    // from the getters before the assignment must not be used after it, while a shared pointer
    // keeps its old sequence alive but detached from this log.
    Swap_(copy);
    return *this;
}

// Assignment carries over just what is swapped here, so a new member has to be added both here and
// in CopyFrom_, or it would silently keep its old value.
void SongLog::Swap_(SongLog& other) noexcept {
    using std::swap;
    swap(songNumber_, other.songNumber_);
    swap(songName_, other.songName_);
    swap(ppqn_, other.ppqn_);
    swap(songLength_, other.songLength_);
    swap(attaccaState_, other.attaccaState_);
    swap(vamps_, other.vamps_);
    swap(repeats_, other.repeats_);
    swap(cuts_, other.cuts_);
    swap(transpositions_, other.transpositions_);
    swap(tempoScales_, other.tempoScales_);
    swap(markers_, other.markers_);
    swap(clicks_, other.clicks_);
    swap(fermatas_, other.fermatas_);
    swap(caesuras_, other.caesuras_);
    swap(sfxs_, other.sfxs_);
    swap(sfxAmbients_, other.sfxAmbients_);
    swap(oscs_, other.oscs_);
    // The list moves together with the typed pointers, so each log's list still matches its own
    // members.
    swap(allSequences_, other.allSequences_);
    swap(parluneStart_, other.parluneStart_);
    swap(parluneEnd_, other.parluneEnd_);
    swap(dovetoneStart_, other.dovetoneStart_);
    swap(dovetoneEnd_, other.dovetoneEnd_);
    swap(hasParluneStart_, other.hasParluneStart_);
    swap(hasParluneEnd_, other.hasParluneEnd_);
    swap(hasDovetoneStart_, other.hasDovetoneStart_);
    swap(hasDovetoneEnd_, other.hasDovetoneEnd_);
}

SongLog::~SongLog() = default;

// Leaves the list of all sequences untouched; the caller has to run MakeAllSequences_ afterwards.
void SongLog::CopyFrom_(const SongLog& other) {
    songNumber_ = other.songNumber_;
    songName_ = other.songName_;
    ppqn_ = other.ppqn_;
    songLength_ = other.songLength_;
    attaccaState_ = other.attaccaState_;
    vamps_ = CopyOf(other.vamps_);
    repeats_ = CopyOf(other.repeats_);
    cuts_ = CopyOf(other.cuts_);
    transpositions_ = CopyOf(other.transpositions_);
    tempoScales_ = CopyOf(other.tempoScales_);
    markers_ = CopyOf(other.markers_);
    clicks_ = CopyOf(other.clicks_);
    fermatas_ = CopyOf(other.fermatas_);
    caesuras_ = CopyOf(other.caesuras_);
    sfxs_ = CopyOf(other.sfxs_);
    sfxAmbients_ = CopyOf(other.sfxAmbients_);
    oscs_ = CopyOf(other.oscs_);
    parluneStart_ = other.parluneStart_;
    parluneEnd_ = other.parluneEnd_;
    dovetoneStart_ = other.dovetoneStart_;
    dovetoneEnd_ = other.dovetoneEnd_;
    hasParluneStart_ = other.hasParluneStart_;
    hasParluneEnd_ = other.hasParluneEnd_;
    hasDovetoneStart_ = other.hasDovetoneStart_;
    hasDovetoneEnd_ = other.hasDovetoneEnd_;
}

void SongLog::MakeEmptySequences_() {
    vamps_ = std::make_shared<VampSequence>();
    repeats_ = std::make_shared<RepeatSequence>();
    cuts_ = std::make_shared<CutSequence>();
    transpositions_ = std::make_shared<TransposeSequence>();
    tempoScales_ = std::make_shared<TempoScaleSequence>();
    markers_ = std::make_shared<MarkerSequence>();
    clicks_ = std::make_shared<ClickSequence>();
    fermatas_ = std::make_shared<FermataSequence>();
    caesuras_ = std::make_shared<CaesuraSequence>();
    sfxs_ = std::make_shared<SfxSequence>();
    sfxAmbients_ = std::make_shared<SfxAmbientSequence>();
    oscs_ = std::make_shared<OscSequence>();
}

void SongLog::MakeAllSequences_() {
    // Pairs each pointer with a name for the error message, in the order of Position.
    const std::pair<const cmn::ZARNSequence*, const char*> members[kSequenceCount] = {
        {vamps_.get(), "vamps_"},
        {repeats_.get(), "repeats_"},
        {cuts_.get(), "cuts_"},
        {transpositions_.get(), "transpositions"},
        {tempoScales_.get(), "tempoScales_"},
        {markers_.get(), "markers_"},
        {clicks_.get(), "clicks_"},
        {caesuras_.get(), "caesuras_"},
        {fermatas_.get(), "fermatas_"},
        {sfxs_.get(), "sfxs_"},
        {sfxAmbients_.get(), "sfxAmbients_"},
        {oscs_.get(), "oscs_"},
    };
    // Checked before the list is assigned, so a null pointer never gets into it and a throw leaves
    // the previous list in place.
    for (const auto& [sequence, name] : members) {
        if (sequence == nullptr) {
            throw std::logic_error(kit::format("%s:%d Missing %s sequence.", __FILE__, __LINE__, name));
        }
    }
    // Each entry shares ownership with its typed member, so an event added through a typed getter
    // shows up here without a rebuild. A rebuild is needed only when members are pointed at other
    // sequences without going through the setters.
    allSequences_ = {vamps_, repeats_, cuts_,     transpositions_, tempoScales_, markers_,
                     clicks_, caesuras_, fermatas_, sfxs_,          sfxAmbients_, oscs_};
}

void SongLog::SetVamps(std::shared_ptr<VampSequence> sequence) {
    Replace(vamps_, std::move(sequence), allSequences_, kVamps);
}
void SongLog::SetRepeats(std::shared_ptr<RepeatSequence> sequence) {
    Replace(repeats_, std::move(sequence), allSequences_, kRepeats);
}
void SongLog::SetCuts(std::shared_ptr<CutSequence> sequence) {
    Replace(cuts_, std::move(sequence), allSequences_, kCuts);
}
void SongLog::SetTranspositions(std::shared_ptr<TransposeSequence> sequence) {
    Replace(transpositions_, std::move(sequence), allSequences_, kTranspositions);
}
void SongLog::SetTempoScales(std::shared_ptr<TempoScaleSequence> sequence) {
    Replace(tempoScales_, std::move(sequence), allSequences_, kTempoScales);
}
void SongLog::SetMarkers(std::shared_ptr<MarkerSequence> sequence) {
    Replace(markers_, std::move(sequence), allSequences_, kMarkers);
}
void SongLog::SetClicks(std::shared_ptr<ClickSequence> sequence) {
    Replace(clicks_, std::move(sequence), allSequences_, kClicks);
}
void SongLog::SetFermatas(std::shared_ptr<FermataSequence> sequence) {
    Replace(fermatas_, std::move(sequence), allSequences_, kFermatas);
}
void SongLog::SetCaesuras(std::shared_ptr<CaesuraSequence> sequence) {
    Replace(caesuras_, std::move(sequence), allSequences_, kCaesuras);
}
void SongLog::SetSfxs(std::shared_ptr<SfxSequence> sequence) {
    Replace(sfxs_, std::move(sequence), allSequences_, kSfxs);
}
void SongLog::SetAmbients(std::shared_ptr<SfxAmbientSequence> sequence) {
    Replace(sfxAmbients_, std::move(sequence), allSequences_, kAmbients);
}
void SongLog::SetOscs(std::shared_ptr<OscSequence> sequence) {
    Replace(oscs_, std::move(sequence), allSequences_, kOscs);
}

// The flag tells a tick set to 0 from one never set, since both read as 0.
void SongLog::SetParluneStartTicks(uint32_t tick) {
    parluneStart_ = tick;
    hasParluneStart_ = true;
}
void SongLog::SetParluneEndTicks(uint32_t tick) {
    parluneEnd_ = tick;
    hasParluneEnd_ = true;
}
void SongLog::SetDovetoneStartTicks(uint32_t tick) {
    dovetoneStart_ = tick;
    hasDovetoneStart_ = true;
}
void SongLog::SetDovetoneEndTicks(uint32_t tick) {
    dovetoneEnd_ = tick;
    hasDovetoneEnd_ = true;
}

// Compares contents, not pointers, so a fresh copy can equal its source. Sound effects, ambient
// effects and OSC cues are compared too, the ambient ones through SameAmbients; the packaging
// ticks and their flags are left out. The identity fields come first, so logs of different songs
// are told apart before any sequence is walked.
bool operator==(const SongLog& a, const SongLog& b) {
    return a.GetSongNumber() == b.GetSongNumber() && a.GetSongName() == b.GetSongName() &&
           a.GetPulsesPerQuarterNote() == b.GetPulsesPerQuarterNote() && a.GetSongLength() == b.GetSongLength() &&
           a.GetAttaccaState() == b.GetAttaccaState() && a.GetVamps() == b.GetVamps() &&
           a.GetRepeats() == b.GetRepeats() && a.GetCuts() == b.GetCuts() &&
           a.GetTranspositions() == b.GetTranspositions() && a.GetTempoScales() == b.GetTempoScales() &&
           a.GetMarkers() == b.GetMarkers() && a.GetClicks() == b.GetClicks() && a.GetFermatas() == b.GetFermatas() &&
           a.GetCaesuras() == b.GetCaesuras() && a.GetSfxs() == b.GetSfxs() &&
           SameAmbients(a.GetSfxAmbients(), b.GetSfxAmbients()) && a.GetOscs() == b.GetOscs();
}

}  // namespace CL
