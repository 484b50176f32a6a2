#include "musical_ui/Sources/app_settings.h"

#include <QStringList>

namespace zarn {

namespace {
const QString kDialogs = QStringLiteral("Dialogs");
}

AppSettings::AppSettings(std::unique_ptr<QSettings> settings_) : settings(std::move(settings_)) {}

AppSettings::~AppSettings() = default;

bool AppSettings::Load() {
    defaultVolume = settings->value(QStringLiteral("defaultVolume"), defaultVolumeDefault).toDouble();
    clickVolumeLinear = settings->value(QStringLiteral("clickVolumeLinear"), clickVolumeLinearDefault).toDouble();
    defaultOutputDeviceString =
        settings->value(QStringLiteral("defaultOutputDeviceString"), defaultOutputDeviceDefault).toString();
    currentMidiSourceName = settings->value(QStringLiteral("currentMidiSourceName"), QString()).toString();
    return true;
}

bool AppSettings::Save() {
    settings->setValue(QStringLiteral("defaultVolume"), defaultVolume);
    settings->setValue(QStringLiteral("defaultOutputDeviceString"), defaultOutputDeviceString);
    settings->setValue(QStringLiteral("clickVolumeLinear"), clickVolumeLinear);
    settings->setValue(QStringLiteral("currentMidiSourceName"), currentMidiSourceName);
    return true;
}

void AppSettings::SetShowDialog(const QString& dialogName, bool show) {
    settings->beginGroup(kDialogs);
    settings->setValue(dialogName, QStringList{show ? QStringLiteral("true") : QStringLiteral("false")});
    settings->endGroup();
}

bool AppSettings::GetShowDialog(const QString& dialogName) {
    settings->beginGroup(kDialogs);
    const QStringList values = settings->value(dialogName).toStringList();
    settings->endGroup();
    if (values.isEmpty()) return true;
    return QVariant(values.first()).toBool();
}

}  // namespace zarn
