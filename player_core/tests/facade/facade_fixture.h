#pragma once
// A show folder written in code and a facade built on it. The default show
// has songs "1", "3" and "10", each four bars of 4/4 at ppqn 480 (7680
// ticks, bar names "0".."3"); song 3 shows score page 12 from tick 0 and
// song 10 from tick 960. Its change log "Show-3.4.logdata" has a song log
// per song.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/Sources/changelog/change_log.h"
#include "core/Sources/showdata/show_data.h"
#include "player_core/Sources/commands/command_relay.h"
#include "tests/support/changelogs/change_log_builder.h"
#include "tests/support/players/recording_player.h"
#include "tests/support/players/test_interface.h"
#include "tests/support/shows/show_builder.h"
#include "tests/support/shows/show_folder.h"
#include "tests/support/temp_dir.h"

namespace facade_test {

using Calls = std::vector<std::string>;

inline zarn::test::SongDef FourBars(const std::string& number, std::map<uint32_t, uint32_t> pages = {{0, 1}}) {
    return zarn::test::SongDef{.number = number, .name = "Song " + number, .ppqn = 480, .length = 7680, .pages = pages};
}

inline zarn_midi::ShowData DefaultShow() {
    return zarn::test::BuildShow("Show",
                                 {FourBars("1"), FourBars("3", {{0, 12}}), FourBars("10", {{0, 2}, {960, 12}})});
}

// A change log with empty song logs for 1, 3 and 10, version 3.4.
inline zarn::test::ChangeLogBuilder DefaultLog() {
    zarn::test::ChangeLogBuilder builder("Show", "Cust");
    builder.Version(3, 4);
    for (const char* number : {"1", "3", "10"}) builder.Song(number, std::string("Song ") + number, 480, 7680);
    return builder;
}

// A show folder, a settings folder and, once Open() has run, a facade on them.
class FacadeTest : public ::testing::Test {
protected:
    // Writes the show data and change log(s) before Open.
    void WriteShow(const zarn_midi::ShowData& data = DefaultShow(), const std::string& name = "Show.showdata") {
        zarn::test::WriteShowDataFile(show.path(), name, data);
    }
    void WriteLog(const CL::ChangeLog& log, const std::string& name = "Show-3.4.logdata") {
        zarn::test::WriteChangeLogFile(show.path(), name, log);
    }
    zarn::test::TestInterface& Open(zarn::test::TestInterface::EditorFactory makeEditor = {}) {
        facade = std::make_unique<zarn::test::TestInterface>(show.path().string(), settings.path().string(), log,
                                                             std::move(makeEditor));
        return *facade;
    }
    // The default show and log, opened, with the call log cleared.
    zarn::test::TestInterface& OpenDefault(const CL::ChangeLog& changeLog = DefaultLog().Build()) {
        WriteShow();
        WriteLog(changeLog);
        Open();
        log.Clear();
        return *facade;
    }
    zarn::test::FacadePlayer& Player() { return facade->RecordedPlayer(); }
    void TearDown() override { facade.reset(); }

    zarn::test::TempDir show;
    zarn::test::TempDir settings;
    zarn::test::CallLog log;
    std::unique_ptr<zarn::test::TestInterface> facade;
};

// Admits or refuses every decision of this machine's operator.
class FixedRelay : public zarn::CommandRelay {
public:
    explicit FixedRelay(bool admit) : admit_(admit) {}
    bool AdmitLocal(const zarn::PlayerCommand&) override { return admit_; }
    std::int64_t LeadNs() override { return 0; }
    void Announce(const zarn::PlayerCommand& command) override { announced.push_back(command.kind); }
    std::vector<zarn::CommandKind> announced;

private:
    bool admit_;
};

}  // namespace facade_test
