/*
 * Keeps one player together with the editor pointer taken from it, and forwards show queries to
 * that player; the forwarded queries throw std::logic_error while none is held. Loading a player
 * and switching its change log both end in the same work: the editor is fetched, the attacca
 * states are read and the player's notice texts go through PresentNotice. Shutdown drops player
 * and editor together, after which SetPlayer accepts a new player.
 */
#include "musical_ui/controllers/Sources/show_manager.h"

#include <QQmlEngine>
#include <QQuickView>
#include <iostream>
#include <stdexcept>

#include "player_core/Sources/interface/interface.h"

namespace zarn {
namespace {

const QUrl kMessageBoxUrl(QStringLiteral("qrc:/qt/qml/com/tallowmere/zarn_ui/qml/MessageBox.qml"));

}  // namespace

const std::string ShowManager::kAutoFixPreamble =
    std::string("We have detected and automatically fixed some unusual") + " " +
    "change log edits. Please review the following changes to" + " " + "ensure that they work as you expect.\n\n";

ShowManager::ShowManager(std::shared_ptr<Interface> player_, NoticePresenter presentNotice_)
    : presentNotice(std::move(presentNotice_)) {
    SetPlayer(std::move(player_));
}

// Accepts null, which leaves the manager empty until a later call brings a player. Replacing a
// held player is refused, so Shutdown has to succeed first.
void ShowManager::SetPlayer(std::shared_ptr<Interface> player_) {
    if (player) throw std::runtime_error("You must delete the previous player before instantiating a new one!");
    player = std::move(player_);
    if (!player) return;
    // The song table has to be filled before CheckAttaccaStates, which loops over it; with an
    // empty table no song would be checked.
    songNamesByNumber = player->GetSongNamesBySongNumber();
    CheckAttaccaStates();
    editor = player->GetChangeLogEditor();
    ShowTempoScaleWarnings();
    ShowModifiedClickEditsNotice();
    ShowAutoFixNotice();
}

// Does not throw. Without a player RequirePlayer throws into the catch, so a repeated call changes
// nothing. If the player's own Shutdown throws, the two lines after it are skipped and player and
// editor both stay.
void ShowManager::Shutdown() {
    try {
        RequirePlayer().Shutdown();
        player.reset();
        editor = nullptr;
    } catch (...) {
        // The player is kept and goes with this object.
    }
}

Interface& ShowManager::RequirePlayer() const {
    if (!player) throw std::logic_error("The show manager holds no player.");
    return *player;
}

std::string ShowManager::GetCurrentSongNumber() { return RequirePlayer().GetCurrentSongNumber(); }

std::string ShowManager::GetBarString(int tick) {
    // A copy, so a show load during the call cannot release the player.
    const std::shared_ptr<Interface> held = player;
    if (!held) throw std::logic_error("The show manager holds no player.");
    return held->GetBarString(static_cast<unsigned int>(tick));
}

// Returns the stored pointer as it is, null included; only a missing player throws.
CL::Editor* ShowManager::PauseAndGetEditor() {
    RequirePlayer().Pause(false);
    return editor;
}

std::vector<std::unique_ptr<cmn::ZarnEvent>> ShowManager::GetChangeLogPanelEvents() {
    return RequirePlayer().GetChangeLogPanelEvents();
}

std::string ShowManager::GetLogVersion() { return RequirePlayer().GetLogVersion(); }

// Pairs each marker with the bar text for its absolute tick. The entries carry the pointers the
// player returned, and nothing here takes ownership of them.
std::vector<MarkerEntry> ShowManager::GetMarkers() {
    Interface& held = RequirePlayer();
    std::vector<MarkerEntry> entries;
    for (const cmn::ZarnEvent* marker : held.GetMarkers(std::string())) {
        entries.push_back({marker, held.GetBarString(marker->abs_time())});
    }
    return entries;
}

unsigned int ShowManager::GetSongLength(const std::string& songNumber) {
    return RequirePlayer().GetSongLength(songNumber);
}

unsigned int ShowManager::GetSongStartTickIndex(const std::string& songNumber) {
    return RequirePlayer().GetSongStartTickIndex(songNumber);
}

void ShowManager::SelectChangeLog(const std::string& fileName) {
    Interface& held = RequirePlayer();
    held.SetChangelogFilename(fileName);
    held.Pause(false);
    // Fetched again after the switch, so later edits use the editor the player returns for the
    // newly selected log and not the pointer stored before.
    editor = held.GetChangeLogEditor();
    CheckAttaccaStates();
    ShowModifiedClickEditsNotice();
    ShowTempoScaleWarnings();
    ShowAutoFixNotice();
}

void ShowManager::SelectSongLogForEditing(const std::string& songNumber) {
    // Called only for its check, so that a missing player is reported as such and not as a missing
    // editor.
    RequirePlayer();
    if (!editor) throw std::logic_error("The show manager holds no change-log editor.");
    editor->SelectSongLogForEditing(songNumber);
}

void ShowManager::CheckAttaccaStates() {
    Interface& held = RequirePlayer();
    // Only the reads matter: a song without a song log throws here, so a
    // broken change log is reported at load and not at the first edit.
    for (const auto& entry : songNamesByNumber) held.GetAttacca(entry.first);
}

void ShowManager::ShowModifiedClickEditsNotice() { PresentNotice(RequirePlayer().GetModifiedClickEditLog()); }

void ShowManager::ShowTempoScaleWarnings() { PresentNotice(RequirePlayer().GetTempoScaleWarnings()); }

void ShowManager::ShowAutoFixNotice() {
    Interface& held = RequirePlayer();
    if (held.GetInvertedLoopEventCount() == 0) return;
    PresentNotice(kAutoFixPreamble + held.GetInvertedLoopEventDescription());
}

// An empty text means there is nothing to tell, which lets the callers pass the player's logs on
// without testing them first.
void ShowManager::PresentNotice(const std::string& message) {
    if (message.empty()) return;
    if (presentNotice) {
        presentNotice(message);
    } else {
        ShowNoticeWindow(message);
    }
}

void ShowManager::ShowNoticeWindow(const std::string& message) {
    auto* view = new QQuickView();
    view->engine()->addImportPath(QStringLiteral("qrc:/qt/qml"));
    view->setResizeMode(QQuickView::SizeRootObjectToView);
    // Initial properties take effect while the document is created, so they have to be set before
    // setSource.
    view->setInitialProperties({{QStringLiteral("text"), QString::fromStdString(message)}});
    view->setSource(kMessageBoxUrl);
    if (view->status() != QQuickView::Ready) {
        for (const QQmlError& error : view->errors()) std::cerr << error.toString().toStdString() << "\n";
        std::cerr << message << std::endl;
        // The view was never shown and its closing signal is not connected yet, so it is deleted
        // here directly.
        delete view;
        return;
    }
    // The view has no other owner. deleteLater postpones the deletion until the event loop runs
    // again, because the view is still emitting the signal at this point.
    QObject::connect(view, SIGNAL(closing(QQuickCloseEvent*)), view, SLOT(deleteLater()));
    view->show();
}

}  // namespace zarn
