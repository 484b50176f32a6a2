#pragma once
// A show written in code (songs "1" and "2", 4/4 at 120 bpm, ppqn 480, ten
// bars each, the first bar a pickup) and its player on the test engine.
#include <memory>
#include <string>
#include <vector>

#include "core/Sources/changelog/change_log.h"
#include "engine/Sources/kestrun2/ke2_audio_interface.h"
#include "musical_ui/tests/main_window/test_engine.h"
#include "tests/support/changelogs/change_log_builder.h"
#include "tests/support/shows/show_builder.h"
#include "tests/support/shows/show_folder.h"
#include "tests/support/temp_dir.h"

namespace zarn::test {

inline constexpr uint32_t kSongLength = 19200;

inline ChangeLogBuilder TwoSongLog() { return ChangeLogBuilder("S").Song("1", "One", 480, kSongLength); }
inline ChangeLogBuilder& AddSongTwo(ChangeLogBuilder& log) { return log.Song("2", "Two", 480, kSongLength); }

class ShowFixture {
public:
    // Writes the show with the change log (file "S-<major>.<minor>.logdata")
    // and makes its player.
    std::shared_ptr<Ke2AudioInterface> Player(const CL::ChangeLog& log, const std::string& logFile = "S-1.0.logdata") {
        WriteShowDataFile(show_.path(), "S.showdata", BuildShow("S", {Song("1"), Song("2")}));
        WriteChangeLogFile(show_.path(), logFile, log);
        return std::make_shared<Ke2AudioInterface>(show_.path().string(), data_.path().string(), nullptr,
                                                   engine.Environment());
    }

    TestEngine engine;

private:
    static SongDef Song(const std::string& number) {
        SongDef song{number, "Song " + number, 480, kSongLength};
        TrackDef track;
        track.id = number == "1" ? 0 : 1;
        track.name = "Beat";
        for (uint32_t tick = 1920; tick < kSongLength; tick += 480) {
            track.events.push_back(NoteOn(tick, 60));
            track.events.push_back(NoteOff(tick + 240, 60));
        }
        song.tracks = {track};
        return song;
    }

    TempDir show_;
    TempDir data_;
};

}  // namespace zarn::test
