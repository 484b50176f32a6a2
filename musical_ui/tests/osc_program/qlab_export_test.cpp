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
#include <sstream>

#include "musical_ui/controllers/Sources/osc_manager_controller.h"
#include "musical_ui/controllers/Sources/qlab_file_writer.h"
#include "musical_ui/tests/osc_program/built_show.h"
#include "tests/support/quick/qml_test_environment.h"
#include "tests/support/temp_dir.h"

namespace zarn::test {
namespace {

QJsonObject Parse(const QByteArray& bytes) {
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    EXPECT_EQ(error.error, QJsonParseError::NoError) << error.errorString().toStdString();
    return document.object();
}

// Every parameter object of the document, conditions included.
void CollectParameters(const QJsonArray& parameters, const QJsonArray& conditions, std::vector<QJsonObject>& out) {
    for (const QJsonValue& p : parameters) out.push_back(p.toObject());
    for (const QJsonValue& c : conditions) {
        CollectParameters(c.toObject()["parameters"].toArray(), c.toObject()["conditions"].toArray(), out);
    }
}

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
    const std::vector<std::string> songs{"2", "10", "1"};
    const QJsonObject document = Parse(QLabFileWriter(show.Player(songs, BuiltShow::Log(songs).Build())).Document());
    EXPECT_EQ(document["identifier"].toString(),
              "com.tallowmere.qlab_network_patch_definition.qlabnetwork");
    EXPECT_EQ(document["displayName"].toString(), "ZARN Software");
    EXPECT_EQ(document["api"].toInt(), 1);
    EXPECT_EQ(document["messageType"].toString(), "OSC");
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
    ASSERT_EQ(all.size(), 16u);
    int strings = 0;
    for (const QJsonObject& p : all) {
        const bool isString = p["type"].toString() == "string";
        strings += isString;
        EXPECT_EQ(p.contains("width"), isString) << p["key"].toString().toStdString();
        if (isString) {
            EXPECT_EQ(p["width"].toInt(), 125);
        }
        EXPECT_EQ(p.contains("values"), p["type"].toString() == "menu");
        EXPECT_TRUE(p["defaultValue"].isString());
    }
    EXPECT_EQ(strings, 6);
}

TEST_F(QLabExport, WithoutAPlayerNothingIsWrittenAndAnExistingFileStaysWhole) {
    EXPECT_THROW(QLabFileWriter(nullptr).Document(), std::runtime_error);
    EnsureGuiApplication();
    TempDir folder;
    const std::string path = (folder.path() / QLabFileWriter::FileName()).string();
    std::ofstream(path) << "earlier export";
    QQmlApplicationEngine qml;
    AddProgramImportPath(qml);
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
    manager.exportQLab_(url);
    QFile file(QString::fromStdString((folder.path() / QLabFileWriter::FileName()).string()));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QLabFileWriter(player).Document());
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()), {}), 1);

    testing::internal::CaptureStderr();
    manager.exportQLab_(url + "/missing/deeper");
    const std::string errors = testing::internal::GetCapturedStderr();
    EXPECT_NE(errors.find("Error exporting qlab: "), std::string::npos) << errors;
    FlushWindows(manager);
}

}  // namespace
}  // namespace zarn::test
