// The output-paths window: its controller against the real window, alone on
// a show folder of its own, and in the main window on the demo show.
#include <gtest/gtest.h>

#include <QQmlApplicationEngine>
#include <QRegularExpression>
#include <QSignalSpy>
#include <filesystem>
#include <fstream>
#include <QQuickWindow>
#include <QTest>

#include "core/Sources/common/directories.h"
#include "core/Sources/common/file_io.h"
#include "core/Sources/changelog/change_log.h"
#include "core/Sources/changelog/output_path_device_file.h"
#include "engine/Sources/kestrun2/effect_device_routes.h"
#include "musical_ui/controllers/Sources/qml_invoke.h"
#include "musical_ui/tests/managers/managers_fixture.h"
#include "qml/com/tallowmere/zarn_ui/dialog_controller.h"
#include "tests/support/quick/qml_test_environment.h"
#include "tests/support/temp_dir.h"

namespace zarn::test {
namespace {

// Pairs of device name and id. The window lists them in this order after "(default)", which puts
// Desk at index 1 and Booth at index 2.
const Devices kDevices{{"Desk", "d1"}, {"Booth", "d2"}};

// Reads the raw bytes, so comparisons with the expected text are exact.
std::string FileText(const std::string& path) {
    const std::vector<uint8_t> bytes = ReadBinaryFile(path);
    return std::string(bytes.begin(), bytes.end());
}

// Gives a test its own show folder and QML engine. Both belong to the fixture and so outlive the
// controllers, which are locals of the test bodies.
class OutputPathsController : public ::testing::Test {
protected:
    // Both settings have to be in place before a controller is made: the import path for loading
    // the window, the show directory for finding the device file.
    OutputPathsController() {
        AddProgramImportPath(qml);
        directories.SetShowDirectory(show.path().string());
    }

    // Builds the controller with a fixed device list, so results don't depend on the machine's
    // hardware. The device file is taken into account during construction, so a test that needs
    // one writes it before calling this.
    std::unique_ptr<qt::OutputPathsManagerController> Make(const CL::OutputPathMapT& paths) {
        auto controller = std::make_unique<qt::OutputPathsManagerController>(paths, &qml, nullptr, FixedDevices(kDevices));
        EXPECT_NE(controller->GetQmlObject(), nullptr);
        return controller;
    }
    // The map sorts by id, so Apron (a1) becomes row 0 and Band (b1) row 1, although b1 is
    // inserted first. Band's device "old" is not in the device list, which makes it easy to tell
    // whether a value came from the show or from the device file.
    static CL::OutputPathMapT TwoPaths() {
        CL::OutputPathMapT paths;
        paths["b1"] = CL::OutputPath("b1", "Band", "old", "Old");
        paths["a1"] = CL::OutputPath("a1", "Apron", "", "");
        return paths;
    }
    std::string DeviceFile() const { return CL::DeviceFilePath(show.path().string()); }

