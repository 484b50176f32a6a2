/*
 * Keeps one command's binding in step between its row in the view and the player. Edits arrive one
 * value at a time; each is stored and Apply sends the binding once none of the three is negative.
 * Learning goes the other way: the row is locked, the player is asked to listen, and a later
 * SetState brings the outcome and unlocks it. The player is fetched from the show manager for each
 * action rather than kept, and failures of these actions leave through the error signal.
 */
#include "musical_ui/controllers/Sources/midi_manager_command_controller.h"

#include <QQuickItem>
#include <exception>
#include <stdexcept>

#include "core/Sources/std_midi/status_names.h"
#include "musical_ui/controllers/Sources/qml_invoke.h"
#include "musical_ui/controllers/Sources/show_manager.h"
#include "musical_ui/controllers/Sources/string_value_list_model.h"
#include "player_core/Sources/interface/interface.h"

namespace zarn::qt {
namespace {

const QUrl kRowUrl(QStringLiteral("qrc:/qt/qml/com/tallowmere/musical_ui/qml/MidiManagerCommand.qml"));
const char* const kErrorTitle = "Error Setting MIDI Command";
const char* const kNoInputTitle = "No MIDI Input";
// Opening the MIDI Manager opens the first source there is, so with no
// device there this is what to do.
const char* const kLearnWithoutInput =
    "Learn listens to a MIDI input, and no MIDI input is connected. Connect a MIDI device, then open the MIDI "
    "Manager again.";
// Sources are there but none opened (the window said why).
const char* const kLearnWithoutOpenSource =
    "Learn listens to a MIDI input, and no MIDI source is open. Choose one in the MIDI Source box first.";

QString StatusName(int status) {
    // The lookup uses only the low byte, so the range check must come before the result is used:
    // 400 would be looked up as 144, and -1 as 255. A number outside a byte is refused even if its
    // low byte has a name.
    const auto found = std_midi::sb::status_names.find(static_cast<uint8_t>(status));
    if (status < 0 || status > 0xFF || found == std_midi::sb::status_names.end()) {
        throw std::out_of_range("invalid map<K, T> key");
    }
    return QString::fromStdString(found->second);
}

}  // namespace

MidiManagerCommandController::MidiManagerCommandController(QQmlApplicationEngine* engine_,
                                                           std::shared_ptr<ShowManager> showManager_, int commandId_,
                                                           const QString& commandName, bool learned, bool learning,
                                                           int status_, int channel_, int note_, QQuickItem* parentItem)
    : QmlController(engine_, kRowUrl, parentItem, true, {}),
      statusModel(std::make_unique<StringValueListModel>()),
      showManager(std::move(showManager_)),
      commandId(commandId_),
      channel(channel_),
      note(note_),
      status(status_) {
    if (!qmlObject) return;
    qmlObject->setProperty("commandName", commandName);
    allowedStatuses = showManager->GetPlayer()->GetAllowedCommandStatuses();
    // Each entry pairs the name to show with the status number. The entries follow the order of
    // allowedStatuses, which StatusPosition relies on when it turns a status into a list index.
    for (int allowed : allowedStatuses) statusModel->append({StatusName(allowed), allowed});
    qmlObject->setProperty("midiStatusModel", QVariant::fromValue(statusModel.get()));
    // The list of statuses is already in the view, so the index written here has entries to refer
    // to. The signals are connected afterwards, so these first writes cannot reach the slots.
    SetState(status, channel, note, learned, learning, true);
    ConnectByName(qmlObject, SIGNAL(learnClicked()), this, SLOT(onLearnClicked_()));
    ConnectByName(qmlObject, SIGNAL(midiStatusChanged(int)), this, SLOT(onMidiStatusChanged_(int)));
    ConnectByName(qmlObject, SIGNAL(noteChanged(int)), this, SLOT(onNoteChanged_(int)));
    ConnectByName(qmlObject, SIGNAL(channelChanged(int)), this, SLOT(onChannelChanged_(int)));
}

// The row goes before its model: the view must not outlive what it shows.
MidiManagerCommandController::~MidiManagerCommandController() {
    // Deleting the row in the body matters: statusModel is a member and is destroyed as soon as
    // the body ends.
    if (qmlObject && ownsObject) {
        delete qmlObject;
        qmlObject = nullptr;
    }
}

// A window kept open over a show reload outlives the show's player.
Interface& MidiManagerCommandController::RequirePlayer() const {
    // The local pointer is gone after the return, so the reference holds only as long as the show
    // manager or another owner keeps the player. Use it at once and do not store it.
    const std::shared_ptr<Interface> player = showManager->GetPlayer();
    if (!player) throw std::runtime_error("No show is loaded.");
    return *player;
}

// A status that is not allowed, -1 included, gives the position just past the end: with 144 and
// 176 allowed, 176 gives 1 and -1 gives 2.
int MidiManagerCommandController::StatusPosition(int wanted) const {
    for (size_t i = 0; i < allowedStatuses.size(); ++i) {
        if (allowedStatuses[i] == wanted) return static_cast<int>(i);
    }
    return static_cast<int>(allowedStatuses.size());
}

void MidiManagerCommandController::SetState(int status_, int channel_, int note_, bool learned, bool learning,
                                            bool enabled) {
    if (!qmlObject) return;
    qmlObject->setProperty("initializing", true);
    WriteState(status_, channel_, note_, learned, learning, enabled);
    qmlObject->setProperty("initializing", false);
}

void MidiManagerCommandController::WriteState(int status_, int channel_, int note_, bool learned, bool learning,
                                              bool enabled) {
    channel = channel_;
    qmlObject->setProperty("channelIndex", channel);
    note = note_;
    qmlObject->setProperty("midiNoteIndex", note);
    qmlObject->setProperty("learnedCommand", learned);
    qmlObject->setProperty("enabledCommand", enabled);
    // A pending learn keeps the row disabled, whatever enabled says.
    qmlObject->setProperty("enabledCommand", !learning);
    qmlObject->setProperty("learningCommand", learning);
    // The view gets a position in its list, while the field keeps the status number itself, which
    // is what Apply sends.
    qmlObject->setProperty("midiStatusIndex", StatusPosition(status_));
    status = status_;
}

void MidiManagerCommandController::onMidiStatusChanged_(int newStatus) {
    if (!qmlObject) return;
    // The view sends the status number here, not its place in the list, so it can be stored as it
    // comes.
    status = newStatus;
    Apply();
}

void MidiManagerCommandController::onChannelChanged_(int newChannel) {
    if (!qmlObject) return;
    channel = newChannel;
    Apply();
}

void MidiManagerCommandController::onNoteChanged_(int newNote) {
    if (!qmlObject) return;
    note = newNote;
    Apply();
}

void MidiManagerCommandController::Apply() {
    // With status 144 and channel 0 chosen but note still -1, nothing is sent; choosing note 60
    // then sends all three. Without this check the casts below would turn -1 into 255.
    if (status < 0 || channel < 0 || note < 0) return;
    try {
        RequirePlayer().SetMidiCommand(static_cast<unsigned char>(commandId),
                                                 static_cast<unsigned char>(status),
                                                 static_cast<unsigned char>(channel), static_cast<unsigned char>(note));
    } catch (const std::exception& failure) {
        // The chosen values stay in the fields after a failure, so the next edit tries again with
        // them.
        emit error(failure.what(), kErrorTitle);
    }
}

void MidiManagerCommandController::onLearnClicked_() {
    if (!qmlObject) return;
    // Without an open source no message can ever arrive: said now, rather
    // than a lit lamp that waits for good.
    try {
        Interface& player = RequirePlayer();
        // The source is checked before the row is touched, so on this way out the row stays open
        // for input.
        if (!player.HasMidiSource()) {
            // An empty source list means a device has to be connected; otherwise a source has to
            // be chosen in the window.
            emit error(player.GetMidiSources().empty() ? kLearnWithoutInput : kLearnWithoutOpenSource, kNoInputTitle);
            return;
        }
    } catch (const std::exception& failure) {
        emit error(failure.what(), kErrorTitle);
        return;
    }
    // The row is locked before the player is asked, so a SetState that arrives during the call has
    // the last word. After a successful call it stays locked until SetState is called with
    // learning off.
    qmlObject->setProperty("enabledCommand", false);
    qmlObject->setProperty("learningCommand", true);
    try {
        RequirePlayer().LearnMidiCommand(static_cast<unsigned char>(commandId));
    } catch (const std::exception& failure) {
        // No learn is pending: the row takes input again.
        qmlObject->setProperty("learningCommand", false);
        qmlObject->setProperty("enabledCommand", true);
        emit error(failure.what(), kErrorTitle);
    }
}

}  // namespace zarn::qt
