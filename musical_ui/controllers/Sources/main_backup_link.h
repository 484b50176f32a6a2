#pragma once
// The window's end of the main and backup link. While a show is loaded and a
// shared key is set, the link runs on the show's player as the console
// player's does: the facade's command path passes through it (a main sends
// each decision on, a following backup takes none of its own), the show's OSC
// cues pass its cue gate (a follower holds them back), and the window's
// header shows the role and state every tenth of a second.
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "musical_ui/Sources/sync_settings.h"
#include "musical_ui/controllers/Sources/gui_handoff.h"
#include "show_sync/Sources/cue_gate.h"
#include "show_sync/Sources/udp_link.h"

class Interface;

namespace zarn {
class PlayerFactory;
namespace sync {
class SyncSession;
class SyncedShow;
}  // namespace sync
}  // namespace zarn

namespace zarn::qt {

class MainBackupLink : public QObject {
    Q_OBJECT
public:
    // `window`: the main window, whose sync properties it sets; `error`
    // says a failure in the window (text, title); `logTaken` runs on this
    // object's thread after the leader's change log replaced this machine's.
    using ErrorSink = std::function<void(const std::string& text, const std::string& title)>;
    MainBackupLink(QObject* window, PlayerFactory& product, QString settingsPath, ErrorSink error,
                   std::function<void()> logTaken);
    ~MainBackupLink() override;

    // The stored settings; a damaged file is said and the defaults kept.
    void ReadSettings();
    // `kestrun2 --backup-of HOST[:PORT]`: this run is the backup of that
    // main, whatever the file says; the file keeps what it holds.
    void BackupOf(const std::string& address);
    const SyncSettings& Settings() const { return settings; }
    // The window's OK: stored, then the link starts anew with them. Throws
    // std::runtime_error when they could not be stored (nothing changes).
    void Apply(const SyncSettings& updated);

    // The player of a loaded show, or none (before the old one goes).
    void Attach(std::shared_ptr<Interface> player);
    void Detach();

    // The operator's Take Over on a backup.
    void TakeOver();
    // A cue the music reached: `send` runs now, or later on the GUI thread,
    // or never (a follower whose leader sent it).
    void OfferCue(std::uint64_t key, std::function<void()> send);

    sync::SyncSession* Session() const { return session.get(); }
    // Why a decision of this machine's operator was refused: it follows.
    std::string RefusalText() const;
    // The link's port (0 while it does not run).
    std::uint16_t Port() const;

private slots:
    void ShowStatus_();

private:
    void Start_();
    void Stop_();
    void SetHeader_(const QString& status, bool alarm, const QString& refused, bool canTakeOver, bool following);

    QPointer<QObject> window;
    PlayerFactory& product;
    QString settingsPath;
    ErrorSink error;
    std::function<void()> logTaken;
    SyncSettings settings;
    std::optional<sync::PeerAddress> backupOfArgument;
    std::shared_ptr<Interface> player;
    GuiHandoff handoff{this};
    std::unique_ptr<sync::SyncedShow> synced;
    sync::CueGate cueGate;
    std::shared_ptr<sync::SyncSession> session;
    QTimer statusTimer;
};

}  // namespace zarn::qt
