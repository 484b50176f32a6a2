#pragma once
// The controller of the main window MusicalMain: it owns the player of the
// current show and the window's other controllers, and relays the window's
// close request to the launcher.
#include <QString>
#include <atomic>
#include <memory>
#include <string>

#include "musical_ui/controllers/Sources/qml_controller.h"

class Interface;

namespace zarn {
class AppSettings;
class PlayerFactory;
}  // namespace zarn

namespace zarn::qt {

class MusicalMainController : public QmlController {
    Q_OBJECT
public:
    MusicalMainController(QQmlApplicationEngine* engine, PlayerFactory* product);
    // Stops a playing player before anything else goes.
    ~MusicalMainController() override;

    bool HasUnsavedChanges() const;
    bool IsEditingEnabled() const { return editingEnabled; }

    QString GetDataDirectory() const;
    QString GetGeneralSettingsPath() const;
    QString GetOscSettingsPath() const;

    // The current show's player (null without a current show).
    std::shared_ptr<Interface> GetPlayer() const { return player; }

signals:
    void Closing();
    void SaveCompleted();

public slots:
    void LoadShow_();
    void onError(std::string message, std::string title);
    void onInformation(std::string message, std::string title);

private:
    void ConnectQmlSignals();
    void ApplyAppSettings();
    void SetRootProperty(const char* name, const QVariant& value);

    std::atomic<bool> qmlWired{false};
    PlayerFactory* product = nullptr;
    std::shared_ptr<Interface> player;
    std::string showFolder;
    std::string dataFolder;
    bool editingEnabled = false;
    std::shared_ptr<AppSettings> appSettings;
    QString showName;
};

}  // namespace zarn::qt
