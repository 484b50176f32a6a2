// The output-paths window: its controller against the real window, alone on
// a show folder of its own, and in the main window on the demo show.
#include <gtest/gtest.h>

#include <QQmlApplicationEngine>
#include <QRegularExpression>
#include <QSignalSpy>
#include <filesystem>
#include <fstream>

#include "core/Sources/common/directories.h"
#include "core/Sources/common/file_io.h"
#include "musical_ui/controllers/Sources/output_path_device_file.h"
#include "musical_ui/tests/managers/managers_fixture.h"
#include "qml/com/tallowmere/zarn_ui/dialog_controller.h"
#include "tests/support/quick/qml_test_environment.h"
#include "tests/support/temp_dir.h"

namespace zarn::test {
namespace {

const Devices kDevices{{"Desk", "d1"}, {"Booth", "d2"}};

std::string FileText(const std::string& path) {
    const std::vector<uint8_t> bytes = ReadBinaryFile(path);
    return std::string(bytes.begin(), bytes.end());
}

class OutputPathsController : public ::testing::Test {
protected:
    OutputPathsController() {
        AddProgramImportPath(qml);
        directories.SetShowDirectory(show.path().string());
    }

    std::unique_ptr<qt::OutputPathsManagerController> Make(const CL::OutputPathMapT& paths) {
        auto controller = std::make_unique<qt::OutputPathsManagerController>(paths, &qml, nullptr, FixedDevices(kDevices));
        EXPECT_NE(controller->GetQmlObject(), nullptr);
        return controller;
    }
    static CL::OutputPathMapT TwoPaths() {
        CL::OutputPathMapT paths;
        paths["b1"] = CL::OutputPath("b1", "Band", "old", "Old");
        paths["a1"] = CL::OutputPath("a1", "Apron", "", "");
        return paths;
    }
    std::string DeviceFile() const { return qt::DeviceFilePath(show.path().string()); }

