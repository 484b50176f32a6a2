// The editor's stem edits: one undoable action each.
#include <algorithm>

#include "core/Sources/changelog/active_change_log.h"
#include "core/Sources/changelog/editor.h"
#include "core/Sources/changelog/editor_exceptions.h"

namespace CL {

// Returned by value, so the caller can go on using the assignment after the lock is released.
StemAssignment Editor::GetStems() const {
    ActiveChangeLogShared lock;
    return lock.Get().GetStems();
}

std::vector<StemTrack> Editor::GetStemTracks() const { return ListStemTracks(showData_, GetStems()); }

std::vector<std::string> Editor::GetSoundingStems() const {
    // One copy serves both calls, so the track list and the stems it is judged by belong to the
    // same state.
    const StemAssignment stems = GetStems();
    return SoundingStems(ListStemTracks(showData_, stems), stems);
}

// Takes no lock itself; the caller must hold the exclusive one.
void Editor::RecordStems_(ChangeLog& changeLog, const StemAssignment& after) {
    EditorHistory& history = GetActiveHistory();
    history.BeginAction();
    // Must come before SetStems, or the old state would be recorded as equal to the new one. The
    // commit comes last, so a throw on the way leaves both stacks as they were.
    history.RecordStems(changeLog.GetStems(), after);
    changeLog.SetStems(after);
    history.CommitAction();
}

void Editor::AddStem(const std::string& name) {
    ActiveChangeLogExclusive lock;
    ChangeLog& changeLog = lock.Get();
    // An empty text means the name is acceptable; any other text becomes the refusal's message.
    if (const std::string problem = NewStemProblem(changeLog.GetStems(), name); !problem.empty()) {
        throw EditorEditNotAllowed(problem);
    }
    StemAssignment after = changeLog.GetStems();
    after.addedStems.push_back(name);
    RecordStems_(changeLog, after);
}

void Editor::MoveTrackToStem(std::uint16_t trackId, const std::string& stem) {
    ActiveChangeLogExclusive lock;
    ChangeLog& changeLog = lock.Get();
    const StemAssignment& before = changeLog.GetStems();
    if (!before.HasStem(stem)) throw EditorEditNotAllowed("There is no stem \"" + stem + "\".");
    const std::vector<StemTrack> tracks = ListStemTracks(showData_, before);
    const auto track = std::find_if(tracks.begin(), tracks.end(), [&](const StemTrack& t) { return t.trackId == trackId; });
    if (track == tracks.end()) {
        // The id's low four bits are the channel counted from 0, the bits above them the port:
        // 0x12 reads as port 1, channel 3.
        throw EditorEditNotAllowed("The show has no track on port " + std::to_string(trackId >> 4) + ", channel " +
                                   std::to_string((trackId & 0x0F) + 1) + ".");
    }
    // Leaving before anything is recorded avoids an undo action without effect and keeps the redo
    // stack.
    if (track->stem == stem) return;
    StemAssignment after = before;
    // movedTracks lists just the tracks away from their default stem, so moving one home erases
    // its entry instead of storing the default.
    if (DefaultStemOf(trackId, track->program) == stem) {
        after.movedTracks.erase(trackId);
    } else {
        after.movedTracks[trackId] = stem;
    }
    RecordStems_(changeLog, after);
}

}  // namespace CL
