#pragma once
// The show the Qt Quick benchmarks measure on: show "S" with one builder song
// "1" (4/4, ppqn 480) of a given length and its change log, written to a
// fresh folder, and the player on it over the test engine.
#include <cstdint>
#include <memory>
#include <string>

#include "engine/Sources/kestrun2/ke2_audio_interface.h"
#include "musical_ui/tests/main_window/test_engine.h"
#include "tests/support/changelogs/change_log_builder.h"
#include "tests/support/shows/show_builder.h"
#include "tests/support/shows/show_folder.h"
#include "tests/support/temp_dir.h"

namespace zarn::bench {

constexpr uint32_t kBar = 1920;

inline uint32_t SongLength(int bars) { return static_cast<uint32_t>(bars) * kBar; }

// Song "1" of `bars` bars whose one track, "Beat", holds a single note at `noteAt`.
inline zarn::test::SongDef BeatSong(int bars, uint32_t noteAt = 0) {
    zarn::test::SongDef song{"1", "One", 480, SongLength(bars)};
    zarn::test::TrackDef track;
    track.name = "Beat";
    track.events = {zarn::test::NoteOn(noteAt, 60), zarn::test::NoteOff(noteAt + 240, 60)};
    song.tracks = {track};
    return song;
}

// The change log of show "S" with the song of `bars` bars and no events yet.
inline zarn::test::ChangeLogBuilder SongLog(int bars) {
    zarn::test::ChangeLogBuilder log("S");
    log.Song("1", "One", 480, SongLength(bars));
    return log;
}

// That log with `events` events spread over the song: vamps, markers,
// caesuras and cuts in turn, each inside its own stretch.
inline zarn::test::ChangeLogBuilder SpreadEventsLog(int bars, int events) {
    zarn::test::ChangeLogBuilder log = SongLog(bars);
    const uint32_t stride = SongLength(bars) / static_cast<uint32_t>(events + 1);
    for (int i = 0; i < events; ++i) {
        const uint32_t at = stride * static_cast<uint32_t>(i + 1);
        switch (i % 4) {
            case 0: log.Vamp(at, at + stride / 2); break;
            case 1: log.Marker(at, "Marker " + std::to_string(i)); break;
            case 2: log.Caesura(at); break;
            default: log.Cut(at, at + stride / 2); break;
        }
    }
    return log;
}

// A benchmark's fixture derives from this: its own parts are made after the
// player and go before it.
class BenchShow {
public:
    BenchShow(const zarn::test::SongDef& song, const zarn::test::ChangeLogBuilder& log) {
        zarn::test::WriteShowDataFile(show.path(), "S.showdata", zarn::test::BuildShow("S", {song}));
        zarn::test::WriteChangeLogFile(show.path(), "S-1.0.logdata", log.Build());
        player = std::make_shared<zarn::Ke2AudioInterface>(show.path().string(), data.path().string(), nullptr,
                                                           engine.Environment());
    }

    zarn::test::TestEngine engine;
    zarn::test::TempDir show;
    zarn::test::TempDir data;
    std::shared_ptr<zarn::Ke2AudioInterface> player;
};

}  // namespace zarn::bench
