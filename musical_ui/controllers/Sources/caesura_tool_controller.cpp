/*
 * Connects the caesura window to the song: it fills the window for a new or an existing caesura
 * and turns the window's requests into events. A position is a chosen beat plus a shift in ticks,
 * and UpdateInShiftLimits sets the range of that shift from the room the player reports after the
 * beat. Both requests go through ShiftedTick, which gives the final tick or nothing when there is
 * no usable one. The opening slots set the choosers before the limits, since the limits depend on
 * the chosen beat.
 */
#include "musical_ui/controllers/Sources/caesura_tool_controller.h"

#include <cmath>

#include "core/Sources/changelog/caesura.h"
#include "musical_ui/controllers/Sources/bar_list_model.h"
#include "musical_ui/controllers/Sources/qml_invoke.h"
#include "player_core/Sources/interface/interface.h"

namespace zarn::qt {

namespace {
const QUrl kCaesuraToolUrl("qrc:/qt/qml/com/tallowmere/musical_ui/qml/CaesuraTool.qml");

// For any other target the text is empty, which also clears the note left by an earlier edit.
QString VersionNote(uint32_t versionTarget) {
    switch (versionTarget) {
        case 1: return "Note: This caesura will only occur in Parlune.";
        case 2: return "Note: This caesura will only occur in Kestrun.";
        default: return {};
    }
}
}  // namespace

CaesuraToolController::CaesuraToolController(QQmlApplicationEngine* engine_, std::shared_ptr<Interface> player_,
                                             EditController* editController_, QObject* parent)
    : EditToolController(engine_, kCaesuraToolUrl, editController_, std::move(player_), 'N', parent, true) {}

// The signals are declared in QML and have no C++ member to point to, so they are connected by
// their signature text.
void CaesuraToolController::ConnectSignals() {
    if (!qmlObject) return;
    ConnectByName(qmlObject, SIGNAL(changeCaesuraRequest(QVariant, QVariant, qreal)), this,
                  SLOT(onCaesuraChangeRequest(QVariant, QVariant, double)));
    ConnectByName(qmlObject, SIGNAL(createCaesuraRequest(QVariant, QVariant, qreal)), this,
                  SLOT(onCaesuraCreationRequest(QVariant, QVariant, double)));
    if (QObject* panel = FindChild("barAndBeatPanel")) {
        ConnectByName(panel, SIGNAL(inBeatInputUpdateRequest(QVariant)), this,
                      SLOT(onInBeatInputUpdateRequest(QVariant)));
    }
    ConnectByName(qmlObject, SIGNAL(caesuraToolClosing()), this, SLOT(onCaesuraToolClosing()));
}

void CaesuraToolController::UpdateInShiftLimits() {
    QObject* inBar = FindChild("inBarInput");
    QObject* inBeat = FindChild("inBeatInput");
    if (!inBar || !inBeat) return;
    const int row = inBar->property("currentIndex").toInt();
    const int beatIndex = inBeat->property("currentIndex").toInt();
    // Without a listed bar and beat there is nothing to measure from, so the shift is switched off
    // and its old limits stay as they are.
    if (row < 0 || beatIndex < 0 || row >= barList->rowCount()) {
        SetWindowProperty("inShiftEnabled", false);
        return;
    }
    const std::optional<Choice> choice = InChoice();
    if (!choice) return;
    const unsigned int available = player->GetAvailableShiftAfterBarBeat(choice->tick, true);
    SetWindowProperty("inShiftMax", available);
    SetWindowProperty("inShiftEnabled", available > 0);
    const std::pair<int, int> position{choice->row, choice->beatIndex};
    // The maximum above is refreshed even for an unchanged position; returning here protects the
    // shift the user has set.
    if (shiftPosition == position) return;
    shiftPosition = position;
    const BarListModel::LeadInBeat& leadIn = barList->GetLeadInBeat();
    int shift = 0;
    // Name, beat and tick must all match, because a bar name can come again later in the song. A
    // lead-in beat at tick 100 with minStartTick 130 gives a smallest shift of 30. The 64-bit
    // subtraction lets a minStartTick before the beat go negative and end as 0 instead of wrapping
    // round.
    if (!leadIn.bar.isEmpty() && barList->BarName(choice->row) == leadIn.bar && choice->beat == leadIn.beat &&
        choice->tick == leadIn.tick) {
        shift = static_cast<int>(std::max<int64_t>(0, int64_t{minStartTick} - int64_t{leadIn.tick}));
    }
    SetWindowProperty("inShiftMin", shift);
    SetWindowProperty("inShift", shift);
}

void CaesuraToolController::onCaesuraButtonClicked(TL::BarsBeats position, uint32_t minStartTick_) {
    if (!qmlObject) return;
    // Kept before the limits are worked out, as UpdateInShiftLimits reads it for the lead-in beat.
    minStartTick = minStartTick_;
    SetBarInputs(position);
    SetBeatInputs(position);
    SetInShiftMin(minStartTick);
    UpdateInShiftLimits();
    SetWindowProperty("visible", true);
}

void CaesuraToolController::onCaesuraEdit(cmn::ZarnEvent* event) {
    if (!qmlObject || event == nullptr) return;
    SetWindowProperty("isEdit", true);
    const uint32_t tick = event->start();
    const TL::BarsBeats beat = player->GetBarBeatLeftByTick(tick);
    SetBarInputs(beat);
    SetBeatInputs(beat);
    // The limits of the chosen beat first (they reset the shift), then the
    // caesura's own distance from it.
    UpdateInShiftLimits();
    SetWindowProperty("inShiftMax", player->GetAvailableShiftAfterBarBeat(beat.abs_time(), true));
    // A caesura at tick 1000 whose beat is at 960 shows a shift of 40. Both are made double first,
    // so the unsigned ticks cannot wrap.
    SetWindowProperty("inShift", static_cast<double>(tick) - static_cast<double>(beat.abs_time()));
    SetWindowProperty("eventId", QString::fromStdString(event->EventId()));
    SetWindowProperty("visible", true);
    SetWindowProperty("toolNote", VersionNote(event->VersionTarget()));
    HoldEditedEvent(*event);
}

// Gives nothing when the beat has no tick or the result does not fit a tick; both callers then
// drop the request. With raise, the beat goes through RaisedToSongStart before the shift is added.
std::optional<uint32_t> CaesuraToolController::ShiftedTick(const QVariant& bar, const QVariant& beat,
                                                           double inShift, bool raise) const {
    std::optional<uint32_t> tick = RequestTick(bar.toString(), beat.toInt(), Side::In);
    if (!tick) return std::nullopt;
    const uint32_t base = raise ? RaisedToSongStart(*tick) : *tick;
    // The fraction is dropped: 960 plus 12.7 gives 972.
    const double shifted = std::trunc(static_cast<double>(base) + inShift);
    // Written as a negated comparison so that NaN is refused too. Converting a double outside the
    // 32-bit range would be undefined.
    if (!(shifted >= 0.0) || shifted > 4294967295.0) return std::nullopt;
    return static_cast<uint32_t>(shifted);
}

void CaesuraToolController::onCaesuraCreationRequest(QVariant bar, QVariant beat, double inShift) {
    // The beat is not raised here: on the lead-in beat the shift already holds the distance up to
    // minStartTick, and raising would count it twice.
    const std::optional<uint32_t> tick = ShiftedTick(bar, beat, inShift, false);
    if (!tick) return;
    const std::string id = WindowProperty("eventId").toString().toStdString();
    AddEvent(CL::Caesura(*tick, id, 0));
}

void CaesuraToolController::onCaesuraChangeRequest(QVariant bar, QVariant beat, double inShift) {
    if (!editedEvent) return;
    const std::optional<uint32_t> tick = ShiftedTick(bar, beat, inShift, true);
    if (!tick) return;
    // A caesura has no length, so its start and end get the same tick.
    EditEventStartEndValues(*editedEvent, *tick, *tick);
    emit valuesUpdated();
}

void CaesuraToolController::onCaesuraToolClosing() { emit caesuraToolClosing(); }

}  // namespace zarn::qt
