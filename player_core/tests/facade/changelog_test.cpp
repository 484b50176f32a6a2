// Change-log access: saving, switching files, versions, networks and output
// paths.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <vector>
#include <functional>
#include <string>

#include "facade_fixture.h"
#include "core/Sources/changelog/active_change_log.h"
#include "core/Sources/changelog/transpose.h"
#include "kit/path.h"

namespace facade_test {
namespace {

TEST_F(FacadeTest, ASaveWritesTheRaisedVersionsFileInTheSaveFolder) {
    OpenDefault();
    struct Case {
        const char* name;
        std::function<std::string(Interface&)> save;
        std::string version;
    };
    // From 3.4 a new major gives 4.0 and starts the minor again, a new minor gives 3.5, and a copy
    // raises the major but keeps the minor, 4.4; explicit numbers are taken as given.
    const Case cases[] = {
        {"new major", [](Interface& f) { return f.SaveChangelog(true); }, "4.0"},
        {"new minor", [](Interface& f) { return f.SaveChangelog(false); }, "3.5"},
        {"copy", [](Interface& f) { return f.SaveChangelogCopy(); }, "4.4"},
        {"given version", [](Interface& f) { return f.SaveChangelog(7, 2); }, "7.2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case starts from 3.4 again, so an expected version does not depend on the save
        // before it.
        facade->SetLogVersion("3.4");
        EXPECT_EQ(c.save(*facade), c.version);
        EXPECT_EQ(facade->GetLogVersion(), c.version);
        const std::string path = facade->GetChangelogFilename();
        EXPECT_EQ(kit::path::split(path).first, show.path().string());
        EXPECT_TRUE(std::filesystem::exists(path)) << path;
        // The 9 counts the hyphen and the eight characters of .logdata: for 4.0 the last 3 + 9 =
        // 12 characters must be -4.0.logdata.
        EXPECT_EQ(path.substr(path.size() - c.version.size() - 9), "-" + c.version + ".logdata");
        EXPECT_EQ(facade->GetLogMap().at(c.version), kit::path::basename(path));
    }
    EXPECT_EQ(facade->GetLogMap().size(), 5u);  // 3.4 and the four saves
}

TEST_F(FacadeTest, AFailedSaveKeepsTheVersion) {
    OpenDefault();
    const std::string before = facade->GetChangelogFilename();
    // A folder where the new file would go makes the write fail.
    const std::filesystem::path blocker = show.path() / "Show-3.5.logdata";
    std::filesystem::create_directory(blocker);
    // A non-empty folder also withstands a plain remove, so the blocker holds even if the save
    // clears its target first.
    std::filesystem::create_directory(blocker / "inside");
    EXPECT_ANY_THROW(facade->SaveChangelog(false));
    EXPECT_EQ(facade->GetLogVersion(), "3.4");
    EXPECT_EQ(facade->GetChangelogFilename(), before);
    EXPECT_EQ(facade->GetLogMap().count("3.5"), 0u);

    std::filesystem::remove_all(blocker);
    // The retry gets 3.5, not 3.6: the failed save used up no version number.
    EXPECT_EQ(facade->SaveChangelog(false), "3.5");
}

TEST_F(FacadeTest, SwitchingChangeLogsLoadsTheFileAndANewEditor) {
    WriteShow();
    WriteLog(DefaultLog().Build());
    // The vamp in the second log tells the two apart: the inverted loop count is 0 before the
    // switch and 1 after it.
    WriteLog(DefaultLog().Version(2, 0).Song("1", "Song 1", 480, 7680).Vamp(1920, 960).Build(), "Old-2.0.logdata");
    Open();
    // Opening the show may have called the player, so the record is emptied and the exact match
    // below covers the switch alone.
    log.Clear();
    EXPECT_EQ(facade->GetInvertedLoopEventCount(), 0u);

    facade->SetChangelogFilename("Old-2.0.logdata");
    EXPECT_EQ(log.Calls(), Calls{"Halt"});
    EXPECT_EQ(facade->GetLogVersion(), "2.0");
    EXPECT_EQ(facade->GetChangelogFilename(), kit::path::Join(show.path().string(), "Old-2.0.logdata"));
    EXPECT_EQ(facade->GetInvertedLoopEventCount(), 1u);
    // The editor must belong to the new log; one still bound to the old log would report 3.4
    // below.
    ASSERT_NE(facade->GetChangeLogEditor(), nullptr);
    EXPECT_EQ(facade->GetChangeLogEditor()->GetVersion().GetAsString(), "2.0");
    EXPECT_EQ(facade->GetLogMap().at("2.0"), "Old-2.0.logdata");
}

TEST_F(FacadeTest, AChangeLogThatDoesNotLoadLeavesTheCurrentOne) {
    OpenDefault();
    const std::string before = facade->GetChangelogFilename();
    // The name carries a version, 9.0, but the content cannot be read; the version must not reach
    // the log map from the name alone.
    show.write("Broken-9.0.logdata", "not a change log");
    EXPECT_ANY_THROW(facade->SetChangelogFilename("Broken-9.0.logdata"));
    EXPECT_EQ(facade->GetChangelogFilename(), before);
    EXPECT_EQ(facade->GetLogVersion(), "3.4");
    EXPECT_EQ(facade->GetLogMap().count("9.0"), 0u);
}

TEST_F(FacadeTest, OnlyAPlainFileNameOfTheShowFolderIsAccepted) {
    OpenDefault();
    const std::string before = facade->GetChangelogFilename();
    // Covers an empty name, the two dot names, a way up, an absolute path and a subfolder with
    // either separator; the backslash counts too, although POSIX allows it within a file name.
    for (const char* name : {"", ".", "..", "../Show-3.4.logdata", "/tmp/Show-3.4.logdata", "sub/Show-3.4.logdata",
                             "sub\\Show-3.4.logdata"}) {
        SCOPED_TRACE(name);
        EXPECT_THROW(facade->SetChangelogFilename(name), std::invalid_argument);
    }
    EXPECT_TRUE(log.Calls().empty()) << "the player was not halted";
    EXPECT_EQ(facade->GetChangelogFilename(), before);
}

std::vector<uint8_t> BytesOf(const CL::ChangeLog& changeLog) { return changeLog.SaveToVector(); }

TEST_F(FacadeTest, ALeadersChangeLogIsTakenWholeAndThePlayerFollowsIt) {
    OpenDefault();
    // The shared lock lives only inside the lambda, so it is released again before the facade
    // replaces the log.
    const auto transpositions = [] {
        ActiveChangeLogShared lock;
        return lock.Get().GetSongLog("10")->GetTranspositions().size();  // the builder's last song
    };
    ASSERT_EQ(transpositions(), 0u);
    // The peer's log adds one transposition, so song 10 going from 0 to 1 shows that the new log
    // is the active one.
    facade->TakeChangeLogFromPeer(BytesOf(DefaultLog().Transpose(960, 1920, 3).Build()));
    EXPECT_EQ(transpositions(), 1u);
    const Calls calls = log.Calls();
    // The music stops first, at the leader's moment, however long the log
    // takes to read.
    ASSERT_GE(calls.size(), 2u);
    EXPECT_EQ(calls[0], "StopIfPlaying");
    EXPECT_EQ(calls[1], "Halt");
    EXPECT_NE(std::find(calls.begin(), calls.end(), "NotifyNewChangeLog"), calls.end()) << "the player did not reload";
    // Saved, if ever, beside the file it replaced.
    EXPECT_EQ(facade->GetChangelogFilename(), kit::path::Join(show.path().string(), "Show-3.4.logdata"));
}

TEST_F(FacadeTest, ALeadersChangeLogThatDoesNotFitChangesNothing) {
    OpenDefault();
    const std::vector<uint8_t> before = facade->ChangeLogBytes();
    std::vector<uint8_t> cut = BytesOf(DefaultLog().Transpose(960, 1920, 3).Build());
    // Half of a valid log begins correctly and then runs out, unlike the second case, which is
    // wrong from its first bytes.
    cut.resize(cut.size() / 2);
    zarn::test::ChangeLogBuilder lacking("Show", "Cust");
    // This log is well formed but has songs 1 and 3 only, so it is the comparison with the show
    // that must refuse it.
    lacking.Song("1", "Song 1", 480, 7680).Song("3", "Song 3", 480, 7680);
    const struct {
        const char* what;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {"no bytes", {}},
        {"not a change log", {'n', 'o', 't', ' ', 'a', ' ', 'l', 'o', 'g'}},
        {"cut short", cut},
        {"lacking a song of the show", BytesOf(lacking.Build())},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_ANY_THROW(facade->TakeChangeLogFromPeer(c.bytes));
        // Comparing the whole serialized log catches a partial takeover that a version or a song
        // count would not show.
        EXPECT_EQ(facade->ChangeLogBytes(), before);
        // Stopped as the leader stopped for its edit, and nothing else.
        EXPECT_EQ(log.Calls(), (Calls{"StopIfPlaying"})) << "the player was touched";
        log.Clear();
    }
}

TEST_F(FacadeTest, AnEditIsRefusedBeforeTheLogIsTouchedWhereTheReloadWouldBe) {
    OpenDefault();
    const std::vector<uint8_t> before = facade->ChangeLogBytes();
    // AddEvent names no song, so the song log has to be selected first. The refused and the
    // accepted attempt use the same edit, which leaves the relay as the only difference.
    const auto transpose = [](CL::Editor& editor) {
        editor.SelectSongLogForEditing("1");
        editor.AddEvent(CL::Transpose(960, 1920, "", 2));
    };
    EXPECT_TRUE(facade->AdmitsOwnEdit()) << "no relay";
    auto following = std::make_shared<FixedRelay>(false);
    facade->SetCommandRelay(following);
    EXPECT_FALSE(facade->AdmitsOwnEdit());
    EXPECT_FALSE(facade->EditChangeLog(transpose));
    EXPECT_EQ(facade->ChangeLogBytes(), before);
    EXPECT_TRUE(log.Calls().empty());

    auto leading = std::make_shared<FixedRelay>(true);
    facade->SetCommandRelay(leading);
    EXPECT_TRUE(facade->AdmitsOwnEdit());
    EXPECT_TRUE(facade->EditChangeLog(transpose));
    EXPECT_NE(facade->ChangeLogBytes(), before);
    EXPECT_EQ(leading->announced, std::vector<zarn::CommandKind>{zarn::CommandKind::ChangeLogEdited});
    facade->SetCommandRelay(nullptr);
}

TEST_F(FacadeTest, VersionsNamesNetworksAndOutputPaths) {
    OpenDefault(DefaultLog().Output("OUT1", "Main").Build());
    facade->SetLogVersion("5.6");
    EXPECT_EQ(facade->GetLogVersion(), "5.6");
    EXPECT_THROW(facade->SetLogVersion("7"), std::out_of_range);
    EXPECT_EQ(facade->GetLogVersion(), "5.6") << "a failed parse changes nothing";
    EXPECT_EQ(facade->GetCustomerName(), "Cust");

    EXPECT_EQ(facade->GetNetwork("NETWORK2").Name(), "QLab");
    EXPECT_EQ(facade->GetNetworks().size(), 2u);
    // Caught by hand so the message can be compared as well as the type; ADD_FAILURE covers the
    // case where nothing is thrown.
    try {
        facade->GetNetwork("NETWORK9");
        ADD_FAILURE() << "found";
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "No such network ID");
    }

    EXPECT_EQ(facade->GetOutputPathMap().at("OUT1").GetName(), "Main");
    facade->onAddOutputhPath(CL::OutputPath("OUT2", "Side"));
    EXPECT_EQ(facade->GetOutputPathMap().size(), 2u);
    // Removal is given a freshly built path with the same id and name, so it cannot depend on the
    // identity of the stored object.
    facade->onRemoveOutputhPath(CL::OutputPath("OUT1", "Main"));
    EXPECT_EQ(facade->GetOutputPathMap().count("OUT1"), 0u);
}

}  // namespace
}  // namespace facade_test
