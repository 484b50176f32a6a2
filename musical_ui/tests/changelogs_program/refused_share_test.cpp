// A share the program refuses, or that the service cuts off, and a save that
// fails leave the edit bar and the menu as the edits are: an unsaved edit
// keeps Save on (the edit bar's Save went grey at the press), and Save then
// saves from the bar and from Ctrl+S.
#include <gtest/gtest.h>

#include <gmock/gmock.h>

#include <QQuickItem>
#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "musical_ui/controllers/Sources/edit_model.h"
#include "musical_ui/tests/changelogs_program/changelogs_fixture.h"
#include "musical_ui/tests/main_window/window_edit_steps.h"
#include "tests/support/small_disk.h"

namespace zarn::test {
namespace {

enum class Service { Unlinked, ListCutOff, UploadCutOff };
enum class SaveBy { Nothing, EditBar, CtrlS };

struct RefusalCase {
    const char* name;
    Service service;  // the show's link and the service's answers
    const char* title;  // of the message the share ends with
    bool unsaved;       // the edit is still only in memory afterwards
    SaveBy saveBy;
    // The show loaded a second time in the same window first.
    bool reloaded = false;
};

void PrintTo(const RefusalCase& c, std::ostream* out) { *out << c.name; }

class EditBarSaveTest : public ChangelogsFixture {
protected:
    void Prepare(Service service) {
        if (service == Service::Unlinked) return;
        WriteEditorIdentity();
        if (service == Service::ListCutOff) {
            Json("/getavailablelogs", R"({"message":"gateway timeout"})", 504);
            return;
        }
        Json("/getavailablelogs", R"({"result":{"available_logs":[{"major":4,"minor":0}]}})");
        Json("/sendchangelogbyversion", R"({"message":"gateway timeout"})", 504);
    }
    // An edit and the edit bar's Share, once the edit's notices have reached
    // the window (they update the buttons and so would hide a grey Save).
    void EditAndShare(bool reloaded) {
        Open();
        ASSERT_TRUE(DrainBus());
        if (reloaded) {
            controller->LoadShow_();
            ASSERT_TRUE(DrainBus());
        }
        steps.MakeWithTool('E', "markerButtonPressed", 12480);
        ASSERT_TRUE(DrainBus());
        ASSERT_TRUE(steps.BarEnabled("saveControl"));
        steps.ClickBar("shareControl");
        ASSERT_TRUE(DrainBus());
    }
    void ExpectBarAndMenuAgree(bool unsaved) {
        EXPECT_EQ(controller->GetEditModel()->changeLogNeedsSave, unsaved);
        EXPECT_EQ(steps.BarEnabled("saveControl"), unsaved);
        EXPECT_EQ(steps.MenuAllows("canSave"), unsaved);
        EXPECT_TRUE(steps.BarEnabled("undoButtonControl"));
        EXPECT_TRUE(steps.MenuAllows("canUndo"));
        EXPECT_TRUE(steps.BarEnabled("shareControl"));
        EXPECT_TRUE(steps.MenuAllows("canShare"));
        EXPECT_EQ(controller->HasUnsavedChanges(), unsaved);
    }

    WindowEditSteps steps{window, controller};
};

class RefusedShareTest : public EditBarSaveTest, public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(RefusedShareTest, SaveStaysAsTheEditsAreAndSaves) {
    const RefusalCase& c = GetParam();
    Prepare(c.service);
    EditAndShare(c.reloaded);
    EXPECT_EQ(steps.DialogTitle().toStdString(), c.title) << DialogText().toStdString();
    ExpectBarAndMenuAgree(c.unsaved);
    steps.AcceptDialog();
    ASSERT_TRUE(DrainBus());
    ExpectBarAndMenuAgree(c.unsaved);

