#pragma once
// The edits of one song: its identity, its attacca state and one event
// sequence per change-log event kind.
#include <cstdint>
#include <functional>
#include <istream>
#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "core/Sources/changelog/caesura.h"
#include "core/Sources/changelog/change_log_sequence.h"
#include "core/Sources/changelog/click.h"
#include "core/Sources/changelog/cut.h"
#include "core/Sources/changelog/fermata.h"
#include "core/Sources/changelog/marker_sequence.h"
#include "core/Sources/changelog/osc.h"
#include "core/Sources/changelog/repeat.h"
#include "core/Sources/changelog/sfx.h"
#include "core/Sources/changelog/sfx_ambient.h"
#include "core/Sources/changelog/tempo_scale.h"
#include "core/Sources/changelog/transpose.h"
#include "core/Sources/changelog/vamp.h"
#include "core/Sources/common/file_version.h"
#include "core/Sources/sequences/zarn_sequence.h"
#include "zarn_core_export.h"

namespace std_midi {
class MIDIFile;
}  // namespace std_midi

namespace CL {

struct CLGenerationProperties;

class ZARN_CORE_API SongLog {
public:
    using VampSequence = ChangeLogSequence<Vamp>;
    using RepeatSequence = ChangeLogSequence<Repeat>;
    using CutSequence = ChangeLogSequence<Cut>;
    using TransposeSequence = ChangeLogSequence<Transpose>;
    using TempoScaleSequence = ChangeLogSequence<TempoScale>;
    using ClickSequence = ChangeLogSequence<Click>;
    using FermataSequence = ChangeLogSequence<Fermata>;
    using CaesuraSequence = ChangeLogSequence<Caesura>;
    using SfxSequence = ChangeLogSequence<Sfx>;
    using SfxAmbientSequence = ChangeLogSequence<SfxAmbient>;
    using OscSequence = ChangeLogSequence<Osc>;

    // Empty identity, twelve empty sequences.
    SongLog();
    SongLog(const std::string& songNumber, const std::string& songName, uint16_t ppqn, uint32_t songLength);
    // Reads one song-log block of a binary change-log file of `version`: the
    // identity, then K sequence blocks in any order (a later block of a kind
    // replaces an earlier one). An unknown code, 'S' included, throws
    // CL::UnknownSequenceType "SongLog found unknown event code: 0X.. at <offset>";
    // a block missing one of the nine always-written kinds fails the
    // completion check (std::logic_error). Events without an id get one.
    SongLog(std::istream& in, const cmn::FileVersion& version);
    // From the marker directives of a MIDI file's first track, for show
    // packaging (core/Sources/import/): identity and attacca state from the
    // file name, ppqn and length from the file; start and end halves are
    // paired into vamps, repeats, fermatas and ambient effects, in and out
    // points set the packaging ticks. An unpaired half throws
    // CL::MIDIFileLoopError; directive errors pass unchanged. Events get ids
    // only with advanced features.
    SongLog(const std_midi::MIDIFile& file, const CLGenerationProperties& properties);
    // Copies every event into new sequences: the copy shares nothing.
    SongLog(const SongLog& other);
    // Replaces every sequence by a copy; assigning to itself throws
    // std::logic_error "SongLog::operator= Copy to self".
    SongLog& operator=(const SongLog& other);
    ~SongLog();

    std::string GetSongNumber() const { return songNumber_; }
    void SetSongNumber(const std::string& value) { songNumber_ = value; }
    std::string GetSongName() const { return songName_; }
    void SetSongName(const std::string& value) { songName_ = value; }
    uint16_t GetPulsesPerQuarterNote() const { return ppqn_; }
    void SetPulsesPerQuarterNote(uint16_t value) { ppqn_ = value; }
    uint32_t GetSongLength() const { return songLength_; }
    void SetSongLength(uint32_t value) { songLength_ = value; }
    // 0 play, 1 attacca, 2 skip.
    uint8_t GetAttaccaState() const { return attaccaState_; }
    void SetAttaccaState(uint8_t value) { attaccaState_ = value; }

