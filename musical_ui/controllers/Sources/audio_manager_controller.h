#pragma once
// The audio manager: lists the outputs the player can play to (its own
// list, so every row is one it opens) with the player's one preselected and,
// after OK, offers the chosen device id and the volume to the main window
// controller.
#include <QString>
#include <memory>
#include <vector>

#include "musical_ui/controllers/Sources/qml_controller.h"
#include "player_core/Sources/player/output_device.h"

class Interface;

namespace zarn::qt {

class AudioManagerController : public QmlController {
    Q_OBJECT
public:
    // The window starts hidden. Failures of the player or of the device list
    // reach the caller.
    AudioManagerController(QQmlApplicationEngine* engine, std::shared_ptr<Interface> player, QObject* parent);
    ~AudioManagerController() override;

    // The linear gain chosen at OK (0 until then).
    double OutputVolume() const { return outputVolume; }
    // The device id chosen at OK; empty for "(default)" and until OK.
    QString OutputDeviceId() const { return outputDeviceId; }

signals:
    void audioSettingsUpdated();

public slots:
    void onOkayClicked_();

private:
    std::shared_ptr<Interface> player;
    std::vector<zarn_audio::OutputDevice> outputDevices;
    double outputVolume = 0.0;
    QString outputDeviceId;
};

}  // namespace zarn::qt
