// The QLab network patch file and its export from the OSC manager.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEvent>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QQmlApplicationEngine>
#include <QUrl>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <unistd.h>

#include "musical_ui/controllers/Sources/osc_manager_controller.h"
#include "musical_ui/controllers/Sources/qlab_file_writer.h"
#include "musical_ui/tests/osc_program/built_show.h"
#include "musical_ui/tests/osc_program/osc_fixture.h"
#include "tests/support/quick/qml_test_environment.h"
#include "tests/support/temp_dir.h"

namespace zarn::test {
namespace {

// Checks the QLab network patch at two levels: the JSON that QLabFileWriter builds from a player,
// and the file an export leaves in a chosen folder. The QLabExport tests use the writer and an
// OscManagerController directly, and flatten the parsed document's nested conditions to look at
// its parameters. QLabExportFromTheManager goes through the main window instead, calling
// exportToFolder on the manager's QML window and reading both the message dialog and stderr. In
// its table of cases each folder is prepared and the target's earlier content noted before the
// export runs, so that the disk can be compared afterwards.
QJsonObject Parse(const QByteArray& bytes) {
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    EXPECT_EQ(error.error, QJsonParseError::NoError) << error.errorString().toStdString();
    return document.object();
}

// Every parameter object of the document, conditions included.
void CollectParameters(const QJsonArray& parameters, const QJsonArray& conditions, std::vector<QJsonObject>& out) {
    // This level's parameters go in before those of its conditions, so the result is in
    // depth-first document order.
    for (const QJsonValue& p : parameters) out.push_back(p.toObject());
    for (const QJsonValue& c : conditions) {
        // A condition can hold parameters and further conditions. A missing key gives an empty
        // array, which ends the recursion.
        CollectParameters(c.toObject()["parameters"].toArray(), c.toObject()["conditions"].toArray(), out);
    }
}

// Returns the first match in depth-first order. Without one the object is empty, so its
// defaultValue reads as an empty string and a comparison with a song number fails.
QJsonObject SongNumberParameter(const QJsonObject& document) {
    std::vector<QJsonObject> all;
    CollectParameters(document["parameters"].toArray(), document["conditions"].toArray(), all);
    for (const QJsonObject& p : all) {
        if (p["key"].toString() == "songnumber") return p;
    }
    return {};
}

// Deletes the manager's window now, before the test's engine goes.
void FlushWindows(qt::OscManagerController& manager) {
    // The order matters: the window is handed to deferred deletion first, then the posted
    // deletions are delivered at once. A null receiver means those of all objects, since no event
    // loop runs here to deliver them later.
    manager.DeleteQmlObject();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

class QLabExport : public ::testing::Test {
protected:
    // The managers hand their windows to deferred deletion: done here,
    // while the tests' engines still exist.
    void TearDown() override { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    BuiltShow show;
};

TEST_F(QLabExport, TheDocumentNamesThePatchItsNetworkAndTheFirstSongInNumericOrder) {
    // "1" stands last in this list, so a default of "1" cannot come from taking the first song as
    // given.
    const std::vector<std::string> songs{"2", "10", "1"};
    const QJsonObject document = Parse(QLabFileWriter(show.Player(songs, BuiltShow::Log(songs).Build())).Document());
    EXPECT_EQ(document["identifier"].toString(),
              "com.tallowmere.qlab_network_patch_definition.qlabnetwork");
    EXPECT_EQ(document["displayName"].toString(), "ZARN Software");
    EXPECT_EQ(document["api"].toInt(), 1);
    EXPECT_EQ(document["messageType"].toString(), "OSC");
    // The whole array is compared, so a second network entry or an extra key fails the test too.
    EXPECT_EQ(document["network"].toArray(),
              (QJsonArray{QJsonObject{{"transport", "UDP"}, {"defaultPort", 55036}, {"canEditPort", true}}}));
    EXPECT_EQ(SongNumberParameter(document)["defaultValue"].toString(), "1");
    EXPECT_EQ(document["conditions"].toArray().size(), 4);
}

TEST_F(QLabExport, WidthBelongsToExactlyTheStringParameters) {
    const std::vector<std::string> songs{"1"};
    const QJsonObject document = Parse(QLabFileWriter(show.Player(songs, BuiltShow::Log(songs).Build())).Document());
    std::vector<QJsonObject> all;
    CollectParameters(document["parameters"].toArray(), document["conditions"].toArray(), all);
    // Counts the parameters inside conditions as well. Stopping here on a wrong count keeps the
    // loop below from passing on an empty list.
    ASSERT_EQ(all.size(), 16u);
    int strings = 0;
    for (const QJsonObject& p : all) {
        const bool isString = p["type"].toString() == "string";
        // The bool adds 1 for a string parameter and 0 for another type; the total is checked
        // after the loop.
        strings += isString;
        // Checked both ways: a string parameter without a width fails, and so does a parameter of
        // another type that has one.
        EXPECT_EQ(p.contains("width"), isString) << p["key"].toString().toStdString();
        if (isString) {
            EXPECT_EQ(p["width"].toInt(), 125);
        }
        EXPECT_EQ(p.contains("values"), p["type"].toString() == "menu");
        // The default is a JSON string whatever the parameter's type, so a bare number here would
        // fail.
        EXPECT_TRUE(p["defaultValue"].isString());
    }
    EXPECT_EQ(strings, 6);
}

TEST_F(QLabExport, WithoutAPlayerNothingIsWrittenAndAnExistingFileStaysWhole) {
    // Constructing the writer with a null player is accepted by this test; the exception is
    // expected from the whole expression that asks for the document.
    EXPECT_THROW(QLabFileWriter(nullptr).Document(), std::runtime_error);
    EnsureGuiApplication();
    TempDir folder;
    const std::string path = (folder.path() / QLabFileWriter::FileName()).string();
    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // export runs.
    std::ofstream(path) << "earlier export";
    QQmlApplicationEngine qml;
    AddProgramImportPath(qml);
    // Declared after the engine it points to, and therefore destroyed before it.
    qt::OscManagerController manager(&qml, osc::OscSettings(), nullptr, nullptr);
    testing::internal::CaptureStderr();
    manager.exportQLab_(QUrl::fromLocalFile(QString::fromStdString(folder.path().string())).toString());
    const std::string errors = testing::internal::GetCapturedStderr();
    EXPECT_NE(errors.find("Error exporting qlab: QLab File Writer has no data to write."), std::string::npos)
        << errors;
    std::ifstream in(path);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "earlier export");
    FlushWindows(manager);
}

TEST_F(QLabExport, TheManagerWritesTheFileIntoTheChosenFolderAndReportsAnUnwritableOne) {
    EnsureGuiApplication();
    const std::vector<std::string> songs{"3", "4"};
    auto player = show.Player(songs, BuiltShow::Log(songs).Build());
    QQmlApplicationEngine qml;
    AddProgramImportPath(qml);
    qt::OscManagerController manager(&qml, osc::OscSettings(), player, nullptr);
    TempDir folder;
    const QString url = QUrl::fromLocalFile(QString::fromStdString(folder.path().string())).toString();
    manager.exportQLab_(url);
    // The second export meets the file of the first. It must replace it, which the checks below
    // see as the same content and still a single entry in the folder.
    manager.exportQLab_(url);
    QFile file(QString::fromStdString((folder.path() / QLabFileWriter::FileName()).string()));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QLabFileWriter(player).Document());
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()), {}), 1);

    testing::internal::CaptureStderr();
    // Two levels are missing below the folder, so the file cannot be created without making
    // directories first.
    manager.exportQLab_(url + "/missing/deeper");
    const std::string errors = testing::internal::GetCapturedStderr();
    EXPECT_NE(errors.find("Error exporting qlab: "), std::string::npos) << errors;
    FlushWindows(manager);
}

