#pragma once
// The "Main and Backup" window: the role of this machine, the main's address,
// the port it listens on and the shared key. OK checks what was typed (the
// window says what is wrong and stays), then hands the settings to `apply`,
// which stores them and starts the link anew; a failure there is said in
// the window too. The stored key is never put back into the window.
#include <QString>
#include <functional>

#include "musical_ui/Sources/sync_settings.h"
#include "musical_ui/controllers/Sources/qml_controller.h"

namespace zarn::qt {

class MainBackupController : public QmlController {
    Q_OBJECT
public:
    // Throws std::runtime_error when the settings cannot be kept.
    using Apply = std::function<void(const SyncSettings&)>;
    MainBackupController(QQmlApplicationEngine* engine, const SyncSettings& current, Apply apply, QObject* parent);
    ~MainBackupController() override;

public slots:
    void onOkayClicked_();

private:
    SyncSettings current;
    Apply apply;
};

// Why the typed settings cannot be kept, or empty; `settings` gets them.
QString TypedSyncSettings(const SyncSettings& stored, bool backup, const QString& host, const QString& mainPort,
                          const QString& listenPort, const QString& key, SyncSettings& settings);

}  // namespace zarn::qt