    const VampSequence& GetVamps() const { return *vamps_; }
    VampSequence& GetVamps() { return *vamps_; }
    const RepeatSequence& GetRepeats() const { return *repeats_; }
    RepeatSequence& GetRepeats() { return *repeats_; }
    const CutSequence& GetCuts() const { return *cuts_; }
    CutSequence& GetCuts() { return *cuts_; }
    const TransposeSequence& GetTranspositions() const { return *transpositions_; }
    TransposeSequence& GetTranspositions() { return *transpositions_; }
    const TempoScaleSequence& GetTempoScales() const { return *tempoScales_; }
    TempoScaleSequence& GetTempoScales() { return *tempoScales_; }
    const MarkerSequence& GetMarkers() const { return *markers_; }
    MarkerSequence& GetMarkers() { return *markers_; }
    const ClickSequence& GetClicks() const { return *clicks_; }
    ClickSequence& GetClicks() { return *clicks_; }
    const FermataSequence& GetFermatas() const { return *fermatas_; }
    FermataSequence& GetFermatas() { return *fermatas_; }
    const CaesuraSequence& GetCaesuras() const { return *caesuras_; }
    CaesuraSequence& GetCaesuras() { return *caesuras_; }
    const SfxSequence& GetSfxs() const { return *sfxs_; }
    SfxSequence& GetSfxs() { return *sfxs_; }
    const SfxAmbientSequence& GetSfxAmbients() const { return *sfxAmbients_; }
    SfxAmbientSequence& GetSfxAmbients() { return *sfxAmbients_; }
    const OscSequence& GetOscs() const { return *oscs_; }
    OscSequence& GetOscs() { return *oscs_; }
    std::shared_ptr<SfxSequence> GetSfxsPtr() const { return sfxs_; }
    std::shared_ptr<SfxAmbientSequence> GetSfxAmbientsPtr() const { return sfxAmbients_; }
    // The twelve sequences in their fixed order: vamps, repeats, cuts,
    // transpositions, tempo scales, markers, clicks, caesuras, fermatas,
    // sound effects, ambient sound effects, OSC cues.
    const std::vector<std::shared_ptr<cmn::ZARNSequence>>& GetAllSequences() const { return allSequences_; }

    // Each replaces its kind's sequence and its entry in the list of all
    // sequences; an empty pointer is refused with std::invalid_argument.
    void SetVamps(std::shared_ptr<VampSequence> sequence);
    void SetRepeats(std::shared_ptr<RepeatSequence> sequence);
    void SetCuts(std::shared_ptr<CutSequence> sequence);
    void SetTranspositions(std::shared_ptr<TransposeSequence> sequence);
    void SetTempoScales(std::shared_ptr<TempoScaleSequence> sequence);
    void SetMarkers(std::shared_ptr<MarkerSequence> sequence);
    void SetClicks(std::shared_ptr<ClickSequence> sequence);
    void SetFermatas(std::shared_ptr<FermataSequence> sequence);
    void SetCaesuras(std::shared_ptr<CaesuraSequence> sequence);
    void SetSfxs(std::shared_ptr<SfxSequence> sequence);
    void SetAmbients(std::shared_ptr<SfxAmbientSequence> sequence);
    void SetOscs(std::shared_ptr<OscSequence> sequence);

    // Ticks that show packaging sets for the sibling edition (Parlune) and
    // the third product kind (Dovetone); each setter also marks its tick set.
    uint32_t GetParluneStartTicks() const { return parluneStart_; }
    uint32_t GetParluneEndTicks() const { return parluneEnd_; }
    uint32_t GetDovetoneStartTicks() const { return dovetoneStart_; }
    uint32_t GetDovetoneEndTicks() const { return dovetoneEnd_; }
    bool HasParluneStartTicks() const { return hasParluneStart_; }
    bool HasParluneEndTicks() const { return hasParluneEnd_; }
    bool HasDovetoneStartTicks() const { return hasDovetoneStart_; }
    bool HasDovetoneEndTicks() const { return hasDovetoneEnd_; }
    void SetParluneStartTicks(uint32_t tick);
    void SetParluneEndTicks(uint32_t tick);
    void SetDovetoneStartTicks(uint32_t tick);
    void SetDovetoneEndTicks(uint32_t tick);