namespace fs = std::filesystem;

std::string FileText(const fs::path& path) {
    std::ifstream in(path);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The folder chosen in the export's folder dialog, made below the test's
// own folder; the reason the export names when it cannot write there.
struct ExportFolderCase {
    const char* name;
    // Prepares the disk below the test's own folder and returns the folder to export to, which
    // need not exist or even be a folder.
    std::function<fs::path(const fs::path& own)> make;
    const char* reason;  // empty: the export is written
    bool needsPermissions = false;  // only a user without root's rights sees it fail
};
// GoogleTest finds this by argument-dependent lookup and prints the case's name instead of its raw
// bytes.
void PrintTo(const ExportFolderCase& c, std::ostream* out) { *out << c.name; }

// The export as the operator makes it: the real main window's OSC Manager
// hands a folder from its dialog on. A file that cannot be written is named
// in the window with its full path and the system's reason, and a patch file
// already there stays as it was; a written export says nothing.
class QLabExportFromTheManager : public OscFixture, public ::testing::WithParamInterface<ExportFolderCase> {
protected:
    void TearDown() override {
        // Gives the owner's rights back before the TempDir member is destroyed, because entries
        // cannot be removed from a folder without write permission. This also runs after a skip or
        // a failed assertion.
        if (!readOnly.empty()) fs::permissions(readOnly, fs::perms::owner_all);
    }
    TempDir own;
    // Stays empty unless a case took the write permission away, which tells TearDown whether there
    // is anything to restore.
    fs::path readOnly;
};

TEST_P(QLabExportFromTheManager, AFileThatCannotBeWrittenIsNamedInTheWindow) {
    const ExportFolderCase& c = GetParam();
    const fs::path folder = c.make(own.path());
    if (c.needsPermissions) {
        // Noted before the permissions change, so that TearDown can undo it however the test ends.
        readOnly = folder;
        // Read and execute still let the test list the folder and look at the target in it;
        // creating or replacing a file there is refused.
        fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec);
        // Root passes this check whatever the mode bits say, and the export would then succeed
        // where the case expects a refusal.
        if (::access(folder.c_str(), W_OK) == 0) GTEST_SKIP() << "this user may write into read-only folders";
    }
    const fs::path target = folder / QLabFileWriter::FileName();
    // Taken before the export. It is false for a missing target and for a directory of that name,
    // and neither has text to compare later.
    const bool wasFile = fs::is_regular_file(target);
    const std::string before = wasFile ? FileText(target) : std::string();
    Open();
    QMetaObject::invokeMethod(controller->GetMenuController(), "oscManagerClicked");
    ASSERT_NE(controller->GetOscManager(), nullptr);
    QObject* manager = controller->GetOscManager()->GetQmlObject();
    ASSERT_NE(manager, nullptr);
    ASSERT_TRUE(manager->property("visible").toBool());

    testing::internal::CaptureStderr();
    // An untyped parameter of a QML function is a QVariant, so the URL is passed as one. The call
    // returns false when no such function matches, which the assertion catches.
    ASSERT_TRUE(QMetaObject::invokeMethod(manager, "exportToFolder",
                                          Q_ARG(QVariant, QUrl::fromLocalFile(QString::fromStdString(folder.string())))));
    const std::string errors = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(manager->property("visible").toBool());
    if (std::string(c.reason).empty()) {
        EXPECT_TRUE(MessageTitle().isEmpty()) << MessageText().toStdString();
        ASSERT_TRUE(fs::is_regular_file(target));
        // The empty deleter makes a shared_ptr that does not own the player; a normal one would
        // delete a player the program still uses.
        EXPECT_EQ(QByteArray::fromStdString(FileText(target)), QLabFileWriter(std::shared_ptr<Interface>(product.lastPlayer, [](Interface*) {})).Document());
        return;
    }
    EXPECT_EQ(MessageTitle(), "QLab Export Failed");
    EXPECT_TRUE(MessageText().contains(QString::fromStdString(target.string()))) << MessageText().toStdString();
    EXPECT_TRUE(MessageText().contains(c.reason)) << MessageText().toStdString();
    EXPECT_NE(errors.find("Error exporting qlab: " + target.string()), std::string::npos) << errors;
    // An earlier file must keep its text. Otherwise, if the path exists, no regular file may have
    // appeared at the target; a directory standing there is allowed. With a missing folder there
    // is nothing to look at.
    if (wasFile) {
        EXPECT_EQ(FileText(target), before);
    } else if (fs::exists(folder)) {
        EXPECT_FALSE(fs::is_regular_file(target));
    }
    // Nothing half written is left beside it.
    if (fs::is_directory(folder)) {
        for (const auto& entry : fs::directory_iterator(folder)) {
            EXPECT_EQ(entry.path().filename().string().find(".tmp-"), std::string::npos) << entry.path();
        }
    }
}

