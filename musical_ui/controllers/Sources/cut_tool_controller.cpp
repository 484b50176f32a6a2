/*
 * Runs the cut tool window: it connects the window's signals, sets its choosers for a new range or
 * an existing cut, and turns the operator's request into an added or changed event. Both kinds of
 * request go through RequestRange, which makes a pair of ticks from the bar and beat inputs or
 * stops the request. A change also needs editedEvent, so onCutEdit hands the event to
 * HoldEditedEvent when it opens the window.
 */
#include "musical_ui/controllers/Sources/cut_tool_controller.h"

#include "core/Sources/changelog/cut.h"
#include "musical_ui/controllers/Sources/qml_invoke.h"
#include "player_core/Sources/interface/interface.h"

namespace zarn::qt {

namespace {
const QUrl kCutToolUrl("qrc:/qt/qml/com/tallowmere/musical_ui/qml/CutTool.qml");
}  // namespace

CutToolController::CutToolController(QQmlApplicationEngine* engine_, std::shared_ptr<Interface> player_,
                                     EditController* editController_, QObject* parent)
    : EditToolController(engine_, kCutToolUrl, editController_, std::move(player_), 'B', parent, true) {}

void CutToolController::ConnectSignals() {
    if (!qmlObject) return;
    // The parameters are QVariant because that is how QML passes untyped signal arguments. The
    // signatures are matched as text at run time, so they must stay the same as those in the QML.
    ConnectByName(qmlObject, SIGNAL(changeCutRequest(QVariant, QVariant, QVariant, QVariant)), this,
                  SLOT(onCutChangeRequest(QVariant, QVariant, QVariant, QVariant)));
    ConnectByName(qmlObject, SIGNAL(createCutRequest(QVariant, QVariant, QVariant, QVariant)), this,
                  SLOT(onCutCreationRequest(QVariant, QVariant, QVariant, QVariant)));
    if (QObject* panel = FindChild("barAndBeatPanel")) {
        ConnectByName(panel, SIGNAL(inBeatInputUpdateRequest(QVariant)), this,
                      SLOT(onInBeatInputUpdateRequest(QVariant)));
        ConnectByName(panel, SIGNAL(outBeatInputUpdateRequest(QVariant)), this,
                      SLOT(onOutBeatInputUpdateRequest(QVariant)));
    }
    ConnectByName(qmlObject, SIGNAL(cutToolClosing()), this, SLOT(onCutToolClosing()));
}

// The choosers are set before the window is made visible, so it does not appear with the range of
// an earlier use.
void CutToolController::onCutButtonClicked(TL::BarsBeats startBarsBeats, TL::BarsBeats endBarsBeats) {
    if (!qmlObject) return;
    SetBarInputs(startBarsBeats, endBarsBeats);
    SetBeatInputs(startBarsBeats, endBarsBeats);
    SetWindowProperty("visible", true);
}

void CutToolController::onCutEdit(cmn::ZarnEvent* event) {
    if (!qmlObject || event == nullptr) return;
    SetWindowProperty("isEdit", true);
    const TL::BarsBeats start = player->GetBarBeatByTick(event->start());
    const TL::BarsBeats end = player->GetBarBeatByTick(event->end());
    SetBarInputs(start, end);
    SetBeatInputs(start, end);
    SetWindowProperty("eventId", QString::fromStdString(event->EventId()));
    SetWindowProperty("visible", true);
    HoldEditedEvent(*event);
}

// Converts the window's untyped values and gives a range only if both ends yield a tick. The start
// has already been through RaisedToSongStart when it is returned, so the two callers use the pair
// as it is.
std::optional<std::pair<uint32_t, uint32_t>> CutToolController::RequestRange(const QVariant& startBar,
                                                                              const QVariant& startBeat,
                                                                              const QVariant& endBar,
                                                                              const QVariant& endBeat) const {
    // A QVariant that cannot be converted gives an empty text or beat 0 here, not an error;
    // RequestTick decides whether that is a position.
    const std::optional<uint32_t> start = RequestTick(startBar.toString(), startBeat.toInt(), Side::In);
    const std::optional<uint32_t> end = RequestTick(endBar.toString(), endBeat.toInt(), Side::Out);
    if (!start || !end) return std::nullopt;
    return std::make_pair(RaisedToSongStart(*start), *end);
}

void CutToolController::onCutCreationRequest(QVariant startBar, QVariant startBeat, QVariant endBar,
                                             QVariant endBeat) {
    const auto range = RequestRange(startBar, startBeat, endBar, endBeat);
    if (!range) return;
    const std::string id = WindowProperty("eventId").toString().toStdString();
    AddEvent(CL::Cut(range->first, range->second, id, 0));
}

void CutToolController::onCutChangeRequest(QVariant startBar, QVariant startBeat, QVariant endBar,
                                           QVariant endBeat) {
    // A change request without a held event is dropped before the inputs are read.
    if (!editedEvent) return;
    const auto range = RequestRange(startBar, startBeat, endBar, endBeat);
    if (!range) return;
    // Only the two ends are passed on, as a cut has no value to choose in this window, unlike a
    // click.
    EditEventStartEndValues(*editedEvent, range->first, range->second);
    emit valuesUpdated();
}

void CutToolController::onCutToolClosing() { emit cutToolClosing(); }

}  // namespace zarn::qt
