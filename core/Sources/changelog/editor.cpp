/*
 * Sets up the editor, switches between songs, numbers sound-effect ids and edits what belongs to
 * the whole show: sound effects, output paths and networks. Public operations that reach the
 * change log take its lock themselves; the helpers they call under it take none, because the lock
 * is not recursive. A sound-effect change is applied to the change log first and then recorded,
 * with its state before and after, in the selected song's history. Output paths and networks are
 * written straight to the change log.
 */
#include "core/Sources/changelog/editor.h"

#include <algorithm>
#include <climits>
#include <optional>
#include <memory>
#include <stdexcept>
#include <utility>

#include "core/Sources/changelog/active_change_log.h"
#include "core/Sources/changelog/editor_checks.h"
#include "core/Sources/changelog/editor_exceptions.h"
#include "core/Sources/showdata/show_data.h"
#include "kit/format.h"
#include "kit/map_at.h"

namespace CL {
namespace {

// The number after the last '.' of a sound-effect id, when it is a plain
// non-negative decimal within the int range; anything else is not a number
// this editor handed out, and must neither stop the show from opening nor
// make the counter jump.
std::optional<uint32_t> SfxIdNumber(const std::string& id) {
    // Only the text after the last dot counts: "sfx.012" gives 12, while "sfx.", "012" and
    // "sfx.1a" give nothing.
    const size_t dot = id.rfind('.');
    if (dot == std::string::npos || dot + 1 == id.size()) return std::nullopt;
    uint64_t number = 0;
    for (size_t i = dot + 1; i < id.size(); ++i) {
        const char c = id[i];
        if (c < '0' || c > '9') return std::nullopt;
        number = number * 10 + static_cast<uint64_t>(c - '0');
        // Checked after each digit, so number is at most INT_MAX before the next multiplication
        // and a long row of digits cannot overflow the 64 bits.
        if (number > INT_MAX) return std::nullopt;
    }
    return static_cast<uint32_t>(number);
}

// Three is a minimum width: 7 becomes "007" and 1234 stays "1234".
std::string PaddedSuffix(uint64_t number) { return kit::format("%03llu", static_cast<unsigned long long>(number)); }

}  // namespace

Editor::Editor(const zarn_midi::ShowData& show) : showData_(show) {
    ActiveChangeLogExclusive lock;
    ChangeLog& changeLog = lock.Get();
    // Must come before the first song number is read, since an empty log has none to dereference.
    if (changeLog.GetSongLogs().empty() || show.GetSongs().empty()) throw std::out_of_range(kit::kInvalidMapKey);
    selectedSongNumber_ = *changeLog.SongNumbersBegin();
    // Runs before the tick lists are built, so they come from the cleaned clicks. It also moves
    // the selection, which is why the next line looks the song log up by selectedSongNumber_
    // again.
    RemoveBadClickEdits_(changeLog);
    CreateBeatTickIndices_(*changeLog.GetSongLog(selectedSongNumber_));
    LoadBarStrings_();
    readOnly_ = changeLog.ReadOnly();
    InitializeSfxEventIdSuffix(changeLog);
}

// showData_ is a reference, so a copy reads the same show, which must outlive both editors.
Editor::Editor(const Editor& other) = default;
Editor::~Editor() = default;

void Editor::SelectSongLogForEditing(const std::string& songNumber) {
    // Returns before locking, so choosing the current song again does not refresh its tick lists.
    if (songNumber == selectedSongNumber_) return;
    ActiveChangeLogShared lock;
    const ChangeLog& changeLog = lock.Get();
    const std::shared_ptr<const SongLog> songLog = changeLog.GetSongLog(songNumber);
    DoSelectSongLogForEditing_(songNumber, *songLog);
}

void Editor::DoSelectSongLogForEditing_(const std::string& songNumber, const SongLog& songLog) {
    // Built in a local first: if this throws, the old selection and its tick lists still belong
    // together.
    TickTables tables = BuildTickTables_(songNumber, songLog);
    selectedSongNumber_ = songNumber;
    beatTicks_ = std::move(tables.beats);
    timelineBeatTicks_ = std::move(tables.timelineBeats);
    barTicks_ = std::move(tables.bars);
}

// Indexing creates an empty history for a song without one. References to a map's elements stay
// valid when other songs are added.
EditorHistory& Editor::GetActiveHistory() { return histories_[selectedSongNumber_]; }

const TL::Timeline& Editor::GetActiveTimeline() const {
    return showData_.GetSongData(selectedSongNumber_).GetTimeline();
}

void Editor::InitializeSfxEventIdSuffix(const ChangeLog& changeLog) {
    for (const std::unique_ptr<Sfx>& soundEffect : changeLog.GetSoundEffects()) {
        if (const std::optional<uint32_t> number = SfxIdNumber(soundEffect->EventId())) {
            // Takes the maximum, so the counter never goes down: ids ending in 3, 12 and 5 leave
            // it at 12 if it began at 0.
            sfxEventIdSuffix_ = std::max(sfxEventIdSuffix_, *number);
        }
    }
}

// The counter holds the last number used, so it is raised first: 12 gives "013".
std::string Editor::GetNextSfxEventIdSuffix() { return PaddedSuffix(++sfxEventIdSuffix_); }

std::string Editor::PreviewNextSfxEventId() const {
    // Widened to 64 bits before adding, so the sum cannot wrap to 0.
    return "sfx." + PaddedSuffix(static_cast<uint64_t>(sfxEventIdSuffix_) + 1);
}

const Sfx& Editor::AddSoundEffect(const Sfx& soundEffect) {
    auto copy = std::make_unique<Sfx>(soundEffect);
    ValidateSoundEffect_(*copy);
    detail::RefuseNonFiniteProperties(copy->sfx_properties());
    ActiveChangeLogExclusive lock;
    ChangeLog& changeLog = lock.Get();
    // The size before appending is the index the new effect will get, which the history needs as
    // its place.
    const std::size_t place = changeLog.GetSoundEffects().size();
    changeLog.AddSoundEffect(std::move(copy));
    // The local copy is empty after the move, so the stored effect is read back from the end of
    // the list.
    const Sfx& stored = *changeLog.GetSoundEffects().back();
    RecordShowWide_(nullptr, &stored, place);
    return stored;
}

// Callers hold the writer lock. A null before stands for an addition and a null after for a
// deletion; both are given for an edit.
void Editor::RecordShowWide_(const Sfx* before, const Sfx* after, std::size_t place) {
    EditorHistory& history = GetActiveHistory();
    history.BeginAction();
    history.RecordShowWide(before, after, place);
    history.CommitAction();
}

void Editor::ValidateSoundEffect_(const Sfx& soundEffect) const {
    if (soundEffect.EventId().empty()) {
        throw EditorEditNotAllowed("A new SFX cannot be created without an event Id.");
    }
}

namespace {
ChangeLog::SoundEffectVector::iterator FindSoundEffect(ChangeLog& changeLog, const Sfx& soundEffect) {
    auto& effects = changeLog.GetSoundEffectsToEdit();
    const auto found = std::find_if(effects.begin(), effects.end(), [&](const std::unique_ptr<Sfx>& stored) {
        // Compares by value, so of several equal effects the first is taken. The iterator is good
        // only while the caller holds the lock and leaves the list's size alone.
        return stored->operator==(soundEffect);
    });
    if (found == effects.end()) throw EditorEventNotFound();
    return found;
}
}  // namespace

void Editor::DeleteSoundEffect(const Sfx& soundEffect) {
    ActiveChangeLogExclusive lock;
    ChangeLog& changeLog = lock.Get();
    auto& effects = changeLog.GetSoundEffectsToEdit();
    const auto found = FindSoundEffect(changeLog, soundEffect);
    // Taken out of the list before erasing, so the effect lives until it is recorded; the place is
    // also worked out first, because erase invalidates the iterator.
    const std::unique_ptr<Sfx> removed = std::move(*found);
    const auto place = static_cast<std::size_t>(found - effects.begin());
    effects.erase(found);
    RecordShowWide_(removed.get(), nullptr, place);
}

const Sfx& Editor::EditSoundEffectSFXPropertyValues(const Sfx& soundEffect, const SfxProperties& properties) {
    detail::RefuseNonFiniteProperties(properties);
    ActiveChangeLogExclusive lock;
    ChangeLog& changeLog = lock.Get();
    const auto found = FindSoundEffect(changeLog, soundEffect);
    Sfx& stored = **found;
    // Copied before the new properties are set, otherwise the history would get the same state
    // twice and undo could not restore the old one.
    const Sfx before(stored);
    stored.sfx_properties(properties);
    RecordShowWide_(&before, &stored, static_cast<std::size_t>(found - changeLog.GetSoundEffectsToEdit().begin()));
    return stored;
}

OutputPathMapT Editor::GetOutputPathMap() const {
    ActiveChangeLogExclusive lock;
    return lock.Get().GetOutputPaths();
}

void Editor::SetOutputPath(const OutputPath& path) {
    ActiveChangeLogExclusive lock;
    lock.Get().GetOutputPaths().insert_or_assign(path.GetId(), path);
}

void Editor::DeleteOutputPath(const OutputPath& path) {
    ActiveChangeLogExclusive lock;
    lock.Get().GetOutputPaths().erase(path.GetId());
}

NetworkPathVectorT Editor::GetNetworks() const {
    ActiveChangeLogShared lock;
    return lock.Get().GetNetworks();
}

void Editor::UpdateNetworks(const NetworkPathVectorT& networks) {
    // Copied before locking, so the writer lock is held just for the move.
    NetworkPathVectorT copy(networks);
    ActiveChangeLogExclusive lock;
    lock.Get().GetNetworks() = std::move(copy);
}

cmn::ZARNVersion Editor::GetVersion() const {
    ActiveChangeLogShared lock;
    return lock.Get().GetVersion();
}

void Editor::CreateEventIdsForAllSequences(bool onlyMissing) {
    ActiveChangeLogExclusive lock;
    lock.Get().CreateEventIdsForAllSequences(onlyMissing);
}

}  // namespace CL