fs::path WithEarlierExport(const fs::path& folder) {
    std::ofstream(folder / QLabFileWriter::FileName()) << "earlier export";
    return folder;
}

INSTANTIATE_TEST_SUITE_P(
    Folders, QLabExportFromTheManager,
    ::testing::Values(
        ExportFolderCase{"WritableOverAnEarlierExport", [](const fs::path& own) { return WithEarlierExport(own); }, ""},
        ExportFolderCase{"MissingFolder", [](const fs::path& own) { return own / "stick" / "patches"; },
                         "No such file or directory"},
        ExportFolderCase{"AFileWhereTheFolderShouldBe",
                         [](const fs::path& own) {
                             // A plain file takes the folder's name, so the target path runs
                             // through something that is not a directory.
                             std::ofstream(own / "stick") << "not a folder";
                             return own / "stick";
                         },
                         "Not a directory"},
        ExportFolderCase{"UnderProc", [](const fs::path&) { return fs::path("/proc"); }, "No such file or directory"},
        ExportFolderCase{"AFolderWhereTheFileShouldBe",
                         [](const fs::path& own) {
                             // The folder itself is writable, but a directory already has the
                             // export's file name.
                             fs::create_directory(own / QLabFileWriter::FileName());
                             return own;
                         },
                         "is not a regular file"},
        ExportFolderCase{"ReadOnlyFolderWithAnEarlierExport",
                         [](const fs::path& own) { return WithEarlierExport(own); }, "Permission denied", true}),
    [](const auto& info) { return std::string(info.param.name); });

