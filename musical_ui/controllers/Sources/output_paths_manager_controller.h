#pragma once
// The output-paths window: lists the show's output paths with this machine's
// device for each, creates, changes and deletes paths, sends every change to
// the change log through its path signals and keeps the machine's device
// mapping in the show folder's device file.
#include <QString>
#include <memory>
#include <string>
#include <vector>

#include "core/Sources/changelog/output_path.h"
#include "musical_ui/controllers/Sources/output_device_list.h"
#include "musical_ui/controllers/Sources/output_paths_model.h"
#include "musical_ui/controllers/Sources/qml_controller.h"

namespace zarn::qt {

class OutputPathsManagerController : public QmlController {
    Q_OBJECT
public:
    // The window starts hidden. The paths' devices come from the device file
    // when it can be read; otherwise they stay as the change log has them.
    OutputPathsManagerController(const CL::OutputPathMapT& paths, QQmlApplicationEngine* engine, QObject* parent,
                                 OutputDeviceLister listDevices = ListSystemOutputDevices);
    ~OutputPathsManagerController() override;

    OutputPathsModel* GetModel() const { return model.get(); }
    std::string DeviceIdForName(const std::string& name) const;
    std::string DeviceNameForId(const std::string& id) const;

signals:
    void AddOutputPathSignal(const CL::OutputPath& path);
    void RemoveOutputPathSignal(const CL::OutputPath& path);

public slots:
    void onPathCreationRequest(QString pathName, QString pathDevice);
    void onPathChangeRequest(QString pathName, QString pathDeviceName);
    void onDeleteOutputPath();
    void onCloseWindow();

private:
    void ApplyDeviceFile(const CL::OutputPathMapT& paths);
    void SaveDeviceFile() const;
    int CurrentRow() const;
    template <typename Body>
    void ReportingErrors(Body&& body);

    std::shared_ptr<OutputPathsModel> model;
    std::vector<audio::AudioDevice> outputDevices;
};

}  // namespace zarn::qt