    TempDir show;
    QQmlApplicationEngine qml;
};

// The file overrides the show's own device: b1 changes from "old" to d2, and its name Booth is
// looked up in the device list. The entry "gone" matches no path and adds no row, while a1, which
// the file doesn't mention, keeps its empty device.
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

// A parse error must not stop construction. The paths then keep the devices they were passed in
// with.
TEST_F(OutputPathsController, ABrokenDeviceFileIsIgnored) {
    std::ofstream(DeviceFile()) << "{";
    auto controller = Make(TwoPaths());
    EXPECT_EQ(controller->GetModel()->PathDeviceId(1), "old");
    EXPECT_EQ(controller->GetModel()->PathDeviceName(1), "Old");
}

// The taken name "Band" becomes "Band 2", and the device name Desk is resolved to d1. The file
// afterwards lists the two older paths as well as the new one.
TEST_F(OutputPathsController, CreatingSavesEveryPathsDeviceInIdOrder) {
    auto controller = Make(TwoPaths());
    QSignalSpy added(controller.get(), SIGNAL(AddOutputPathSignal(CL::OutputPath)));
    QObject* window = controller->GetQmlObject();
    // Invoking a QML signal by name emits it, so the controller reacts just as it does to the
    // window's own request.
    ASSERT_TRUE(QMetaObject::invokeMethod(window, "createPathRequest", Q_ARG(QString, "Band"), Q_ARG(QString, "Desk")));
    qt::OutputPathsModel* model = controller->GetModel();
    ASSERT_EQ(model->rowCount(), 3);
    EXPECT_EQ(model->PathName(2), "Band 2");
    EXPECT_EQ(model->PathDeviceId(2), "d1");
    const QString id = model->PathId(2);
    // The new id is a lower-case UUID without braces.
    EXPECT_TRUE(QRegularExpression("^[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}$").match(id).hasMatch())
        << id.toStdString();
    EXPECT_EQ(added.count(), 1);
    // The expected text is computed because the id differs from run to run. The new row comes last
    // in the model, but an id starting with 0 would come first in the file.
    CL::OutputPathMapT expected = TwoPaths();
    expected[id.toStdString()] = CL::OutputPath(id.toStdString(), "Band 2", "d1", "Desk");
    EXPECT_EQ(FileText(DeviceFile()), CL::DeviceFileText(expected));
}

// Unlike creation, a change takes the typed name as it is, so two paths may both be called Apron.
// The id b1 stays, and the change is announced through the same signal as a new path.
TEST_F(OutputPathsController, ChangingRenamesAsTypedAndRemapsTheCurrentRow) {
    auto controller = Make(TwoPaths());
    QObject* window = controller->GetQmlObject();
    // The request carries no row, so the window's current index decides which path is changed.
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
    // The count still stands at 1, so the request without a current row announced nothing.
    EXPECT_EQ(added.count(), 1);
}

// With paths present the current index starts at 0, so a1 is the one deleted. No device file
// existed before, so its absence afterwards shows that deleting doesn't save one.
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

// The window's own behaviour, on the real model.
class OutputPathsView : public OutputPathsController {
protected:
    // The window hands out its dialog for creating and editing paths through this property.
    QObject* Tool(QObject* window) const { return qvariant_cast<QObject*>(window->property("pathTool")); }
    // Searches the window's object tree by objectName. ASSERT macros need a void function, so a
    // missing button is recorded with EXPECT and null is returned.
    QObject* Button(QObject* window, const char* name) const {
        auto* found = window->findChild<QObject*>(QString::fromLatin1(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
};

// An empty list has the current index -1, which disables edit and delete but not new. Once a row
// exists and is current, both are enabled.
TEST_F(OutputPathsView, EditAndDeleteNeedACurrentRow) {
    auto controller = Make({});
    QObject* window = controller->GetQmlObject();
    EXPECT_EQ(window->property("currentIndex").toInt(), -1);
    EXPECT_FALSE(Button(window, "editPathButton")->property("enabled").toBool());
    EXPECT_FALSE(Button(window, "deletePathButton")->property("enabled").toBool());
    EXPECT_TRUE(Button(window, "newPathButton")->property("enabled").toBool());
    ASSERT_TRUE(QMetaObject::invokeMethod(window, "createPathRequest", Q_ARG(QString, "Stage"), Q_ARG(QString, "Desk")));
    window->setProperty("currentIndex", 0);
    EXPECT_TRUE(Button(window, "editPathButton")->property("enabled").toBool());
    EXPECT_TRUE(Button(window, "deletePathButton")->property("enabled").toBool());
}

// The file puts a1 on Booth and b1 on a device that is not in the list. The steps build on each
// other: each opening of the tool must replace what the previous one left in it.
TEST_F(OutputPathsView, NewPathPresetsAndEditShowsThePathOrTheDefault) {
    CL::OutputPathMapT paths = TwoPaths();
    std::ofstream(DeviceFile()) << R"({"outputpaths":[{"id":"a1","hwid":"d2"},{"id":"b1","hwid":"unplugged"}]})";
    auto controller = Make(paths);
    QObject* window = controller->GetQmlObject();
    QObject* tool = Tool(window);
    ASSERT_NE(tool, nullptr);
    auto* selector = tool->findChild<QObject*>(QStringLiteral("pathDeviceInput"));
    ASSERT_NE(selector, nullptr);

    // The current index is still 0 here, so the tool shows Apron on Booth.
    ASSERT_TRUE(qt::InvokeQmlFunction(window, "editPath"));
    EXPECT_EQ(tool->property("pathName").toString(), "Apron");
    EXPECT_EQ(selector->property("displayText").toString(), "Booth");
    EXPECT_TRUE(tool->property("isEdit").toBool());
    EXPECT_EQ(tool->property("title").toString(), "Edit Output Path");

    // The unplugged device has no name here: the default, not Booth again.
    window->setProperty("currentIndex", 1);
    ASSERT_TRUE(qt::InvokeQmlFunction(window, "editPath"));
    EXPECT_EQ(tool->property("pathName").toString(), "Band");
    // Index 0 is "(default)", the first entry of the device list.
    EXPECT_EQ(tool->property("pathDeviceIndex").toInt(), 0);

    // Coming after an edit, this shows that the name, the device and the edit flag are all reset.
    ASSERT_TRUE(qt::InvokeQmlFunction(window, "newPath"));
    EXPECT_EQ(tool->property("pathName").toString(), "");
    EXPECT_EQ(selector->property("displayText").toString(), "(default)");
    EXPECT_FALSE(tool->property("isEdit").toBool());
    EXPECT_TRUE(tool->property("visible").toBool());

    // Watches the window's signal rather than the tool's, to cover the whole way from accepting
    // the tool to the request the controller receives.
    QSignalSpy created(window, SIGNAL(createPathRequest(QString, QString)));
    tool->setProperty("pathName", "Fly");
    ASSERT_TRUE(qt::InvokeQmlFunction(tool, "accept"));
    ASSERT_EQ(created.count(), 1);
    EXPECT_EQ(created.at(0).at(0).toString(), "Fly");
    EXPECT_EQ(created.at(0).at(1).toString(), "(default)");
    EXPECT_FALSE(tool->property("visible").toBool());
    // The controller has handled the request by the time accept returns, so the new path is
    // already in row 2, behind Apron and Band.
    EXPECT_EQ(controller->GetModel()->PathName(2), "Fly");
}

// The current index starts at 0, so reading 1 afterwards proves that the click itself moved it.
TEST_F(OutputPathsView, ARightClickMakesTheRowCurrent) {
    auto controller = Make(TwoPaths());
    auto* window = qobject_cast<QQuickWindow*>(controller->GetQmlObject());
    ASSERT_NE(window, nullptr);
    window->setProperty("visible", true);
    // The window starts hidden, and the click needs it to be on screen first.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    auto* list = window->findChild<QQuickItem*>(QStringLiteral("pathList"));
    ASSERT_NE(list, nullptr);
    // The point is given in the list's own coordinates, 45 down to land in the second row. Mouse
    // events take window coordinates, hence the mapping.
    const QPoint secondRow = list->mapToScene(QPointF(40, 45)).toPoint();
    QTest::mouseClick(window, Qt::RightButton, {}, secondRow);
    EXPECT_EQ(window->property("currentIndex").toInt(), 1);
}

using OutputPathsInMainWindow = ManagersFixture;

// The default device has an empty id but keeps "(default)" as its name, in the model and in the
// change log alike. The model's path id is also the key in the log's map.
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
    // No message dialog means that saving the device file raised no error.
    EXPECT_EQ(controller->GetMessageDialog(), nullptr);
}

// A path put on a device in the window takes the show's effects on it to
// that device's own output at once, and back to the main output when put on
// "(default)". The machine's devices are a double, the same for the window's
// list and the engine.
TEST_F(OutputPathsInMainWindow, APathPutOnADeviceOpensThatDevicesOutput) {
    // The demo show's change log with an effect on the path "Stage" (id P1).
    for (const auto& entry : std::filesystem::directory_iterator(ShowFolder())) {
        // The other files in the show folder stay untouched. The edited log has to be saved before
        // the show is opened further down.
        if (entry.path().extension() != ".logdata") continue;
        CL::ChangeLog log(entry.path().string());
        CL::SfxProperties bell;
        bell.setEffectId("bell");
        bell.setOutputPath("P1");
        (*log.song_logs_begin())->GetSfxs().push_back(CL::Sfx(1000, "1.sfx.1", bell));
        // The path gets no device, so the show starts with its effect on the main output.
        log.GetOutputPaths()["P1"] = CL::OutputPath("P1", "Stage");
        const std::vector<uint8_t> bytes = log.SaveToVector();
        WriteBinaryFile(bytes, entry.path().string());
    }
    // Collects the device ids in the order their outputs are opened, while the counter below tells
    // how many are open at the moment.
    std::vector<std::string> opened;
    auto open = std::make_shared<int>(0);
    // Stands in for a device output and counts itself as open for as long as it lives. The counter
    // is shared, so it stays valid for whichever owner goes last.
    struct Output : ke2::EffectDeviceSink {
        explicit Output(std::shared_ptr<int> count) : open(std::move(count)) { ++*open; }
        ~Output() override { --*open; }
        std::shared_ptr<int> open;
    };
    // The first function lists the devices, the second opens one. The entries are id and name, the
    // reverse of the window's list, but describe the same two devices. The second function refers
    // to locals of this test, so it must not stay registered after the test ends.
    ke2::SetEffectDevices({[] { return std::vector<ke2::EffectDevice>{{"d1", "Desk"}, {"d2", "Booth"}}; },
                           [&](const ke2::EffectDevice& device, std::shared_ptr<ke2::EffectMixer>) {
                               opened.push_back(device.id);
                               return std::unique_ptr<ke2::EffectDeviceSink>(std::make_unique<Output>(open));
                           }});
    // Takes the double out again however the test is left. Being declared after the locals the
    // double refers to, it is destroyed before them.
    struct Restore {
        ~Restore() { ke2::SetEffectDevices({}); }
    } restore;
    OpenWith(kDevices);
    // Opening the show alone must not open a device output, since Stage is still on the default.
    EXPECT_TRUE(opened.empty());

    Emit(window, "outputPathsOpened");
    PathsWindow()->setProperty("currentIndex", 0);
    EmitTexts(PathsWindow(), "changePathRequest", "Stage", "Booth");
    // Comparing the whole list also rules out a second opening or a detour through Desk.
    EXPECT_EQ(opened, std::vector<std::string>{"d2"});
    EXPECT_EQ(*open, 1);
    EmitTexts(PathsWindow(), "changePathRequest", "Stage", "(default)");
    // Zero means that the output object has been destroyed, not merely left unused.
    EXPECT_EQ(*open, 0);
    EXPECT_TRUE(Player().ShowSfxRouteProblems().empty());
    // The controller belongs to the fixture and would otherwise outlive this test's locals. Ending
    // it here lets it shut down while the device double and its counters still exist.
    controller.reset();
}

// A device file that cannot be written: the operator is told, the path stays
// in the list and in the change log, and the program goes on.
TEST_F(OutputPathsInMainWindow, AnUnwritableDeviceFileIsReportedAndThePathKept) {
    OpenWith(kDevices);
    // A folder where the file belongs: no file can replace it.
    std::filesystem::create_directory(CL::DeviceFilePath(ShowFolder()));
    // The path is added to the model and the change log even though saving fails, so the failure
    // must not undo either.
    EmitTexts(PathsWindow(), "createPathRequest", "Stage", "Desk");
    qt::OutputPathsModel* model = controller->GetOutputPathsManager()->GetModel();
    ASSERT_EQ(model->rowCount(), 1);
    EXPECT_EQ(Player().GetOutputPathMap().count(model->PathId(0).toStdString()), 1u);
    ASSERT_NE(controller->GetMessageDialog(), nullptr);
    EXPECT_EQ(controller->GetMessageDialog()->GetQmlObject()->property("title").toString(), "Error Saving Output Paths");
    // A second request after the error shows that the controller still works: the list grows to 2
    // although the file still can't be written.
    EmitTexts(PathsWindow(), "createPathRequest", "Wings", "Booth");
    EXPECT_EQ(model->rowCount(), 2);
}

}  // namespace
}  // namespace zarn::test