// With no show loaded the folder is not the trouble: the message says what
// the export needs, and nothing is written there.
TEST_F(QLabExportFromTheManager, WithoutAShowTheMessageSaysAShowIsNeeded) {
    // This folder is writable and holds an earlier file, so the missing show is the one reason for
    // the export to fail.
    const fs::path folder = WithEarlierExport(own.path());
    OpenWithoutAShow();
    QMetaObject::invokeMethod(controller->GetMenuController(), "oscManagerClicked");
    ASSERT_NE(controller->GetOscManager(), nullptr);
    QObject* manager = controller->GetOscManager()->GetQmlObject();
    ASSERT_NE(manager, nullptr);

    testing::internal::CaptureStderr();
    ASSERT_TRUE(QMetaObject::invokeMethod(manager, "exportToFolder",
                                          Q_ARG(QVariant, QUrl::fromLocalFile(QString::fromStdString(folder.string())))));
    const std::string errors = testing::internal::GetCapturedStderr();
    EXPECT_EQ(MessageTitle(), "QLab Export Failed");
    const QString text = MessageText();
    EXPECT_TRUE(text.contains("no show is loaded")) << text.toStdString();
    // Neither advice about choosing another folder nor the writer's own wording, "no data to
    // write", may reach the operator here.
    EXPECT_FALSE(text.contains("folder this computer can write to")) << text.toStdString();
    EXPECT_FALSE(text.contains("no data to write")) << text.toStdString();
    EXPECT_NE(errors.find("Error exporting qlab: "), std::string::npos) << errors;
    EXPECT_EQ(FileText(folder / QLabFileWriter::FileName()), "earlier export");
}

}  // namespace
}  // namespace zarn::test
