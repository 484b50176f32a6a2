/*
 * Joins a QML window to a list model of output paths. Requests from the window arrive in slots
 * that run their work through ReportingErrors and edit the model, whose add and remove signals are
 * passed on as this controller's own. The device list taken once in the constructor translates
 * between device names and ids from then on. Creating or changing a path ends by writing the
 * device mapping from the model's rows, so the model must be updated first.
 */
#include "musical_ui/controllers/Sources/output_paths_manager_controller.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QStringList>
#include <QUuid>
#include <exception>
#include <iostream>

#include "core/Sources/common/directories.h"
#include "musical_ui/controllers/Sources/manager_window_parent.h"
#include "core/Sources/changelog/output_path_device_file.h"
#include "musical_ui/controllers/Sources/qml_invoke.h"

namespace zarn::qt {
namespace {

const QUrl kWindowUrl(QStringLiteral("qrc:/qt/qml/com/tallowmere/musical_ui/qml/OutputPathsWindow.qml"));

}  // namespace

OutputPathsManagerController::OutputPathsManagerController(const CL::OutputPathMapT& paths,
                                                           QQmlApplicationEngine* engine_, QObject* parent,
                                                           OutputDeviceLister listDevices)
    : QmlController(engine_, kWindowUrl, ManagerParentItem(parent), true, {}),
      model(std::make_shared<OutputPathsModel>()) {
    // Without a window the model stays empty and no devices are listed; the request slots then do
    // nothing.
    if (!qmlObject) return;
    MakeTransientFor(qmlObject, parent);
    qmlObject->setProperty("model", QVariant::fromValue(model.get()));
    ConnectByName(qmlObject, SIGNAL(createPathRequest(QString, QString)), this,
                  SLOT(onPathCreationRequest(QString, QString)));
    ConnectByName(qmlObject, SIGNAL(changePathRequest(QString, QString)), this,
                  SLOT(onPathChangeRequest(QString, QString)));
    ConnectByName(qmlObject, SIGNAL(deleteOutputPath()), this, SLOT(onDeleteOutputPath()));
    ConnectByName(qmlObject, SIGNAL(closeWindow()), this, SLOT(onCloseWindow()));
    // The creator can connect to this controller only once the constructor has returned, so the
    // add signals caused by loading the rows below do not reach it.
    connect(model.get(), &OutputPathsModel::AddOutputPathSignal, this,
            &OutputPathsManagerController::AddOutputPathSignal);
    connect(model.get(), &OutputPathsModel::RemoveOutputPathSignal, this,
            &OutputPathsManagerController::RemoveOutputPathSignal);
    for (const auto& [id, path] : paths) model->AddOrUpdatePath(path);

    outputDevices = listDevices ? listDevices() : std::vector<audio::AudioDevice>{};
    // This entry stands for no particular device: unless a device bears that very name,
    // DeviceIdForName turns it into an empty id.
    QStringList deviceNames{QStringLiteral("(default)")};
    for (const audio::AudioDevice& device : outputDevices) deviceNames << QString::fromStdString(device.name);
    qmlObject->setProperty("deviceList", deviceNames);

    // Needs both the rows and outputDevices in place: it looks up each path's row by id and takes
    // the device's name from the list.
    ApplyDeviceFile(paths);
    if (model->rowCount() > 0) qmlObject->setProperty("currentIndex", 0);
}

OutputPathsManagerController::~OutputPathsManagerController() {
    // The cast gives null for a missing object as well as for a root object that is not a window.
    if (auto* window = qobject_cast<QQuickWindow*>(qmlObject)) window->close();
}

void OutputPathsManagerController::ApplyDeviceFile(const CL::OutputPathMapT& paths) {
    try {
        const CL::OutputPathMapT devices = CL::ReadDeviceFile(CL::DeviceFilePath(directories.GetShowDirectory()));
        // Once the file has been read it decides the device of every path: one it does not list
        // gets an empty device id, even if the change log named a device.
        for (const auto& [id, path] : paths) {
            const auto found = devices.find(id);
            const std::string deviceId = found == devices.end() ? std::string() : found->second.GetDeviceId();
            // The name comes from the devices present now. An id that is not among them stays on
            // the path, with an empty name.
            const CL::OutputPath rebuilt(id, path.GetName(), deviceId, DeviceNameForId(deviceId));
            for (int row = 0; row < model->rowCount(); ++row) {
                if (model->Paths()[static_cast<size_t>(row)].GetId() == id) {
                    model->setData(model->index(row, 0), QVariant::fromValue(rebuilt), Qt::EditRole);
                    break;
                }
            }
        }
    } catch (const std::exception&) {
        // No device file, or one that cannot be read: the change log's
        // devices stay.
    }
}

std::string OutputPathsManagerController::DeviceIdForName(const std::string& name) const {
    // The first match wins, so of two devices with the same name only the earlier one can be
    // chosen by name.
    for (const audio::AudioDevice& device : outputDevices) {
        if (device.name == name) return device.id;
    }
    return {};
}

std::string OutputPathsManagerController::DeviceNameForId(const std::string& id) const {
    for (const audio::AudioDevice& device : outputDevices) {
        if (device.id == id) return device.name;
    }
    return {};
}

int OutputPathsManagerController::CurrentRow() const {
    // Callers check the range themselves, so -1 for a missing window is refused like any other bad
    // row.
    return qmlObject ? qmlObject->property("currentIndex").toInt() : -1;
}

// A failure reaches the operator as a message; the program goes on with the
// path already in the list and the change log.
template <typename Body>
void OutputPathsManagerController::ReportingErrors(Body&& body) {
    // The body does not run at all without a window, so the slots that use this need no check of
    // their own.
    if (!qmlObject) return;
    try {
        body();
    } catch (const std::exception& failure) {
        emit error(failure.what(), "Error Saving Output Paths");
    }
}

void OutputPathsManagerController::onPathCreationRequest(QString pathName, QString pathDevice) {
    ReportingErrors([&] {
        const std::string device = pathDevice.toStdString();
        const std::string id = QUuid::createUuid().toString(QUuid::WithoutBraces).toStdString();
        std::vector<std::string> names;
        for (const CL::OutputPath& path : model->Paths()) names.push_back(path.GetName());
        const std::string name = CL::MakeUniquePathName(pathName.toStdString(), names);
        // The new id matches no row, so this appends the path and announces it.
        model->AddOrUpdatePath(CL::OutputPath(id, name, DeviceIdForName(device), device));
        SaveDeviceFile();
    });
}

void OutputPathsManagerController::onPathChangeRequest(QString pathName, QString pathDeviceName) {
    ReportingErrors([&] {
        const int row = CurrentRow();
        if (row < 0 || row >= model->rowCount()) return;
        const std::string device = pathDeviceName.toStdString();
        const CL::OutputPath changed(model->Paths()[static_cast<size_t>(row)].GetId(), pathName.toStdString(),
                                     DeviceIdForName(device), device);
        model->setData(model->index(row, 0), QVariant::fromValue(changed), Qt::EditRole);
        // setData sends the add signal but not dataChanged; without this call the view would not
        // learn that the row has new contents.
        model->AnnounceRowChanged(row);
        SaveDeviceFile();
    });
}

void OutputPathsManagerController::onDeleteOutputPath() {
    ReportingErrors([&] {
        const int row = CurrentRow();
        if (row < 0 || row >= model->rowCount()) return;
        model->RemovePath(row);
    });
}

void OutputPathsManagerController::onCloseWindow() {
    if (!qmlObject) return;
    std::cout << "CloseWindow_" << std::endl;
    if (auto* window = qobject_cast<QQuickWindow*>(qmlObject)) window->close();
}

void OutputPathsManagerController::SaveDeviceFile() const {
    CL::OutputPathMapT byId;
    // The whole mapping is rebuilt, not just the path that changed. Whatever is thrown here ends
    // up in the ReportingErrors call of the slot that asked for the save.
    for (const CL::OutputPath& path : model->Paths()) byId[path.GetId()] = path;
    CL::WriteDeviceFile(CL::DeviceFilePath(directories.GetShowDirectory()), byId);
}

}  // namespace zarn::qt
