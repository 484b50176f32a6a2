/*
 * Fills the window from the current settings and, on OK, turns its text fields back into settings.
 * TypedSyncSettings does the checking without touching the window: it returns the problem in
 * words, or an empty text. onOkayClicked_ calls `apply` only after an empty text, and closes the
 * window only if that succeeds too.
 */
#include "musical_ui/controllers/Sources/main_backup_controller.h"

#include <exception>
#include <optional>

#include "musical_ui/controllers/Sources/manager_window_parent.h"
#include "musical_ui/controllers/Sources/qml_invoke.h"

namespace zarn::qt {
namespace {

const QUrl kMainBackupUrl(QStringLiteral("qrc:/qt/qml/com/tallowmere/musical_ui/qml/MainBackup.qml"));

std::optional<std::uint16_t> TypedPort(const QString& text, int lowest) {
    bool ok = false;
    const int port = text.trimmed().toInt(&ok);
    // The range is tested on the int, before the cast: 70000 would otherwise become port 4464.
    // Surrounding blanks are allowed, so " 7000 " gives 7000.
    if (!ok || port < lowest || port > 65535) return std::nullopt;
    return static_cast<std::uint16_t>(port);
}

}  // namespace

QString TypedSyncSettings(const SyncSettings& stored, bool backup, const QString& host, const QString& mainPort,
                          const QString& listenPort, const QString& key, SyncSettings& settings) {
    // Starting from the stored settings keeps what is not typed or not checked: as a main, the
    // stored main host and port stay as they were. On a returned problem `settings` may be half
    // filled and must not be used.
    settings = stored;
    settings.backup = backup;
    const std::optional<std::uint16_t> listen = TypedPort(listenPort, 0);
    if (!listen) return QStringLiteral("The port to listen on must be a whole number from 0 (any free port) to 65535.");
    settings.listenPort = *listen;
    if (backup) {
        const QString name = host.trimmed();
        if (name.isEmpty() || name.contains(QLatin1Char(' '))) {
            return QStringLiteral("Type the main's address: its host name or IPv4 address, such as 192.168.1.20.");
        }
        // Port 0 is refused here, unlike for listening: it asks for any free port and cannot be a
        // destination.
        const std::optional<std::uint16_t> port = TypedPort(mainPort, 1);
        if (!port) return QStringLiteral("The main's port must be a whole number from 1 to 65535.");
        settings.mainHost = name.toStdString();
        settings.mainPort = *port;
    }
    // An empty field means the stored key stays, since the window is never given that key to show.
    if (!key.isEmpty()) settings.key = key.toStdString();
    // Tested after the key is merged, so a key stored earlier is enough. A main may be kept
    // without a link.
    if (backup && !settings.Linked()) {
        return QStringLiteral("Type the shared key: the backup follows only a main that signs with it.");
    }
    return {};
}

MainBackupController::MainBackupController(QQmlApplicationEngine* engine_, const SyncSettings& current_,
                                           Apply apply_, QObject* parent)
    : QmlController(engine_, kMainBackupUrl, ManagerParentItem(parent), true, {}),
      current(current_),
      apply(std::move(apply_)) {
    if (!qmlObject) return;
    MakeTransientFor(qmlObject, parent);
    // Index 1 is the backup and 0 the main; onOkayClicked_ reads it back the same way.
    qmlObject->setProperty("roleIndex", current.backup ? 1 : 0);
    qmlObject->setProperty("mainHost", QString::fromStdString(current.mainHost));
    qmlObject->setProperty("mainPortText", QString::number(current.mainPort));
    qmlObject->setProperty("listenPortText", QString::number(current.listenPort));
    qmlObject->setProperty("keyStored", current.Linked());
    ConnectByName(qmlObject, SIGNAL(okay()), this, SLOT(onOkayClicked_()));
}

MainBackupController::~MainBackupController() = default;

void MainBackupController::onOkayClicked_() {
    if (!qmlObject) return;
    SyncSettings typed;
    QString problem = TypedSyncSettings(
        current, qmlObject->property("roleIndex").toInt() == 1, qmlObject->property("mainHost").toString(),
        qmlObject->property("mainPortText").toString(), qmlObject->property("listenPortText").toString(),
        qmlObject->property("keyText").toString(), typed);
    if (problem.isEmpty()) {
        try {
            apply(typed);
            // Set only after `apply` returns: if it throws, the next OK still starts from the
            // previous settings.
            current = typed;
        } catch (const std::exception& failure) {
            problem = QStringLiteral("The settings were not kept: ") + QString::fromStdString(failure.what());
        }
    }
    // Written on success as well, which clears the message of an earlier attempt.
    qmlObject->setProperty("problem", problem);
    if (!problem.isEmpty()) return;
    // The key typed is stored: the field forgets it.
    qmlObject->setProperty("keyText", QString());
    qmlObject->setProperty("keyStored", current.Linked());
    SetVisible(false);
}

}  // namespace zarn::qt
