/*
 * Runs the edit windows for events that span a range, driven by one table row per tool.
 * ConnectSignals ties the window's signals to the slots named in the row. ButtonPreset and
 * EditPreset fill the window and show it; the values come back through CreationRequest or
 * ChangeRequest, which turn bars and beats into ticks with RequestRange and then add an event or
 * alter the held one. Signal and slot names are plain text, so a misspelt one shows up only at run
 * time, as a message from ConnectByName.
 */
#include "musical_ui/controllers/Sources/range_tool_controller.h"

#include <QByteArray>
#include <cmath>

#include "core/Sources/changelog/fermata.h"
#include "core/Sources/changelog/repeat.h"
#include "core/Sources/changelog/tempo_scale.h"
#include "core/Sources/changelog/transpose.h"
#include "core/Sources/changelog/vamp.h"
#include "musical_ui/controllers/Sources/qml_invoke.h"
#include "player_core/Sources/interface/interface.h"

namespace zarn::qt {

// The event code has to equal the evt_code of a case in MakeRangeEvent, or creation requests add
// nothing. The value kind also selects the argument list of the request signals and slots, so both
// the window and the tool class must declare them to match.
const RangeToolKind kSkipToolKind{"SkipTool.qml", 'M', RangeValue::None, false,
    "createSkipRequest", "changeSkipRequest", "skipToolClosing",
    "onSkipButtonClicked", "onSkipEdit", "onSkipCreationRequest", "onSkipChangeRequest", "onSkipToolClosing"};
// The only row with an endless zero: EditPreset shows a stored count of 0 as the infinity sign.
const RangeToolKind kVampToolKind{"VampTool.qml", '@', RangeValue::Count, true,
    "createVampRequest", "changeVampRequest", "vampToolClosing",
    "onVampButtonClicked", "onVampEdit", "onVampCreationRequest", "onVampChangeRequest", "onVampToolClosing"};
const RangeToolKind kTransposeToolKind{"TransposeTool.qml", 'C', RangeValue::Count, false,
    "createTransposeRequest", "changeTransposeRequest", "transposeToolClosing",
    "onTransposeButtonClicked", "onTransposeEdit", "onTransposeCreationRequest", "onTransposeChangeRequest",
    "onTransposeToolClosing"};
// The window works in whole percent while the event holds a factor, so this row converts both
// ways: 80 is stored as 0.8 and opens as 80 again.
const RangeToolKind kTempoToolKind{"TempoTool.qml", 'D', RangeValue::Percent, false,
    "createTempoRequest", "changeTempoRequest", "tempoToolClosing",
    "onTempoButtonClicked", "onTempoEdit", "onTempoCreationRequest", "onTempoChangeRequest", "onTempoToolClosing"};
const RangeToolKind kRepeatToolKind{"RepeatTool.qml", 'A', RangeValue::Count, false,
    "createRepeatRequest", "changeRepeatRequest", "repeatToolClosing",
    "onRepeatButtonClicked", "onRepeatEdit", "onRepeatCreationRequest", "onRepeatChangeRequest", "onRepeatToolClosing"};

namespace {

QUrl WindowUrl(const RangeToolKind& kind) {
    return QUrl(QStringLiteral("qrc:/qt/qml/com/tallowmere/musical_ui/qml/") + QLatin1String(kind.windowFile));
}

// Returns null for an event code without a case. The count is ignored for Fermata, which gets 0,
// and becomes a factor for TempoScale: 105 gives 1.05. Dividing by 100.0 matters, since integer
// division would turn 80 into 0.
std::unique_ptr<cmn::ZarnEvent> MakeRangeEvent(const RangeToolKind& kind, uint32_t start, uint32_t end,
                                               const std::string& id, int count) {
    switch (kind.eventCode) {
        case CL::Fermata::evt_code: return std::make_unique<CL::Fermata>(start, end, id, 0);
        case CL::Vamp::evt_code: return std::make_unique<CL::Vamp>(start, end, id, count);
        case CL::Transpose::evt_code: return std::make_unique<CL::Transpose>(start, end, id, count);
        case CL::TempoScale::evt_code: return std::make_unique<CL::TempoScale>(start, end, id, count / 100.0);
        case CL::Repeat::evt_code: return std::make_unique<CL::Repeat>(start, end, id, count);
        default: return nullptr;
    }
}

// SIGNAL() and SLOT() strings built from a name and an argument list.
QByteArray Signature(char kindDigit, const char* name, const char* arguments) {
    return QByteArray(1, kindDigit) + name + arguments;
}

}  // namespace

// One text serves both ends of each request connection, so signal and slot cannot differ in their
// arguments.
const char* RangeRequestArguments(const RangeToolKind& kind) {
    return kind.value == RangeValue::None ? "(QVariant,QVariant,QVariant,QVariant)" : "(QString,int,QString,int,int)";
}

float TempoFactorOfPercent(int percent) { return static_cast<float>(percent / 100.0); }

// For 105 percent the float holds about 1.04999995; times 100 that is about 104.999995, which
// lround takes to 105.
int PercentOfTempoFactor(float factor) { return static_cast<int>(std::lround(static_cast<double>(factor) * 100.0)); }

// The base is initialised before the member kind, so its arguments are read from the parameter
// kind_. The member is a reference, so the row must outlive the controller, as the global rows
// above do.
RangeToolController::RangeToolController(QQmlApplicationEngine* engine_, std::shared_ptr<Interface> player_,
                                         EditController* editController_, QObject* parent,
                                         const RangeToolKind& kind_)
    : EditToolController(engine_, WindowUrl(kind_), editController_, std::move(player_), kind_.eventCode, parent,
                         true),
      kind(kind_) {}

void RangeToolController::ConnectSignals() {
    if (!qmlObject) return;
    const char* arguments = RangeRequestArguments(kind);
    const char signalDigit = '2';  // what SIGNAL() puts before a signature
    const char slotDigit = '1';    // and SLOT()
    // Each temporary signature lives until the end of its full expression, so the pointers from
    // constData are valid throughout the call.
    ConnectByName(qmlObject, Signature(signalDigit, kind.changeSignal, arguments).constData(), this,
                  Signature(slotDigit, kind.changeSlot, arguments).constData());
    ConnectByName(qmlObject, Signature(signalDigit, kind.createSignal, arguments).constData(), this,
                  Signature(slotDigit, kind.createSlot, arguments).constData());
    // The beat updates come from a panel inside the window and have the same signature for every
    // kind. Without that panel only these two connections are left out.
    if (QObject* panel = FindChild("barAndBeatPanel")) {
        ConnectByName(panel, SIGNAL(inBeatInputUpdateRequest(QVariant)), this,
                      SLOT(onInBeatInputUpdateRequest(QVariant)));
        ConnectByName(panel, SIGNAL(outBeatInputUpdateRequest(QVariant)), this,
                      SLOT(onOutBeatInputUpdateRequest(QVariant)));
    }
    ConnectByName(qmlObject, Signature(signalDigit, kind.closingSignal, "()").constData(), this,
                  Signature(slotDigit, kind.closingSlot, "()").constData());
}

// The window is shown last, so it opens with its range filled in.
void RangeToolController::ButtonPreset(const TL::BarsBeats& start, const TL::BarsBeats& end) {
    if (!qmlObject) return;
    SetBarInputs(start, end);
    SetBeatInputs(start, end);
    SetWindowProperty("visible", true);
}

// The number and its text are separate properties of the window and are set together, so that they
// agree: -3 gives intValue -3 and value "-3".
void RangeToolController::SetCountValue(int count) {
    SetWindowProperty("intValue", count);
    SetWindowProperty("value", QString::number(count));
}

// Fills the window from the event's ticks, turned into bars and beats by the player. Without a
// window or an event nothing changes.
void RangeToolController::EditPreset(const cmn::ZarnEvent* event) {
    if (!qmlObject || event == nullptr) return;
    SetWindowProperty("isEdit", true);
    const TL::BarsBeats start = player->GetBarBeatByTick(event->start());
    const TL::BarsBeats end = player->GetBarBeatByTick(event->end());
    SetBarInputs(start, end);
    SetBeatInputs(start, end);
    switch (kind.value) {
        case RangeValue::None: break;
        case RangeValue::Count: SetCountValue(event->int_value()); break;
        case RangeValue::Percent: SetCountValue(PercentOfTempoFactor(event->float_value())); break;
    }
    // This has to follow the switch, because SetCountValue would overwrite the sign with "0". Only
    // the text is replaced; intValue keeps the 0.
    if (kind.zeroIsEndless) {
        const int count = event->int_value();
        SetWindowProperty("value", count == 0 ? QStringLiteral("\u221e") : QString::number(count));
    }
    SetWindowProperty("eventId", QString::fromStdString(event->EventId()));
    SetWindowProperty("visible", true);
    // ChangeRequest returns at once unless an edited event is held.
    HoldEditedEvent(*event);
}

// Yields a range only if both positions give a tick. The start is then passed through
// RaisedToSongStart, while the end stays as it was found. Taking QVariant lets the untyped values
// of the skip window and the typed ones of the others share this path.
std::optional<std::pair<uint32_t, uint32_t>> RangeToolController::RequestRange(const QVariant& startBar,
                                                                                const QVariant& startBeat,
                                                                                const QVariant& endBar,
                                                                                const QVariant& endBeat) const {
    const std::optional<uint32_t> start = RequestTick(startBar.toString(), startBeat.toInt(), Side::In);
    const std::optional<uint32_t> end = RequestTick(endBar.toString(), endBeat.toInt(), Side::Out);
    if (!start || !end) return std::nullopt;
    return std::make_pair(RaisedToSongStart(*start), *end);
}

// A position without a tick ends the request with nothing added. The id comes from the window's
// eventId property, not from the signal's arguments.
void RangeToolController::CreationRequest(const QVariant& startBar, const QVariant& startBeat,
                                          const QVariant& endBar, const QVariant& endBeat, int count) {
    const auto range = RequestRange(startBar, startBeat, endBar, endBeat);
    if (!range) return;
    const std::string id = WindowProperty("eventId").toString().toStdString();
    const std::unique_ptr<cmn::ZarnEvent> event = MakeRangeEvent(kind, range->first, range->second, id, count);
    if (event) AddEvent(*event);
}

void RangeToolController::ChangeRequest(const QVariant& startBar, const QVariant& startBeat, const QVariant& endBar,
                                        const QVariant& endBeat, int count) {
    if (!editedEvent) return;
    const auto range = RequestRange(startBar, startBeat, endBar, endBeat);
    if (!range) return;
    const RangeValue value = kind.value;
    // The range and the value go in one call, so they form a single edit. The lambda copies the
    // value kind and the count, so it depends on neither the controller nor this call's
    // parameters.
    ChangeEditedEvent(range->first, range->second, [value, count](cmn::ZarnEvent& event) {
        if (value == RangeValue::Percent) {
            event.float_value(static_cast<double>(TempoFactorOfPercent(count)));
        } else if (value != RangeValue::None) {
            // A kind without a value skips both branches, so its event keeps the value it had and
            // the count is ignored.
            event.int_value(count);
        }
    });
    // The early returns above skip this signal, so it is sent only after a change has been
    // requested.
    emit valuesUpdated();
}

}  // namespace zarn::qt
