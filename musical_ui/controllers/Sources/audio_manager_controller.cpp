/*
 * Fills the audio window from the player and, on OK, keeps the operator's choice for others to
 * fetch. The constructor hands device names, volume and selected row to the QML object; the OK
 * slot reads the choice back, stores it and emits audioSettingsUpdated. Nothing is applied to the
 * player here. Row 0 is "(default)", so row n stands for outputDevices[n - 1], and that list must
 * stay the one the window shows.
 */
#include "musical_ui/controllers/Sources/audio_manager_controller.h"

#include <QStringList>
#include <exception>

#include "musical_ui/controllers/Sources/manager_window_parent.h"
#include "musical_ui/controllers/Sources/qml_invoke.h"
#include "musical_ui/controllers/Sources/volume_law.h"
#include "player_core/Sources/interface/interface.h"

namespace zarn::qt {
namespace {

const QUrl kWindowUrl(QStringLiteral("qrc:/qt/qml/com/tallowmere/musical_ui/qml/AudioManager.qml"));
// Gains below this read from the window are silence.
constexpr double kSilentGain = 2e-5;

}  // namespace

AudioManagerController::AudioManagerController(QQmlApplicationEngine* engine_, std::shared_ptr<Interface> player_,
                                               QObject* parent)
    : QmlController(engine_, kWindowUrl, ManagerParentItem(parent), true, {}), player(std::move(player_)) {
    if (!qmlObject) return;
    MakeTransientFor(qmlObject, parent);
    const std::string currentId = player->GetOutputDeviceUid();
    outputDevices = player->GetOutputDevices();
    QStringList names{QStringLiteral("(default)")};
    // Stays on "(default)" when no listed device has the player's id.
    int selected = 0;
    for (size_t i = 0; i < outputDevices.size(); ++i) {
        names << QString::fromStdString(outputDevices[i].name);
        // The last device with the player's id wins.
        if (outputDevices[i].id == currentId) selected = static_cast<int>(i) + 1;
    }
    qmlObject->setProperty("outputDeviceModel", names);
    // The window is given a slider position, but OK reads a linear gain from another property, so
    // no conversion back is needed there.
    qmlObject->setProperty("outputVolume", volume_law::GainToPosition(player->GetVolume()));
    qmlObject->setProperty("outputDeviceIndex", selected);
    ConnectByName(qmlObject, SIGNAL(okay()), this, SLOT(onOkayClicked_()));
}

AudioManagerController::~AudioManagerController() = default;

void AudioManagerController::onOkayClicked_() {
    if (!qmlObject) return;
    try {
        SetVisible(false);
        const double gain = qmlObject->property("outputVolumeLinear").toDouble();
        const int index = qmlObject->property("outputDeviceIndex").toInt();
        QString deviceId;
        // With three devices, index 3 picks outputDevices[2]; 0, -1 or 4 leave the id empty, which
        // means the default device.
        if (index >= 1 && static_cast<size_t>(index) <= outputDevices.size()) {
            deviceId = QString::fromStdString(outputDevices[static_cast<size_t>(index) - 1].id);
        }
        // A gain of 0.00001 becomes exactly 0, while 2e-5 itself is kept.
        outputVolume = gain < kSilentGain ? 0.0 : gain;
        outputDeviceId = deviceId;
        // Comes after both values are stored, because directly connected slots run inside the emit
        // and may read them.
        emit audioSettingsUpdated();
    } catch (const std::exception& failure) {
        emit error(failure.what(), "Error Configuring Audio");
    }
}

}  // namespace zarn::qt
