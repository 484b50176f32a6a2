/*
 * Builds the MIDI manager window with one row per player command, opens a MIDI source for it, and
 * passes learned and cancelled bindings on to the matching row. A source choice runs through
 * onSourceSelected_, and afterwards the window is set from what the player reports open, not from
 * what was asked for. The player is fetched anew from the show manager for each step, since a
 * reload can take it away while the window stays up. Errors of the rows and of the sources leave
 * through the same error signal.
 */
#include "musical_ui/controllers/Sources/midi_manager_controller.h"

#include <QMetaObject>
#include <QQuickItem>
#include <QStringList>
#include <exception>
#include <iostream>
#include <optional>
#include <stdexcept>

#include "musical_ui/controllers/Sources/manager_window_parent.h"
#include "musical_ui/controllers/Sources/midi_manager_command_controller.h"
#include "musical_ui/controllers/Sources/midi_source_failure.h"
#include "musical_ui/controllers/Sources/qml_invoke.h"
#include "musical_ui/controllers/Sources/show_manager.h"
#include "player_core/Sources/interface/interface.h"

namespace zarn::qt {
namespace {

const QUrl kWindowUrl(QStringLiteral("qrc:/qt/qml/com/tallowmere/musical_ui/qml/MidiManager.qml"));
const std::string kSourceFailureTitle = "Error Opening MIDI Source";

}  // namespace

MidiManagerController::MidiManagerController(QQmlApplicationEngine* engine_, std::shared_ptr<ShowManager> showManager_,
                                             std::shared_ptr<AppSettings> settings_, QObject* parent)
    : QmlController(engine_, kWindowUrl, ManagerParentItem(parent), true, {}),
      showManager(std::move(showManager_)),
      settings(std::move(settings_)) {
    if (!qmlObject) return;
    MakeTransientFor(qmlObject, parent);
    const std::shared_ptr<Interface> player = showManager->GetPlayer();
    const auto names = player->GetCommandNames();
    const auto learned = player->GetLearnedCommands();
    // The rows are created inside this item of the window, so they live in its item tree while
    // their controllers are owned by the rows vector.
    auto* column = qvariant_cast<QQuickItem*>(qmlObject->property("commandColumnObject"));
    for (const auto& [id, name] : names) {
        // Names and bindings are matched by command id. A command without a binding gets -1 for
        // status, channel and note, which its row takes as not chosen yet.
        const auto binding = learned.find(id);
        const bool isLearned = binding != learned.end();
        auto row = std::make_unique<MidiManagerCommandController>(
            engine, showManager, id, QString::fromStdString(name), isLearned, player->IsMidiCommandLearning(id),
            isLearned ? binding->second.statusType : -1, isLearned ? binding->second.channel : -1,
            isLearned ? binding->second.data1 : -1, column);
        // Row errors are passed on as this controller's own, so a listener needs only the one
        // connection.
        connect(row.get(), &QmlController::error, this, &QmlController::error);
        rows.push_back(std::move(row));
    }
    // Connected before the list is filled, so a selection the view makes by itself while it is
    // being set up already reaches the slot.
    ConnectByName(qmlObject, SIGNAL(sourceSelected(int)), this, SLOT(onSourceSelected_(int)));
    QStringList sources;
    for (const MidiEndPoint& source : player->GetMidiSources()) sources << QString::fromStdString(source.GetSourceName());
    // The names must be in the window before a source is opened, because the failure text looks
    // them up in this property.
    qmlObject->setProperty("sourceModel", sources);
    OpenSourceAtStart(static_cast<int>(sources.size()));
    // This only ever turns the status on; a failed start has already had it written from the
    // player's state by ShowOpenSource_.
    if (player->HasMidiSource()) qmlObject->setProperty("sourceStatus", true);
}

// The rows go first, while the window that holds them is still there.
MidiManagerController::~MidiManagerController() { rows.clear(); }

// A source that is already open is kept and merely shown; otherwise the first one is tried. With
// no source at all, neither the list index nor the player is touched.
void MidiManagerController::OpenSourceAtStart(int sourceCount) {
    const std::shared_ptr<Interface> player = showManager->GetPlayer();
    if (player->HasMidiSource()) {
        const int open = player->GetConnectedSourceIndex();
        std::cout << "The MIDI source is already open and is index: " << open << std::endl;
        qmlObject->setProperty("sourceIndex", open);
        // Writing the index may make the view report a selection, and the slot could then have
        // switched the source. If so, the one that was open before is set again.
        if (player->HasMidiSource() && player->GetConnectedSourceIndex() != open) player->SetMidiSource(open);
    } else if (sourceCount > 0) {
        qmlObject->setProperty("sourceIndex", 0);
        // A first source that will not open (busy, unplugged) must not keep
        // the operator out of the window where another one can be chosen.
        try {
            // The index write above may already have opened source 0 through the slot, so it is
            // opened here only if that has not happened.
            if (!player->HasMidiSource() || player->GetConnectedSourceIndex() != 0) player->SetMidiSource(0);
        } catch (const std::exception& failure) {
            // The text is put together now, while the player is at hand, and travels by value in
            // the queued call. This object is the call's context, so the message is dropped if the
            // controller is destroyed first.
            const std::string text = SourceFailure_(0, failure, player.get());
            // Said once the window is up: nothing listens to this controller yet.
            QMetaObject::invokeMethod(
                this, [this, text] { emit error(text, kSourceFailureTitle); }, Qt::QueuedConnection);
        }
    }
}

// The name comes from the list the window shows. An index outside it is given as a number counted
// from one, so index 2 with only two entries becomes "number 3". The window must exist.
QString MidiManagerController::SourceName_(int index) const {
    const QStringList names = qmlObject->property("sourceModel").toStringList();
    if (index >= 0 && index < names.size()) return names.at(index);
    return QStringLiteral("number %1").arg(index + 1);
}

void MidiManagerController::ShowOpenSource_(Interface& player) {
    const bool open = player.HasMidiSource();
    // No entry is current while nothing is open: the list shows what plays.
    qmlObject->setProperty("sourceIndex", open ? static_cast<int>(player.GetConnectedSourceIndex()) : -1);
    qmlObject->setProperty("sourceStatus", open);
}

// Logs the failure, sets the window back to the player's real state, and builds the message: first
// the source that failed and why, then which source is still open, if there is one. With no player
// the second part is left out and the window stays as it is.
std::string MidiManagerController::SourceFailure_(int index, const std::exception& failure, Interface* player) {
    std::cout << "Exception opening MIDI Source: " << failure.what() << std::endl;
    QString text = MidiSourceFailureText(SourceName_(index), MidiSourceFailureReason(failure));
    if (player) {
        ShowOpenSource_(*player);
        std::optional<QString> stillOpen;
        // Asked again after the failure, since the attempt may have left the former source open or
        // none at all.
        if (player->HasMidiSource()) stillOpen = SourceName_(player->GetConnectedSourceIndex());
        text += QLatin1Char(' ') + MidiSourceLeftOpenText(stillOpen);
    }
    return text.toStdString();
}

// Returns null for an id without a row; the callers log that and carry on.
MidiManagerCommandController* MidiManagerController::RowOf(int commandId) const {
    for (const auto& row : rows) {
        if (row->CommandId() == commandId) return row.get();
    }
    return nullptr;
}

void MidiManagerController::MidiLearned(int commandId, int midiStatus, int channel, int note) {
    if (!qmlObject) return;
    MidiManagerCommandController* row = RowOf(commandId);
    if (!row) {
        std::cout << "A MIDI command was learned that the MIDI manager has no row for: " << commandId << std::endl;
        return;
    }
    // Learned on and learning off: the second is what ends the row's lock after a learn.
    row->SetState(midiStatus, channel, note, true, false, true);
}

void MidiManagerController::MidiUnlearned(int commandId) {
    if (!qmlObject) return;
    MidiManagerCommandController* row = RowOf(commandId);
    if (!row) {
        std::cout << "A MIDI command was cancelled that the MIDI manager has no row for: " << commandId << std::endl;
        return;
    }
    // The -1 values clear the row back to an unbound command, and learning off makes it take input
    // again.
    row->SetState(-1, -1, -1, false, false, true);
}

void MidiManagerController::onSourceSelected_(int index) {
    if (!qmlObject) return;
    // This copy keeps the player alive to the end of the method, even if the show manager lets go
    // of it meanwhile.
    const std::shared_ptr<Interface> player = showManager->GetPlayer();
    try {
        // The show was reloaded under the window: its player is gone.
        if (!player) throw std::runtime_error("No show is loaded.");
        // Choosing the source that is already open does not open it again. This also ends the
        // round trip when the window reports back an index that was written to show the open
        // source.
        const bool needsSetting = !player->HasMidiSource() || player->GetConnectedSourceIndex() != index;
        if (!needsSetting) {
            std::cout << "MIDI source would have been set to " << index
                      << " but the MIDI source is already set to that value." << std::endl;
            return;
        }
        std::cout << "MIDI source is being set to: " << index << std::endl;
        player->SetMidiSource(index);
        // Reached only when the source opened without an exception; otherwise the same update is
        // made inside SourceFailure_.
        ShowOpenSource_(*player);
    } catch (const std::exception& failure) {
        // The list goes back to the source that is open, and the window says
        // why the chosen one is not.
        emit error(SourceFailure_(index, failure, player.get()), kSourceFailureTitle);
    }
}

}  // namespace zarn::qt
