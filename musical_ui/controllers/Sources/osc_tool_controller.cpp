#include "musical_ui/controllers/Sources/osc_tool_controller.h"

#include <QDebug>
#include <algorithm>
#include <cmath>

#include "core/Sources/changelog/osc.h"
#include "musical_ui/controllers/Sources/bar_list_model.h"
#include "musical_ui/controllers/Sources/network_list_model.h"
#include "musical_ui/controllers/Sources/qml_invoke.h"
#include "player_core/Sources/interface/interface.h"
#include "zarn_osc/Sources/cue_text.h"

namespace zarn::qt {

namespace {

const QUrl kOscToolUrl("qrc:/qt/qml/com/tallowmere/musical_ui/qml/OscTool.qml");

std::vector<CL::NetworkPath> NetworksOf(Interface& player) {
    try {
        return player.GetNetworks();
    } catch (const std::exception& error) {
        // A tool without destinations still places cues (they go to the
        // program's own port).
        qDebug().noquote() << "No network destinations:" << error.what();
        return {};
    }
}

}  // namespace

OscToolController::OscToolController(QQmlApplicationEngine* engine_, std::shared_ptr<Interface> player_,
                                     EditController* editController_, QObject* parent)
    : EditToolController(engine_, kOscToolUrl, editController_, std::move(player_), CL::Osc::evt_code, parent, true),
      networkList(std::make_unique<NetworkListModel>(NetworksOf(*player))) {
    SetWindowProperty("networkModel", QVariant::fromValue(static_cast<DualRoledListModel*>(networkList.get())));
    // Connected here rather than in ConnectSignals: the edit preset sets the
    // stored text before that, and a stored text that cannot be sent must
    // open with its reason shown.
    if (qmlObject) {
        ConnectByName(qmlObject, SIGNAL(strValueChanged()), this, SLOT(onCommandTextChanged_()));
        onCommandTextChanged_();
    }
}

OscToolController::~OscToolController() {
    // The window outlives the tool until its deferred deletion: its chooser
    // lets go of the list before the list goes.
    SetWindowProperty("networkModel", QVariant());
}

void OscToolController::ConnectSignals() {
    if (!qmlObject) return;
    ConnectByName(qmlObject, SIGNAL(changeRequest(QString, int, QString, QString, qreal)), this,
                  SLOT(onToolChangeRequest(QString, int, QString, QString, double)));
    ConnectByName(qmlObject, SIGNAL(createRequest(QString, int, QString, QString, qreal)), this,
                  SLOT(onToolCreationRequest(QString, int, QString, QString, double)));
    if (QObject* panel = FindChild("barAndBeatPanel")) {
        ConnectByName(panel, SIGNAL(inBeatInputUpdateRequest(QVariant)), this,
                      SLOT(onInBeatInputUpdateRequest(QVariant)));
    }
    ConnectByName(qmlObject, SIGNAL(toolClosing()), this, SLOT(onToolClosing()));
}

void OscToolController::UpdateInShiftLimits() {
    QObject* inBar = FindChild("inBarInput");
    QObject* inBeat = FindChild("inBeatInput");
    if (!inBar || !inBeat) return;
    const int row = inBar->property("currentIndex").toInt();
    const int beatIndex = inBeat->property("currentIndex").toInt();
    if (row < 0 || beatIndex < 0 || row >= barList->rowCount()) {
        SetWindowProperty("inShift", 0);
        SetWindowProperty("inShiftEnabled", false);
        shiftPosition.reset();
        return;
    }
    const std::optional<Choice> choice = InChoice();
    if (!choice) return;
    const std::pair<int, int> position{choice->row, choice->beatIndex};
    const bool samePosition = shiftPosition == position;
    if (!samePosition) SetWindowProperty("inShift", 0);
    const unsigned int available = player->GetAvailableShiftAfterBarBeat(choice->tick, true);
    SetWindowProperty("inShiftMax", available);
    SetWindowProperty("inShiftEnabled", available > 0);
    if (samePosition) return;
    shiftPosition = position;
    // On the lead-in beat (before the song's start) the shift starts where
    // the cue may first lie. In an edit the minimum start tick is 0, so the
    // shift may go below zero there; the change request raises the result.
    const BarListModel::LeadInBeat& leadIn = barList->GetLeadInBeat();
    int shift = 0;
    if (!leadIn.bar.isEmpty() && barList->BarName(choice->row) == leadIn.bar && choice->beat == leadIn.beat &&
        choice->tick == leadIn.tick) {
        shift = static_cast<int>(int64_t{minStartTick} - int64_t{leadIn.tick});
    }
    SetWindowProperty("inShiftMin", shift);
    SetWindowProperty("inShift", shift);
}

void OscToolController::onToolButtonClicked(TL::BarsBeats position, uint32_t minStartTick_) {
    minStartTick = minStartTick_;
    if (!qmlObject) return;
    SetBarInputs(position);
    SetBeatInputs(position);
    SetInShiftMin(minStartTick);
    SetWindowProperty("visible", true);
    UpdateInShiftLimits();
}

void OscToolController::onToolEdit(cmn::ZarnEvent* zarnEvent, uint32_t /*minStartTick*/) {
    if (!qmlObject || zarnEvent == nullptr) return;
    SetWindowProperty("isEdit", true);
    const uint32_t tick = zarnEvent->start();
    const TL::BarsBeats beat = player->GetBarBeatLeftByTick(tick);
    SetBarInputs(beat);
    SetBeatInputs(beat);
    // The chosen beat's limits first (they reset the shift), then the cue's
    // own distance from it. The lowest shift is the chosen beat's own: the
    // song start's distance from the lead-in beat would hold the slider above
    // the cue's shift, and OK would move a cue nobody touched.
    UpdateInShiftLimits();
    SetWindowProperty("inShiftMax", player->GetAvailableShiftAfterBarBeat(beat.abs_time(), true));
    SetWindowProperty("inShift", static_cast<double>(tick) - static_cast<double>(beat.abs_time()));
    const CL::OscProperties properties = zarnEvent->osc_properties();
    SetStrValue(properties.Message());
    SetWindowProperty("eventId", QString::fromStdString(zarnEvent->EventId()));
    SelectNetwork(QString::fromStdString(properties.NetworkId()));
    SetWindowProperty("visible", true);
    HoldEditedEvent(*zarnEvent);
}

void OscToolController::SelectNetwork(const QString& networkId) {
    const int chosen = networkList->RowOf(networkId);
    // An empty id is a command to this program, not a missing destination.
    // The operator never sees ids: the words come first, the id last.
    SetWindowProperty("networkProblem",
                      chosen >= 0 || networkId.isEmpty()
                          ? QString()
                          : QStringLiteral("This cue's destination is missing: it was deleted, or the change-log "
                                           "file was edited by hand (destination id \"%1\"). The cue is not sent "
                                           "until you choose a destination.")
                                .arg(networkId));
    SetWindowProperty("networkCurrentIndex", chosen);
}

std::optional<uint32_t> OscToolController::ShiftedTick(const QString& bar, int beat, double inShift) const {
    const std::optional<uint32_t> tick = RequestTick(bar, beat, Side::In);
    if (!tick) return std::nullopt;
    const double shifted = std::trunc(static_cast<double>(*tick) + inShift);
    if (!(shifted >= 0.0) || shifted > 4294967295.0) return std::nullopt;
    return static_cast<uint32_t>(shifted);
}

void OscToolController::onCommandTextChanged_() {
    const QString text = WindowProperty("strValue").toString();
    const QString problem = osc::CueTextProblem(text);
    SetWindowProperty("commandProblem", problem);
    // A blank ends the address: what follows goes out as arguments, which
    // the operator may not have meant, so the window says what is sent.
    SetWindowProperty("commandSends", problem.isEmpty() ? osc::DescribeCueText(text) : QString());
}

void OscToolController::onToolCreationRequest(QString bar, int beat, QString value, QString networkId,
                                              double inShift) {
    // The window refuses such a text before OK; a request that bypasses it
    // still never stores a cue that would go out as something else.
    if (const QString problem = osc::CueTextProblem(value); !problem.isEmpty()) {
        qDebug().noquote() << "OSC cue not created:" << problem;
        return;
    }
    const std::optional<uint32_t> tick = ShiftedTick(bar, beat, inShift);
    if (!tick) return;
    const std::string id = WindowProperty("eventId").toString().toStdString();
    AddEvent(CL::Osc(*tick, id, CL::OscProperties(value.toStdString(), networkId.toStdString())));
}

void OscToolController::onToolChangeRequest(QString bar, int beat, QString value, QString networkId,
                                            double inShift) {
    if (!editedEvent) return;
    // Neither moved nor rewritten: the stored cue stays as it was.
    if (const QString problem = osc::CueTextProblem(value); !problem.isEmpty()) {
        qDebug().noquote() << "OSC cue not changed:" << problem;
        return;
    }
    // A negative shift (the lead-in beat of an edit) may reach below tick 0:
    // the song's start is the floor either way.
    const std::optional<uint32_t> tick = RequestTick(bar, beat, Side::In);
    if (!tick) return;
    const double shifted = std::trunc(static_cast<double>(*tick) + inShift);
    if (std::isnan(shifted) || shifted > 4294967295.0) return;
    // A cue left where it was stays there, even before the song's start (a
    // new cue may be placed there); a moved one is raised to the start.
    const auto chosen = static_cast<uint32_t>(std::max(0.0, shifted));
    const uint32_t at = chosen == editedEvent->start() ? chosen : RaisedToSongStart(chosen);
    // The chooser cannot choose "none": an empty id while the stored one is
    // missing from the list means nothing was chosen. Storing it would turn
    // a cue meant for a deleted destination into a command to this program
    // (a "/zarn/stop" would stop the show); the cue stays unsent instead.
    const std::string stored = editedEvent->osc_properties().NetworkId();
    std::string destination = networkId.toStdString();
    if (destination.empty() && !stored.empty() && networkList->RowOf(QString::fromStdString(stored)) < 0) {
        destination = stored;
    }
    const CL::OscProperties properties(value.toStdString(), destination);
    ChangeEditedEvent(at, at, [&properties](cmn::ZarnEvent& cue) { cue.osc_properties(properties); });
    emit valuesUpdated();
}

void OscToolController::onToolClosing() { emit toolClosing(); }

}  // namespace zarn::qt
