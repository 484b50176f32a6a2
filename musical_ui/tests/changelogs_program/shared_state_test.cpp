// What the program remembers of saving and sharing across a restart (a new
// main window on the same folder): which change log opens, and whether Share
// still has something to do.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "musical_ui/controllers/Sources/edit_model.h"
#include "musical_ui/tests/changelogs_program/changelogs_fixture.h"
#include "player_core/Sources/interface/interface.h"

namespace zarn::test {
namespace {

using ::testing::EndsWith;
using ::testing::HasSubstr;
using ::testing::Not;

namespace fs = std::filesystem;

// Stands in for a program restart within one process and looks at the outcome from three sides:
// the Share button in the window, the requests the server recorded, and the file the player has
// loaded.
class SharedStateTest : public ChangelogsFixture {
protected:
    void Restart() {
        // The old controller must be gone before Open builds the next one. Objects released with
        // deleteLater still wait for an event loop at this point, so the deferred deletes are run
        // by hand, with nullptr meaning those of every receiver.
        controller.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        Open();
    }
    bool ShareOffered() const {
        QObject* share = window->findChild<QObject*>(QStringLiteral("shareButton"));
        // EXPECT_NE records the failure but does not leave the function, which is why the return
        // below tests share again before using it.
        EXPECT_NE(share, nullptr);
        // Both the model's flag and the button's enabled state have to agree. A false result
        // therefore does not tell which of the two was off.
        return controller->GetEditModel()->changeLogNeedsUpload && share && share->property("enabled").toBool();
    }
    std::vector<std::string> UploadedVersions() const {
        std::vector<std::string> versions;
        for (const auto& request : server.Requests()) {
            if (request.path != "/sendchangelogbyversion") continue;
            // The version is parsed from the bytes that were sent, not from a file name. Attempts
            // the server answered with an error are listed as well, since the request is recorded
            // whatever the reply.
            const CL::ChangeLog sent(std::vector<uint8_t>(request.body.begin(), request.body.end()));
            versions.push_back(sent.GetVersion().GetAsString());
        }
        return versions;
    }
    std::string LoadedName() { return fs::path(Player().GetChangelogFilename()).filename().string(); }
};

TEST_F(SharedStateTest, AShareCutOffStaysOfferedAfterARestartAndTheRetryTakesANewMajor) {
    WriteEditorIdentity();
    // The service knows 4.0 as its newest log, so the first share goes out as 5.0. The 504 leaves
    // that file in the folder with the share still pending.
    Json("/getavailablelogs", R"({"result":{"available_logs":[{"major":4,"minor":0}]}})");
    Json("/sendchangelogbyversion", R"({"message":"gateway timeout"})", 504);
    Open();
    controller->onSaveAndUploadButton();
    ASSERT_EQ(DialogTitle(), "Save and Share Failed") << DialogText().toStdString();
    EXPECT_TRUE(ShareOffered());

    Restart();
    EXPECT_EQ(LoadedName(), prefix + "5.0.logdata");
    EXPECT_TRUE(ShareOffered());

    // The reply for the same path is replaced, while the list of available logs still ends at 4.0.
    // The retry is sent as 6.0 all the same, so the local 5.0 counts when the next major is
    // chosen.
    Json("/sendchangelogbyversion", "{}");
    controller->onSaveAndUploadButton();
    EXPECT_EQ(DialogTitle(), "Share Complete") << DialogText().toStdString();
    EXPECT_EQ(UploadedVersions(), (std::vector<std::string>{"5.0", "6.0"}));
    EXPECT_FALSE(ShareOffered());

    Restart();
    EXPECT_EQ(LoadedName(), prefix + "6.0.logdata");
    EXPECT_FALSE(ShareOffered());
}

TEST_F(SharedStateTest, ADownloadedLatestLogIsSavedNotShared) {
    WriteEditorIdentity();
    Json("/getlatestlog", R"({"major":3,"minor":0,"update_time":5})");
    Json("/getchangeloglinkbyversion",
         R"({"result":{"major":3,"minor":0,"download_link":")" + server.Origin() +
             R"(/files/latest","recommendedFilename":"Demo Show-x-3.0.logdata"}})");
    server.Route("GET", "/files/latest", HttpReply::Bytes(200, LogBytes(3, 0)));
    Open();
    // The unsaved mark gives the question answered below its reason. After loading without saving
    // the mark must be off, because the downloaded log is already on disk.
    controller->GetEditModel()->SetChangeLogNeedsSave(true);
    controller->GetLatestLogClicked_();
    AnswerUnsavedChangesQuestion("cancelButton");  // Load Without Saving
    ASSERT_EQ(DialogTitle(), "Download successful") << DialogText().toStdString();
    EXPECT_FALSE(controller->GetEditModel()->changeLogNeedsSave);
    EXPECT_TRUE(ShareOffered());
    Restart();
    // The file keeps the name recommended by the service, which does not follow the fixture's
    // prefix, and the restart must still find it.
    EXPECT_EQ(LoadedName(), "Demo Show-x-3.0.logdata");
    EXPECT_TRUE(ShareOffered());
}