    if (c.saveBy == SaveBy::Nothing) return;
    const std::vector<std::string> before = LocalVersions();
    if (c.saveBy == SaveBy::EditBar) steps.ClickBar("saveControl");
    else steps.PressKey(Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(steps.DialogTitle().toStdString(), "Save Complete") << DialogText().toStdString();
    EXPECT_EQ(LocalVersions().size(), before.size() + 1);
    EXPECT_FALSE(steps.BarEnabled("saveControl"));
    EXPECT_FALSE(steps.MenuAllows("canSave"));
    EXPECT_FALSE(controller->HasUnsavedChanges());
}

// The same for a save from the edit bar that fails (a folder where the file
// goes): Save stays offered and saves once the cause is gone.
TEST_F(EditBarSaveTest, AFailedSaveFromTheBarKeepsSaveOffered) {
    Open();
    ASSERT_TRUE(DrainBus());
    steps.MakeWithTool('E', "markerButtonPressed", 12480);
    ASSERT_TRUE(DrainBus());
    const std::filesystem::path taken = std::filesystem::path(ShowFolder()) / (prefix + "1.1.logdata");
    std::filesystem::create_directory(taken);
    steps.ClickBar("saveControl");
    EXPECT_EQ(steps.DialogTitle().toStdString(), "Save Failed") << DialogText().toStdString();
    // Said as what it is: a folder, not a file that exists.
    EXPECT_THAT(DialogText().toStdString(),
                ::testing::HasSubstr("A folder named " + prefix + "1.1.logdata is in the show folder"));
    steps.AcceptDialog();
    ExpectBarAndMenuAgree(true);

    std::filesystem::remove(taken);
    steps.ClickBar("saveControl");
    EXPECT_EQ(steps.DialogTitle().toStdString(), "Save Complete") << DialogText().toStdString();
    ExpectBarAndMenuAgree(false);
}

// A save onto a full disk, from the edit bar, by Ctrl+S or as Share's own
// save: the message names the change-log file and the disk's reason and says
// what to do; Save stays offered, nothing is left in the show folder, and
// nothing is sent.
struct FullDiskWindowCase {
    const char* name;
    const char* control;  // of the edit bar; none: Ctrl+S
    const char* title;
    const char* version;  // of the file the save writes
    const char* remedy;
};

void PrintTo(const FullDiskWindowCase& c, std::ostream* out) { *out << c.name; }

class FullDiskSaveTest : public EditBarSaveTest, public ::testing::WithParamInterface<FullDiskWindowCase> {
protected:
    std::vector<std::string> ShowFiles() const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(ShowFolder())) {
            names.push_back(entry.path().filename().string());
        }
        std::sort(names.begin(), names.end());
        return names;
    }
};

TEST_P(FullDiskSaveTest, NamesTheFileAndTheReasonAndKeepsSaveOffered) {
    const FullDiskWindowCase& c = GetParam();
    SmallDisk disk(ShowFolder());
    if (!disk.mounted()) GTEST_SKIP() << disk.failure();
    ASSERT_EQ(disk.failure(), "");
    WriteEditorIdentity();
    Json("/getavailablelogs", R"({"result":{"available_logs":[{"major":4,"minor":0}]}})");
    Json("/sendchangelogbyversion", "{}");
    Open();
    ASSERT_TRUE(DrainBus());
    steps.MakeWithTool('E', "markerButtonPressed", 12480);
    ASSERT_TRUE(DrainBus());
    disk.Fill();
    const std::vector<std::string> before = ShowFiles();

    if (c.control) steps.ClickBar(c.control);
    else steps.PressKey(Qt::Key_S, Qt::ControlModifier);

    EXPECT_EQ(steps.DialogTitle().toStdString(), c.title);
    const std::string file = (std::filesystem::path(ShowFolder()) / (prefix + c.version + ".logdata")).string();
    const std::string text = DialogText().toStdString();
    EXPECT_THAT(text, ::testing::HasSubstr(file + ": cannot be written (No space left on device)"));
    EXPECT_THAT(text, ::testing::HasSubstr(c.remedy));
    steps.AcceptDialog();
    ASSERT_TRUE(DrainBus());
    ExpectBarAndMenuAgree(true);
    EXPECT_EQ(ShowFiles(), before) << "no new, partial or temporary file";
    for (const auto& request : server.Requests()) EXPECT_NE(request.path, "/sendchangelogbyversion");
}

INSTANTIATE_TEST_SUITE_P(
    FullDisk, FullDiskSaveTest,
    ::testing::Values(FullDiskWindowCase{"EditBarSave", "saveControl", "Save Failed", "1.1",
                                   "Free some space on that disk, then Save again."},
                      FullDiskWindowCase{"CtrlS", nullptr, "Save Failed", "1.1",
                                   "Free some space on that disk, then Save again."},
                      FullDiskWindowCase{"Share", "shareControl", "Save and Share Failed", "5.0",
                                   "Free some space on that disk, then Share again."}),
    [](const ::testing::TestParamInfo<FullDiskWindowCase>& info) { return std::string(info.param.name); });

INSTANTIATE_TEST_SUITE_P(
    Refusals, RefusedShareTest,
    ::testing::Values(RefusalCase{"UnlinkedSavedFromTheBar", Service::Unlinked, "Show Not Linked", true, SaveBy::EditBar},
                      RefusalCase{"UnlinkedSavedByCtrlS", Service::Unlinked, "Show Not Linked", true, SaveBy::CtrlS},
                      RefusalCase{"UnlinkedAfterAShowReload", Service::Unlinked, "Show Not Linked", true,
                                  SaveBy::EditBar, true},
                      RefusalCase{"ListCutOffSavedFromTheBar", Service::ListCutOff, "Server Error on Save", true,
                                  SaveBy::EditBar},
                      RefusalCase{"ListCutOffSavedByCtrlS", Service::ListCutOff, "Server Error on Save", true,
                                  SaveBy::CtrlS},
                      // Saved here as the new major before the upload: only
                      // Share is left to do.
                      RefusalCase{"UploadCutOff", Service::UploadCutOff, "Save and Share Failed", false, SaveBy::Nothing}),
    [](const ::testing::TestParamInfo<RefusalCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace zarn::test
