#pragma once
// The user's application settings between runs, in the INI file
// "general_settings.zarn" of the per-product data folder: default volume and
// output device of the player, click volume, chosen MIDI source, and the
// "Do not show again" answers (group "Dialogs"). The audio engine reads the
// same file for its output device.
#include <QList>
#include <QObject>
#include <QPair>
#include <QSettings>
#include <QString>
#include <memory>

namespace zarn {

class AppSettings : public QObject {
    Q_OBJECT
public:
    // Takes the settings object; reads nothing yet.
    explicit AppSettings(std::unique_ptr<QSettings> settings);
    ~AppSettings() override;

    bool Load();
    // Numeric entries of the last Load whose text is no number, as
    // (key, text as stored); each of them kept its default.
    const QList<QPair<QString, QString>>& UnreadableNumbers() const { return unreadableNumbers; }
    // Writes the file at once; false when it could not be written.
    bool Save();
    QString FilePath() const { return settings->fileName(); }

    double GetDefaultVolume() const { return defaultVolume; }
    void SetDefaultVolume(double volume) { defaultVolume = volume; }
    const QString& GetDefaultOutputDevice() const { return defaultOutputDeviceString; }
    void SetDefaultOutputDevice(const QString& device) { defaultOutputDeviceString = device; }

    void SetShowDialog(const QString& dialogName, bool show);
    // True unless the dialog was switched off ("false", "0" or empty text).
    bool GetShowDialog(const QString& dialogName);

private:
    double defaultVolumeDefault = 1.0;
    double clickVolumeLinearDefault = 1.0;
    QString defaultOutputDeviceDefault;
    std::unique_ptr<QSettings> settings;
    double defaultVolume = 1.0;
    double clickVolumeLinear = 1.0;
    QString defaultOutputDeviceString;
    QString currentMidiSourceName;
    QList<QPair<QString, QString>> unreadableNumbers;

    double ReadNumber(const QString& key, double defaultValue);
};

}  // namespace zarn
