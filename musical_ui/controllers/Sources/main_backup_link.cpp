#include "musical_ui/controllers/Sources/main_backup_link.h"

#include <QFileInfo>
#include <QMetaObject>
#include <exception>
#include <iostream>
#include <stdexcept>

#include "core/Sources/common/damaged_copy.h"
#include "musical_ui/Sources/player_factory.h"
#include "musical_ui/controllers/Sources/window_synced_show.h"
#include "player_core/Sources/interface/interface.h"
#include "show_sync/Sources/show_identity.h"
#include "show_sync/Sources/sync_session.h"

namespace zarn::qt {
namespace {

constexpr int kSyncStatusEveryMs = 100;
constexpr const char* kSyncTitle = "Main and Backup";

}  // namespace

MainBackupLink::MainBackupLink(QObject* window_, PlayerFactory& product_, QString settingsPath_, ErrorSink error_,
                               std::function<void()> logTaken_)
    : window(window_),
      product(product_),
      settingsPath(std::move(settingsPath_)),
      error(std::move(error_)),
      logTaken(std::move(logTaken_)) {
    statusTimer.setInterval(kSyncStatusEveryMs);
    connect(&statusTimer, &QTimer::timeout, this, &MainBackupLink::ShowStatus_);
}

MainBackupLink::~MainBackupLink() { Detach(); }

void MainBackupLink::ReadSettings() {
    const std::string path = settingsPath.toStdString();
    if (!QFileInfo::exists(settingsPath)) return;
    // OK in the window writes this file: its bytes are kept aside first,
    // for the operator to recover by hand.
    if (const std::string problem = settings.Read(path); !problem.empty()) {
        error(DamagedFileNotice("The main and backup settings file", path, problem,
                                "This machine plays as the main without a link until the settings are set again in "
                                "Main and Backup",
                                KeepDamagedCopy(path)),
              "Settings File Damaged");
    }
}

void MainBackupLink::BackupOf(const std::string& address) {
    backupOfArgument = sync::ParsePeerAddress(address, settings.mainPort);
    if (!backupOfArgument) {
        error("--backup-of \"" + address + "\" is not HOST[:PORT]: this machine plays as the settings say.", kSyncTitle);
        return;
    }
    if (!settings.Linked()) {
        error("--backup-of needs the shared key of the main and backup link: set it in Main and Backup (under the "
              "Audio Manager), then start again.",
              kSyncTitle);
    }
}

void MainBackupLink::Apply(const SyncSettings& updated) {
    updated.Write(settingsPath.toStdString());
    settings = updated;
    // The window's choice replaces the command line's for the rest of the run.
    backupOfArgument.reset();
    Stop_();
    Start_();
}

void MainBackupLink::Attach(std::shared_ptr<Interface> player_) {
    Stop_();
    player = std::move(player_);
    Start_();
}

void MainBackupLink::Detach() {
    Stop_();
    player.reset();
}

std::uint16_t MainBackupLink::Port() const { return session ? session->Port() : 0; }

void MainBackupLink::Start_() {
    if (!player || !settings.Linked()) return;
    std::unique_ptr<sync::SyncedShow> productShow = product.CreateSyncedShow(*player);
    if (!productShow) return;
    // The leader's log is taken and shown on this thread, while the link's
    // thread waits.
    handoff.Open();
    synced = std::make_unique<WindowSyncedShow>(std::move(productShow), handoff,
                                                logTaken ? logTaken : std::function<void()>([] {}));
    sync::SessionSettings link;
    if (backupOfArgument) {
        link.backupOf = backupOfArgument;
    } else if (settings.backup) {
        link.backupOf = sync::PeerAddress{settings.mainHost, settings.mainPort};
    }
    link.port = settings.listenPort;
    link.key = settings.key;
    link.show = sync::IdentityOf(player->GetShowDataFilename(), player->GetChangelogFilename());
    try {
        session = std::make_shared<sync::SyncSession>(std::move(link), *synced, cueGate);
    } catch (const std::exception& failure) {
        synced.reset();
        SetHeader_(QStringLiteral("MAIN AND BACKUP: link off - ") + QString::fromStdString(failure.what()), true, {},
                   false, false);
        error(std::string("The main and backup link did not start: ") + failure.what() +
                  ". This machine plays on its own; choose another port or address in Main and Backup.",
              kSyncTitle);
        return;
    }
    session->Start();
    player->SetCommandRelay(session);
    std::cout << "Main and backup link on port " << session->Port() << " as the "
              << (settings.backup || backupOfArgument ? "backup" : "main") << std::endl;
    ShowStatus_();
    statusTimer.start();
}

void MainBackupLink::Stop_() {
    statusTimer.stop();
    // First: a link thread that waits for this one to take a log would
    // never end.
    handoff.Close();
    if (player) player->SetCommandRelay(nullptr);
    if (session) session->Stop();
    // A follower's trim of the tempo goes with the link: alone, the player
    // plays at the operator's scale.
    if (session && synced) synced->Trim(1.0);
    session.reset();
    synced.reset();
    // Cues held for a leader of the link that ended are not sent; alone,
    // this machine sends its cues without the gate (OfferCue).
    cueGate.Follow();
    SetHeader_({}, false, {}, false, false);
}

std::string MainBackupLink::RefusalText() const {
    // A main follows only a backup that took the lead; it offers no Take Over.
    if (session && !session->Status().backup) {
        return "This machine follows the backup, which leads: it takes no decision of its own.";
    }
    return "This machine follows the main: it takes no decision of its own. Press Take Over to lead.";
}

void MainBackupLink::TakeOver() {
    if (session) session->TakeOver();
}

void MainBackupLink::OfferCue(std::uint64_t key, std::function<void()> send) {
    if (!session) {
        send();
        return;
    }
    // Held cues go out from the link's thread when this machine takes over:
    // sent on the GUI thread, as every cue is. The link's thread ends before
    // this object goes.
    sync::SyncSession* const told = session.get();
    cueGate.Offer(key, synced->NowNs(), [this, told, key, send = std::move(send)] {
        told->CueSent(key);
        QMetaObject::invokeMethod(this, send, Qt::QueuedConnection);
    });
}

void MainBackupLink::ShowStatus_() {
    if (!session) return;
    const sync::SessionStatus status = session->Status();
    const bool following = status.role == sync::Role::Follower;
    SetHeader_(QString::fromStdString(sync::StatusText(status)), status.showMismatch,
               QString::fromStdString(sync::RefusedText(status.refused)), status.backup && following, following);
}

void MainBackupLink::SetHeader_(const QString& status, bool alarm, const QString& refused, bool canTakeOver,
                                bool following) {
    if (!window) return;
    window->setProperty("syncStatusText", status);
    window->setProperty("syncAlarm", alarm);
    window->setProperty("syncRefusedText", refused);
    window->setProperty("syncCanTakeOver", canTakeOver);
    window->setProperty("syncFollowing", following);
}

}  // namespace zarn::qt
