#pragma once
// One song ("1", 4/4 at ppqn 480, a beat every 480 ticks, 7680 ticks long,
// song start 1920), its change log made the active one, and an editor built
// on them. Stored events are added to the log before the editor is built.
#include <cctype>
#include <cstdint>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "core/Sources/changelog/active_change_log.h"
#include "core/Sources/changelog/change_log.h"
#include "core/Sources/changelog/copy_zarn_event.h"
#include "core/Sources/changelog/editable_sequence.h"
#include "core/Sources/changelog/editor.h"
#include "core/Sources/showdata/show_data.h"
#include "tests/support/changelogs/active_change_log_scope.h"
#include "tests/support/changelogs/change_log_builder.h"
#include "tests/support/shows/show_builder.h"

namespace validation_test {

inline const std::string kSong = "1";

inline zarn::test::SongDef OneSong(uint16_t ppqn = 480, uint32_t length = 7680) {
    zarn::test::SongDef def;
    def.number = kSong;
    def.name = "Song 1";
    def.ppqn = ppqn;
    def.length = length;
    return def;
}

inline zarn::test::ChangeLogBuilder OneSongLog(uint16_t ppqn = 480, uint32_t length = 7680) {
    zarn::test::ChangeLogBuilder builder("Show");
    builder.Song(kSong, "Song 1", ppqn, length);
    return builder;
}

class ProbeEditor : public CL::Editor {
public:
    using CL::Editor::Editor;
    const TickList& beatTicks() const { return beatTicks_; }
};

class Fixture {
public:
    // readOnly: the active change log is marked read-only before the editor
    // reads its flag, as a log from a newer program would be.
    explicit Fixture(const zarn::test::ChangeLogBuilder& log, const zarn::test::SongDef& song = OneSong(),
                     bool readOnly = false)
        : show_(zarn::test::BuildShow("Show", {song})), active_(log.Build()) {
        if (readOnly) {
            ActiveChangeLogExclusive writer;
            writer.Get().SetReadOnly(true);
        }
        editor_ = std::make_unique<ProbeEditor>(show_);
    }

    ProbeEditor& editor() { return *editor_; }

private:
    zarn_midi::ShowData show_;
    zarn::test::ActiveChangeLogScope active_;
    std::unique_ptr<ProbeEditor> editor_;
};

// Copies taken under the reader lock: the editor must not be called while a
// test holds it.
inline CL::SongLog StoredSong() {
    ActiveChangeLogShared reader;
    return *reader.Get().GetSongLog(kSong);
}

// Start and end of each event of a sequence, in order; (tick, 0) for kinds
// with a single tick.
using Spans = std::vector<std::pair<uint32_t, uint32_t>>;

inline Spans StoredSpans(uint8_t code) {
    const CL::SongLog song = StoredSong();
    return CL::VisitEditableSequence(song, code, [](const auto& sequence) {
        Spans spans;
        for (const cmn::ZarnEvent& event : sequence) spans.emplace_back(event.start(), event.end());
        return spans;
    });
}

// The stored event of a kind at an index, copied.
inline std::shared_ptr<cmn::ZarnEvent> StoredEvent(uint8_t code, size_t index = 0) {
    const CL::SongLog song = StoredSong();
    return CL::VisitEditableSequence(song, code, [index](const auto& sequence) {
        return CL::CopyZarnEvent(sequence.at(index));
    });
}

inline std::string HistoryText(const CL::Editor& editor) {
    std::ostringstream out;
    editor.WriteHistory(out);
    return out.str();
}

// A parameterised test's name from its row's name: letters and digits kept,
// everything else "_".
template <class Info>
std::string RowName(const Info& info) {
    std::string name;
    for (const char c : std::string(info.param.name)) name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    return name;
}

}  // namespace validation_test