// One folder layout and the names expected from it. The version written into a file's contents is
// given apart from its name, so the two can disagree on purpose.
struct NamingCase {
    const char* name;
    // Files placed in the show folder, each "name=major.minor".
    std::vector<std::pair<std::string, std::pair<uint16_t, uint16_t>>> files;
    const char* opened;  // what the first start opens
    const char* saved;   // what Save writes, and the restart opens
    bool reportsUnplaced;
};

// GoogleTest finds this by argument lookup and prints the case name in failures instead of the raw
// bytes of the struct.
void PrintTo(const NamingCase& c, std::ostream* out) { *out << c.name; }

class NewestLogNaming : public SharedStateTest, public ::testing::WithParamInterface<NamingCase> {};

TEST_P(NewestLogNaming, WhatASaveWritesIsWhatTheNextStartOpens) {
    // Clears the folder first, so that the files of the case alone compete for being the newest.
    RemoveLogs();
    for (const auto& [name, version] : GetParam().files) {
        WriteBytes(fs::path(ShowFolder()) / name, LogBytes(version.first, version.second));
    }
    Open();
    EXPECT_EQ(LoadedName(), GetParam().opened);
    controller->GetEditModel()->SetChangeLogNeedsSave(true);
    controller->onSaveButton();
    ASSERT_EQ(DialogTitle(), "Save Complete") << DialogText().toStdString();
    EXPECT_EQ(DialogText().contains("Not counted"), GetParam().reportsUnplaced) << DialogText().toStdString();
    // The name is checked both before and after the restart: the running program must have moved
    // on to the file it wrote, and a fresh start must pick that same file.
    EXPECT_EQ(LoadedName(), GetParam().saved);
    Restart();
    EXPECT_EQ(LoadedName(), GetParam().saved);
}

// Minors count as numbers: 3.10 beats 3.9 although text order says otherwise, and 3.255 is
// followed by 3.256. With equal versions b-2.0 wins over a-2.0. In the last case three files hold
// 9.9 inside, but their names give no usable version (70000 exceeds the 65535 of a uint16_t), so
// 1.4 opens, 1.5 is saved and the dialog mentions the files not counted.
INSTANTIATE_TEST_SUITE_P(
    Names, NewestLogNaming,
    ::testing::Values(
        NamingCase{"Prefixed", {{"Show-id-3.2.logdata", {3, 2}}}, "Show-id-3.2.logdata", "Show-id-3.3.logdata", false},
        NamingCase{"Bare", {{"3.255.logdata", {3, 255}}}, "3.255.logdata", "3.256.logdata", false},
        NamingCase{"BareBesidePrefixed",
                   {{"3.255.logdata", {3, 255}}, {"Show-id-3.9.logdata", {3, 9}}},
                   "3.255.logdata",
                   "3.256.logdata",
                   false},
        NamingCase{"NumericMinor",
                   {{"Show-id-3.9.logdata", {3, 9}}, {"Show-id-3.10.logdata", {3, 10}}},
                   "Show-id-3.10.logdata",
                   "Show-id-3.11.logdata",
                   false},
        NamingCase{"SameVersionTwice",
                   {{"b-2.0.logdata", {2, 0}}, {"a-2.0.logdata", {2, 0}}},
                   "b-2.0.logdata",
                   "b-2.1.logdata",
                   false},
        NamingCase{"NoVersionBeside",
                   {{"Show-id-1.4.logdata", {1, 4}}, {"notes.logdata", {9, 9}}, {"Show-id-9.x.logdata", {9, 9}},
                    {"Show-id-9.70000.logdata", {9, 9}}},
                   "Show-id-1.4.logdata",
                   "Show-id-1.5.logdata",
                   true}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace zarn::test
