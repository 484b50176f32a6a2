/*
 * Opens the marker window either at a given position for a new marker or filled from an existing
 * event, and turns the window's requests into changes of the song. Both requests pass bar and beat
 * through RequestTick and stop quietly when it yields no tick; the result then goes through
 * RaisedToSongStart. A change request also needs an edited event, so one that comes without it
 * does nothing.
 */
#include "musical_ui/controllers/Sources/marker_tool_controller.h"

#include "core/Sources/changelog/marker.h"
#include "musical_ui/controllers/Sources/qml_invoke.h"
#include "player_core/Sources/interface/interface.h"

namespace zarn::qt {

namespace {
const QUrl kMarkerToolUrl("qrc:/qt/qml/com/tallowmere/musical_ui/qml/MarkerTool.qml");
}  // namespace

MarkerToolController::MarkerToolController(QQmlApplicationEngine* engine_, std::shared_ptr<Interface> player_,
                                           EditController* editController_, QObject* parent)
    : EditToolController(engine_, kMarkerToolUrl, editController_, std::move(player_), 'E', parent, true) {}

void MarkerToolController::ConnectSignals() {
    if (!qmlObject) return;
    ConnectByName(qmlObject, SIGNAL(changeMarkerRequest(QString, int, QString)), this,
                  SLOT(onMarkerChangeRequest(QString, int, QString)));
    ConnectByName(qmlObject, SIGNAL(createMarkerRequest(QString, int, QString)), this,
                  SLOT(onMarkerCreationRequest(QString, int, QString)));
    // The beat input's signal comes from a child of the window, so it is connected only when that
    // child is found.
    if (QObject* panel = FindChild("barAndBeatPanel")) {
        ConnectByName(panel, SIGNAL(inBeatInputUpdateRequest(QVariant)), this,
                      SLOT(onInBeatInputUpdateRequest(QVariant)));
    }
    ConnectByName(qmlObject, SIGNAL(markerToolClosing()), this, SLOT(onMarkerToolClosing()));
}

// The inputs are filled before the window is shown, so it appears with its position already in
// place.
void MarkerToolController::onMarkerButtonClicked(TL::BarsBeats position) {
    if (!qmlObject) return;
    SetBarInputs(position);
    SetBeatInputs(position);
    SetWindowProperty("visible", true);
}

void MarkerToolController::onMarkerEdit(cmn::ZarnEvent* event) {
    if (!qmlObject || event == nullptr) return;
    SetWindowProperty("isEdit", true);
    // The event stores a tick while the window works in bars and beats, so the player converts it
    // here and RequestTick turns the answer back.
    const TL::BarsBeats position = player->GetBarBeatByTick(event->abs_time());
    SetBarInputs(position);
    SetBeatInputs(position);
    SetStrValue(event->value());
    SetWindowProperty("eventId", QString::fromStdString(event->EventId()));
    SetWindowProperty("visible", true);
    HoldEditedEvent(*event);
}

void MarkerToolController::onMarkerCreationRequest(QString bar, int beat, QString value) {
    const std::optional<uint32_t> tick = RequestTick(bar, beat, Side::In);
    if (!tick) return;
    // The id is read from the window's eventId property, the one onMarkerEdit writes, and goes
    // into the new marker.
    const std::string id = WindowProperty("eventId").toString().toStdString();
    AddEvent(CL::Marker(RaisedToSongStart(*tick), value.toStdString(), id));
}

void MarkerToolController::onMarkerChangeRequest(QString bar, int beat, QString value) {
    if (!editedEvent) return;
    const std::optional<uint32_t> tick = RequestTick(bar, beat, Side::In);
    if (!tick) return;
    const uint32_t t = RaisedToSongStart(*tick);
    const std::string text = value.toStdString();
    // A marker is a single point, so one tick serves for both positions. The lambda holds text by
    // reference and must have run by the time this method returns.
    ChangeEditedEvent(t, t, [&text](cmn::ZarnEvent& marker) { marker.value(text); });
    emit valuesUpdated();
}

void MarkerToolController::onMarkerToolClosing() { emit markerToolClosing(); }

}  // namespace zarn::qt
