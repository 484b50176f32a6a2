#include "musical_ui/Sources/app_settings.h"

#include <QStringList>

namespace zarn {

namespace {
const QString kDialogs = QStringLiteral("Dialogs");
}

AppSettings::AppSettings(std::unique_ptr<QSettings> settings_) : settings(std::move(settings_)) {}

AppSettings::~AppSettings() = default;

// A hand-edited volume that is no number ("full", "1,0", nothing) would read
// as 0 and silence the show without a word: it keeps its default instead, and
// the caller names it.
double AppSettings::ReadNumber(const QString& key, double defaultValue) {
    const QVariant stored = settings->value(key);
    if (!stored.isValid()) return defaultValue;
    bool ok = false;
    const double value = stored.toDouble(&ok);
    if (ok) return value;
    // Unquoted text with a comma reads as a list: it is named as it stands.
    unreadableNumbers.append({key, stored.toStringList().join(QStringLiteral(","))});
    return defaultValue;
}

bool AppSettings::Load() {
    unreadableNumbers.clear();
    defaultVolume = ReadNumber(QStringLiteral("defaultVolume"), defaultVolumeDefault);
    clickVolumeLinear = ReadNumber(QStringLiteral("clickVolumeLinear"), clickVolumeLinearDefault);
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
    // Written now, so that a file that cannot be written is known while the
    // operator is still there, not lost unseen when the program ends.
    settings->sync();
    return settings->status() == QSettings::NoError;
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