    // Gives events ids "<song number>.<kind word>.<n>", n counted from 1 in
    // each sequence. With onlyMissing false every event gets a fresh id. With
    // true, events that have an id keep it, and the others are numbered on
    // from the number of events that have one, skipping every n whose id some
    // event of the song already carries, so no two events end up sharing one.
    void CreateEventIdsForAllSequences(bool onlyMissing);
    // The caesuras shown for the running edition: all but those whose version
    // target is the ignored one.
    CaesuraSequence GetDisplayCaesuras() const;
    // References into the song log's own caesuras; valid until they change.
    std::vector<std::reference_wrapper<const Caesura>> GetDisplayCaesurasRef() const;
    // Every event by its id, sequences in their fixed order; a later event of
    // the same id replaces the earlier one, and events without an id share the
    // empty key. The pointers are valid until a sequence changes.
    std::map<std::string, const cmn::ZarnEvent*> GetEventsByEventId() const;
    // Any id on an event other than an OSC cue, or any sound effect, ambient
    // effect or OSC cue at all.
    bool HasAdvancedFeatures() const;
    // The volume the OSC cues at or before the tick have set: the last cue in
    // sequence order whose message starts "/zarn/volume " or "/zarn/fadeto "
    // followed by a readable level in decibels; 1.0 when there is none.
    double VolumeAtTick(uint32_t tick) const;

    // Writes the song-log block for `version`: the identity, K, then the
    // blocks of the sequences that version holds, in the fixed order.
    void WriteBinary(std::ostream& out, const cmn::FileVersion& version) const;
    // False for the nine kinds whose block is written even when empty
    // ('@' 'A' 'B' 'C' 'D' 'E' 'L' 'M' 'N'), true for every other code.
    static bool IsOptionalSequenceToWrite(uint8_t code);
    // False for sound effects and ambient effects up to major version 3, and
    // always for OSC cues, which have no binary record.
    static bool ShouldWriteSequenceForVersion(uint8_t code, const cmn::FileVersion& version);
    // How many sequence blocks WriteBinary writes for `version` (the K byte).
    uint64_t NumSequencesWithElementsAndNotOptionalOrInvalid(const cmn::FileVersion& version) const;

    // "SongLog(song_number=..., song_name=..., ppqn=..., song_length=..., attacca_state=<name>)".
    void WriteString(std::ostream& out) const;
    // Tabs for the depth, WriteString and a line end, then each sequence's
    // events one level deeper.
    void WriteStringDetailed(std::ostream& out, int depth) const;

private:
    // Checks that all twelve sequences exist (std::logic_error naming the
    // missing member) and lists them in their fixed order.
    void MakeAllSequences_();
    void MakeEmptySequences_();
    // Whether WriteBinary writes this sequence's block for the version.
    static bool WritesBlock_(cmn::ZARNSequence& sequence, const cmn::FileVersion& version);
    void CopyFrom_(const SongLog& other);
    void Swap_(SongLog& other) noexcept;

    std::string songNumber_;
    std::string songName_;
    uint16_t ppqn_ = 0;
    uint32_t songLength_ = 0;
    uint8_t attaccaState_ = 0;

    std::shared_ptr<VampSequence> vamps_;
    std::shared_ptr<RepeatSequence> repeats_;
    std::shared_ptr<CutSequence> cuts_;
    std::shared_ptr<TransposeSequence> transpositions_;
    std::shared_ptr<TempoScaleSequence> tempoScales_;
    std::shared_ptr<MarkerSequence> markers_;
    std::shared_ptr<ClickSequence> clicks_;
    std::shared_ptr<FermataSequence> fermatas_;
    std::shared_ptr<CaesuraSequence> caesuras_;
    std::shared_ptr<SfxSequence> sfxs_;
    std::shared_ptr<SfxAmbientSequence> sfxAmbients_;
    std::shared_ptr<OscSequence> oscs_;
    std::vector<std::shared_ptr<cmn::ZARNSequence>> allSequences_;

    uint32_t parluneStart_ = 0;
    uint32_t parluneEnd_ = 0;
    uint32_t dovetoneStart_ = 0;
    uint32_t dovetoneEnd_ = 0;
    bool hasParluneStart_ = false;
    bool hasParluneEnd_ = false;
    bool hasDovetoneStart_ = false;
    bool hasDovetoneEnd_ = false;
};

// Identity, attacca, then the sequences of vamps, repeats, cuts,
// transpositions, tempo scales, markers, clicks, fermatas and caesuras. Sound
// effects, ambient effects, OSC cues and the packaging ticks do not count.
ZARN_CORE_API bool operator==(const SongLog& a, const SongLog& b);

}  // namespace CL