    TempDir show;
    QQmlApplicationEngine qml;
};

TEST_F(OutputPathsController, FillsTheWindowAndTakesTheDevicesFromTheFile) {
    std::ofstream(DeviceFile()) << R"({"outputpaths":[{"id":"b1","hwid":"d2"},{"id":"gone","hwid":"d1"}]})";
    auto controller = Make(TwoPaths());
    QObject* window = controller->GetQmlObject();
    EXPECT_EQ(window->property("deviceList").toStringList(), QStringList({"(default)", "Desk", "Booth"}));
    EXPECT_EQ(window->property("currentIndex").toInt(), 0);
    EXPECT_FALSE(window->property("visible").toBool());
    qt::OutputPathsModel* model = controller->GetModel();
    ASSERT_EQ(model->rowCount(), 2);
    EXPECT_EQ(model->PathName(0), "Apron");
    EXPECT_EQ(model->PathDeviceName(0), "");
    EXPECT_EQ(model->PathName(1), "Band");
    EXPECT_EQ(model->PathDeviceId(1), "d2");
    EXPECT_EQ(model->PathDeviceName(1), "Booth");
}

TEST_F(OutputPathsController, ABrokenDeviceFileIsIgnored) {
    std::ofstream(DeviceFile()) << "{";
    auto controller = Make(TwoPaths());
    EXPECT_EQ(controller->GetModel()->PathDeviceId(1), "old");
    EXPECT_EQ(controller->GetModel()->PathDeviceName(1), "Old");
}

TEST_F(OutputPathsController, CreatingSavesEveryPathsDeviceInIdOrder) {
    auto controller = Make(TwoPaths());
    QSignalSpy added(controller.get(), SIGNAL(AddOutputPathSignal(CL::OutputPath)));
    QObject* window = controller->GetQmlObject();
    ASSERT_TRUE(QMetaObject::invokeMethod(window, "createPathRequest", Q_ARG(QString, "Band"), Q_ARG(QString, "Desk")));
    qt::OutputPathsModel* model = controller->GetModel();
    ASSERT_EQ(model->rowCount(), 3);
    EXPECT_EQ(model->PathName(2), "Band 2");
    EXPECT_EQ(model->PathDeviceId(2), "d1");
    const QString id = model->PathId(2);
    EXPECT_TRUE(QRegularExpression("^[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}$").match(id).hasMatch())
        << id.toStdString();
    EXPECT_EQ(added.count(), 1);
    CL::OutputPathMapT expected = TwoPaths();
    expected[id.toStdString()] = CL::OutputPath(id.toStdString(), "Band 2", "d1", "Desk");
    EXPECT_EQ(FileText(DeviceFile()), qt::DeviceFileText(expected));
}

TEST_F(OutputPathsController, ChangingRenamesAsTypedAndRemapsTheCurrentRow) {
    auto controller = Make(TwoPaths());
    QObject* window = controller->GetQmlObject();
    window->setProperty("currentIndex", 1);
    QSignalSpy added(controller.get(), SIGNAL(AddOutputPathSignal(CL::OutputPath)));
    ASSERT_TRUE(QMetaObject::invokeMethod(window, "changePathRequest", Q_ARG(QString, "Apron"), Q_ARG(QString, "Booth")));
    EXPECT_EQ(controller->GetModel()->PathName(1), "Apron");
    EXPECT_EQ(controller->GetModel()->PathId(1), "b1");
    EXPECT_EQ(controller->GetModel()->PathDeviceId(1), "d2");
    ASSERT_EQ(added.count(), 1);
    EXPECT_EQ(FileText(DeviceFile()), R"({"outputpaths":[{"id":"a1","hwid":""},{"id":"b1","hwid":"d2"}]})");

    // Without a current row there is nothing to change or delete.
    window->setProperty("currentIndex", -1);
    ASSERT_TRUE(QMetaObject::invokeMethod(window, "changePathRequest", Q_ARG(QString, "X"), Q_ARG(QString, "Desk")));
    ASSERT_TRUE(QMetaObject::invokeMethod(window, "deleteOutputPath"));
    EXPECT_EQ(controller->GetModel()->rowCount(), 2);
    EXPECT_EQ(added.count(), 1);
}

TEST_F(OutputPathsController, DeletingRemovesTheCurrentRowAndLeavesTheFile) {
    auto controller = Make(TwoPaths());
    QSignalSpy removed(controller.get(), SIGNAL(RemoveOutputPathSignal(CL::OutputPath)));
    QObject* window = controller->GetQmlObject();
    ASSERT_TRUE(QMetaObject::invokeMethod(window, "deleteOutputPath"));
    ASSERT_EQ(removed.count(), 1);
    EXPECT_EQ(qvariant_cast<CL::OutputPath>(removed.at(0).at(0)).GetId(), "a1");
    EXPECT_EQ(controller->GetModel()->rowCount(), 1);
    EXPECT_FALSE(std::filesystem::exists(DeviceFile()));
}

using OutputPathsInMainWindow = ManagersFixture;

TEST_F(OutputPathsInMainWindow, APathOnTheDefaultDeviceReachesTheChangeLog) {
    OpenWith(kDevices);
    Emit(window, "outputPathsOpened");
    EXPECT_TRUE(PathsWindow()->property("visible").toBool());
    EmitTexts(PathsWindow(), "createPathRequest", "Stage", "(default)");
    qt::OutputPathsModel* model = controller->GetOutputPathsManager()->GetModel();
    ASSERT_EQ(model->rowCount(), 1);
    EXPECT_EQ(model->PathDeviceId(0), "");
    EXPECT_EQ(model->PathDeviceName(0), "(default)");
    const CL::OutputPathMapT inLog = Player().GetOutputPathMap();
    ASSERT_EQ(inLog.count(model->PathId(0).toStdString()), 1u);
    const CL::OutputPath& path = inLog.at(model->PathId(0).toStdString());
    EXPECT_EQ(path.GetName(), "Stage");
    EXPECT_EQ(path.GetDeviceName(), "(default)");
    EXPECT_EQ(controller->GetMessageDialog(), nullptr);
}

// A device file that cannot be written: the operator is told, the path stays
// in the list and in the change log, and the program goes on.
TEST_F(OutputPathsInMainWindow, AnUnwritableDeviceFileIsReportedAndThePathKept) {
    OpenWith(kDevices);
    // A folder where the file belongs: no file can replace it.
    std::filesystem::create_directory(qt::DeviceFilePath(ShowFolder()));
    EmitTexts(PathsWindow(), "createPathRequest", "Stage", "Desk");
    qt::OutputPathsModel* model = controller->GetOutputPathsManager()->GetModel();
    ASSERT_EQ(model->rowCount(), 1);
    EXPECT_EQ(Player().GetOutputPathMap().count(model->PathId(0).toStdString()), 1u);
    ASSERT_NE(controller->GetMessageDialog(), nullptr);
    EXPECT_EQ(controller->GetMessageDialog()->GetQmlObject()->property("title").toString(), "Error Saving Output Paths");
    EmitTexts(PathsWindow(), "createPathRequest", "Wings", "Booth");
    EXPECT_EQ(model->rowCount(), 2);
}

}  // namespace
}  // namespace zarn::test
