// Which change-log file name is newest: the one rule the program's saves and
// the player's start-up share.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "core/Sources/changelog/log_file_order.h"

namespace {

// Checks how a version is read out of a log file's name and how a list of names is ordered by it.
// A table of names covers the reading, with nullopt for a name that carries no version. The
// ordering test then feeds a mixed list and looks at the newest entry, a tie and the names left
// over.
struct NameCase {
    std::string name;
    std::optional<cmn::ZARNVersion> version;
};

TEST(LogFileOrder, TheVersionANameCarries) {
    // The version is two decimal numbers with one dot between them, taken after the last dash or
    // from the start if there is none. Each number may go up to 65535; 65536 gives no version.
    const std::vector<NameCase> cases = {
        {"Show-id-3.2.logdata", cmn::ZARNVersion(3, 2)},
        {"Show-with-dashes-3.10.logdata", cmn::ZARNVersion(3, 10)},
        {"3.255.logdata", cmn::ZARNVersion(3, 255)},
        {"a-65535.65535.logdata", cmn::ZARNVersion(65535, 65535)},
        {"a-65536.0.logdata", std::nullopt},
        {"a-3.x.logdata", std::nullopt},
        {"a-3..logdata", std::nullopt},
        {"a-.3.logdata", std::nullopt},
        {"a-3.1.2.logdata", std::nullopt},
        {"a- 3.1.logdata", std::nullopt},
        {"a-+3.1.logdata", std::nullopt},
        {"notes.logdata", std::nullopt},
        {".logdata", std::nullopt},
        {"a-3.1.LOGDATA", std::nullopt},
        {"a-3.1.logdata.bak", std::nullopt},
    };
    for (const NameCase& c : cases) {
        EXPECT_EQ(CL::VersionOfLogFileName(c.name), c.version) << c.name;
    }
}

TEST(LogFileOrder, TheGreatestVersionIsNewestAndTiesGoToTheLaterName) {
    const CL::LogFileOrder order = CL::OrderLogFileNames(
        {"b-2.0.logdata", "notes.logdata", "3.9.logdata", "a-2.0.logdata", "x-3.10.logdata", "S.showdata",
         "a-3.x.logdata"});
    // Parts compare as numbers, so 3.10 is newer than 3.9, which plain text order would reverse.
    EXPECT_EQ(order.NewestName(), "x-3.10.logdata");
    EXPECT_EQ(order.NewestVersion(), cmn::ZARNVersion(3, 10));
    EXPECT_EQ(order.byVersion.at(cmn::ZARNVersion(2, 0)), "b-2.0.logdata");
    // The unplaced names come back sorted, not in input order, and S.showdata is left out because
    // it lacks the .logdata ending.
    EXPECT_EQ(order.unplaced, (std::vector<std::string>{"a-3.x.logdata", "notes.logdata"}));
    EXPECT_EQ(CL::OrderLogFileNames({}).NewestName(), "");
    EXPECT_EQ(CL::OrderLogFileNames({"notes.logdata"}).NewestVersion(), std::nullopt);
}

}  // namespace
