#pragma once
// Shows and change logs for the editor tests. Songs are 4/4 at ppqn 480 with a
// beat every 480 ticks (bars named "0", "1", ...); the show's songs get their
// change-log song logs from a zarn::test::ChangeLogBuilder, which is
// installed as the active change log before the editor is built on the show.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "core/Sources/changelog/active_change_log.h"
#include "core/Sources/changelog/change_log.h"
#include "core/Sources/changelog/editor.h"
#include "core/Sources/showdata/show_data.h"
#include "tests/support/changelogs/active_change_log_scope.h"
#include "tests/support/changelogs/change_log_builder.h"
#include "tests/support/shows/show_builder.h"

namespace editor_test {

// The editor with its protected grid and helpers in reach.
class ProbeEditor : public CL::Editor {
public:
    using CL::Editor::Editor;
    using CL::Editor::GetActiveHistory;
    using CL::Editor::GetBeatAlignedTickIndex_;
    using CL::Editor::GetOneBeatBefore;
    using CL::Editor::GetTimelineBeatAlignedTickIndex_;

    const TickList& beatTicks() const { return beatTicks_; }
    const TickList& timelineBeatTicks() const { return timelineBeatTicks_; }
    const TickList& barTicks() const { return barTicks_; }
};

inline zarn::test::SongDef SongDef(const std::string& number, uint32_t length = 7680) {
    zarn::test::SongDef def;
    def.number = number;
    def.name = "Song " + number;
    def.length = length;
    return def;
}

// A builder with songs "1" and "12" (7680 ticks each); events added to it go
// to song 12, the song the editor selects.
inline zarn::test::ChangeLogBuilder TwoSongLog() {
    zarn::test::ChangeLogBuilder builder("Show");
    builder.Song("1", "Song 1", 480, 7680).Song("12", "Song 12", 480, 7680);
    return builder;
}

inline std::vector<zarn::test::SongDef> TwoSongs() { return {SongDef("1"), SongDef("12")}; }

// The show, the active change log and an editor built on them.
class EditorScope {
public:
    EditorScope(const std::vector<zarn::test::SongDef>& songs, const CL::ChangeLog& log)
        : show_(zarn::test::BuildShow("Show", songs)), active_(log), editor_(show_) {}
    explicit EditorScope(const zarn::test::ChangeLogBuilder& builder) : EditorScope(TwoSongs(), builder.Build()) {}

    ProbeEditor& editor() { return editor_; }
    const zarn_midi::ShowData& show() const { return show_; }

private:
    zarn_midi::ShowData show_;
    zarn::test::ActiveChangeLogScope active_;
    ProbeEditor editor_;
};

// A copy of the active change log, taken under the reader lock (the editor
// must not be called while a test holds the lock).
inline CL::ChangeLog ActiveLogCopy() {
    ActiveChangeLogShared reader;
    return reader.Get();
}

inline CL::SongLog StoredSong(const std::string& number = "12") {
    ActiveChangeLogShared reader;
    return *reader.Get().GetSongLog(number);
}

using Spans = std::vector<std::pair<uint32_t, uint32_t>>;

template <class Sequence>
Spans SpansOf(const Sequence& sequence) {
    Spans spans;
    for (const auto& event : sequence) spans.emplace_back(event.start(), event.end());
    return spans;
}

inline Spans StoredVamps(const std::string& number = "12") { return SpansOf(StoredSong(number).GetVamps()); }

// The first stored event of a kind in song 12, copied.
template <class Kind, class Get>
Kind StoredEvent(Get get, size_t index = 0, const std::string& number = "12") {
    const CL::SongLog song = StoredSong(number);
    return get(song).at(index);
}

inline CL::Vamp StoredVamp(size_t index = 0, const std::string& number = "12") {
    return StoredEvent<CL::Vamp>([](const CL::SongLog& song) { return song.GetVamps(); }, index, number);
}

// Whether another holder could take the writer lock now.
inline bool WriterLockIsFree() {
    ActiveChangeLogExclusive other(std::defer_lock);
    return other.try_lock();
}

}  // namespace editor_test
