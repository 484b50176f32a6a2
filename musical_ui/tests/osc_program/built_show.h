#pragma once
// A show written in code with any song numbers and a change log from the
// builder, and its player on the test engine with the given OSC callback.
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

inline constexpr uint32_t kBuiltSongLength = 19200;

class BuiltShow {
public:
    // The change log must hold the same song numbers.
    std::shared_ptr<Ke2AudioInterface> Player(const std::vector<std::string>& songs, const CL::ChangeLog& log,
                                              std::shared_ptr<PlayerOscCallback> callback = nullptr) {
        std::vector<SongDef> defs;
        for (const std::string& number : songs) {
            SongDef song{number, "Song " + number, 480, kBuiltSongLength};
            TrackDef track;
            track.id = static_cast<uint16_t>(defs.size());
            track.name = "Beat";
            for (uint32_t tick = 1920; tick < kBuiltSongLength; tick += 480) {
                track.events.push_back(NoteOn(tick, 60));
                track.events.push_back(NoteOff(tick + 240, 60));
            }
            song.tracks = {track};
            defs.push_back(song);
        }
        WriteShowDataFile(show_.path(), "S.showdata", BuildShow("S", defs));
        WriteChangeLogFile(show_.path(), "S-1.0.logdata", log);
        return std::make_shared<Ke2AudioInterface>(show_.path().string(), data_.path().string(),
                                                   std::move(callback), engine.Environment());
    }

    static ChangeLogBuilder Log(const std::vector<std::string>& songs) {
        ChangeLogBuilder log("S");
        for (const std::string& number : songs) log.Song(number, "Song " + number, 480, kBuiltSongLength);
        return log;
    }

    TestEngine engine;

private:
    TempDir show_;
    TempDir data_;
};

}  // namespace zarn::test
