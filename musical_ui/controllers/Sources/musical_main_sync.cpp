// The main and backup link of the main window: its settings window under the
// Audio Manager, `--backup-of HOST[:PORT]` on the command line, the header's
// Take Over, the show's OSC cues through the link's cue gate, and the
// leader's edited change log shown once this machine took it.
#include <QCoreApplication>
#include <QDir>
#include <QStringList>
#include <exception>
#include <stdexcept>

#include "engine/play/sync_link.h"
#include "musical_ui/controllers/Sources/edit_controller.h"
#include "musical_ui/controllers/Sources/main_backup_controller.h"
#include "musical_ui/controllers/Sources/main_backup_link.h"
#include "musical_ui/controllers/Sources/musical_main_controller.h"
#include "musical_ui/controllers/Sources/qml_invoke.h"
#include "musical_ui/controllers/Sources/responsive_menu_controller.h"
#include "musical_ui/controllers/Sources/zarn_player_osc_callback.h"
#include "musical_ui/Sources/player_factory.h"
#include "player_core/Sources/interface/interface.h"

namespace zarn::qt {
namespace {

constexpr const char* kBackupOf = "--backup-of";

// The value of `--backup-of VALUE` or `--backup-of=VALUE`; null when absent.
std::optional<std::string> BackupOfArgument(const QStringList& arguments) {
    const QString option = QString::fromLatin1(kBackupOf);
    for (int i = 1; i < arguments.size(); ++i) {
        if (arguments[i] == option) return i + 1 < arguments.size() ? arguments[i + 1].toStdString() : std::string();
        if (arguments[i].startsWith(option + QLatin1Char('='))) {
            return arguments[i].mid(option.size() + 1).toStdString();
        }
    }
    return std::nullopt;
}

}  // namespace

void MusicalMainController::MakeMainBackupLink_() {
    mainBackupLink = std::make_unique<MainBackupLink>(
        qmlObject, *product, QDir(GetDataDirectory()).filePath(QStringLiteral("sync_settings.zarn")),
        [this](const std::string& text, const std::string& title) { onError(text, title); },
        [this] { ShowTakenChangeLog_(); });
    mainBackupLink->ReadSettings();
    if (const std::optional<std::string> address = BackupOfArgument(QCoreApplication::arguments())) {
        mainBackupLink->BackupOf(*address);
    }
}

void MusicalMainController::ConnectMainBackup_() {
    if (qmlObject) ConnectByName(qmlObject, SIGNAL(takeOver()), this, SLOT(TakeOver_()));
    if (menuController) {
        ConnectByName(menuController.get(), SIGNAL(mainBackupClicked()), this, SLOT(ShowMainBackup_()));
    }
}

void MusicalMainController::ShowMainBackup_() {
    if (!mainBackupLink) return;
    try {
        mainBackupWindow.reset();
        MainBackupLink* link = mainBackupLink.get();
        mainBackupWindow = std::make_unique<MainBackupController>(
            engine, link->Settings(), [link](const SyncSettings& settings) { link->Apply(settings); }, qmlObject);
        emit controllerCreated(QStringLiteral("MainBackup"), mainBackupWindow.get());
        if (!mainBackupWindow->GetQmlObject()) throw std::runtime_error("The Main and Backup window could not be loaded.");
        mainBackupWindow->SetVisible(true);
    } catch (const std::exception& failure) {
        mainBackupWindow.reset();
        onError(failure.what(), "Error Opening Main and Backup");
    }
}

void MusicalMainController::ShowTakenChangeLog_() {
    // The leader's edit is in the player already; the views catch up.
    if (!editController) return;
    try {
        editController->ShowTakenChangeLog();
    } catch (const std::exception& failure) {
        onError(std::string("The events of the leader's edited change log could not be shown here: ") +
                    failure.what() + " This machine plays them all the same.",
                "Error Loading Song");
    }
}

std::string MusicalMainController::DecisionRefusedText_() const {
    return mainBackupLink ? mainBackupLink->RefusalText() : std::string(EditController::kFollowingRefusal);
}

void MusicalMainController::TakeOver_() {
    if (mainBackupLink) mainBackupLink->TakeOver();
}

}  // namespace zarn::qt
