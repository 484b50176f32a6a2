/*
 * Runs the click tool window: it connects the window's signals, fills its choosers for a new range
 * or an existing click, and turns the operator's request into an added or changed event. Both ways
 * of opening set the bar and beat choosers first, then call updateClicksModel, which reads those
 * choosers back and asks the player which click values the range allows. filledFor, offered and
 * replaced carry the state from one refill to the next: the range last filled for, the values then
 * listed, and a value that had to give way to another.
 */
#include "musical_ui/controllers/Sources/click_tool_controller.h"

#include "core/Sources/changelog/click.h"
#include "musical_ui/controllers/Sources/bar_list_model.h"
#include "musical_ui/controllers/Sources/qml_invoke.h"
#include "musical_ui/controllers/Sources/value_texts.h"
#include "player_core/Sources/interface/interface.h"

namespace zarn::qt {

namespace {
const QUrl kClickToolUrl("qrc:/qt/qml/com/tallowmere/musical_ui/qml/ClickTool.qml");
}  // namespace

ClickToolController::ClickToolController(QQmlApplicationEngine* engine_, std::shared_ptr<Interface> player_,
                                         EditController* editController_, QObject* parent)
    : EditToolController(engine_, kClickToolUrl, editController_, std::move(player_), 'L', parent, false) {}

// SIGNAL and SLOT turn these signatures into text that the compiler does not check, so renaming a
// slot or changing a parameter type must be repeated here and in the QML.
void ClickToolController::ConnectSignals() {
    if (!qmlObject) return;
    ConnectByName(qmlObject, SIGNAL(changeClickRequest(QString, int, QString, int, int)), this,
                  SLOT(onClickChangeRequest(QString, int, QString, int, int)));
    ConnectByName(qmlObject, SIGNAL(createClickRequest(QString, int, QString, int, int)), this,
                  SLOT(onClickCreationRequest(QString, int, QString, int, int)));
    if (QObject* panel = FindChild("barAndBeatPanel")) {
        ConnectByName(panel, SIGNAL(inBeatInputUpdateRequest(QVariant)), this,
                      SLOT(onInBeatInputUpdateRequest(QVariant)));
        ConnectByName(panel, SIGNAL(outBeatInputUpdateRequest(QVariant)), this,
                      SLOT(onOutBeatInputUpdateRequest(QVariant)));
    }
    ConnectByName(qmlObject, SIGNAL(updateAvailableClicks()), this, SLOT(updateClicksModel()));
    ConnectByName(qmlObject, SIGNAL(clickToolClosing()), this, SLOT(onClickToolClosing()));
}

// A chooser that is not found keeps -1, so the four entries can still be compared with filledFor.
ClickToolController::Positions ClickToolController::ChooserPositions() const {
    Positions positions{-1, -1, -1, -1};
    const char* names[] = {"inBarInput", "inBeatInput", "outBarInput", "outBeatInput"};
    for (size_t i = 0; i < positions.size(); ++i) {
        if (QObject* combo = FindChild(names[i])) positions[i] = combo->property("currentIndex").toInt();
    }
    return positions;
}

// Works from the texts the choosers show, not from their indices, and takes the same path through
// RequestRange as the OK requests. A missing chooser or an end without a tick gives an empty list,
// which then empties the window's list too.
QList<int> ClickToolController::GetAvailableClicks() const {
    QObject* inBar = FindChild("inBarInput");
    QObject* inBeat = FindChild("inBeatInput");
    QObject* outBar = FindChild("outBarInput");
    QObject* outBeat = FindChild("outBeatInput");
    if (!inBar || !inBeat || !outBar || !outBeat) return {};
    const auto range = RequestRange(inBar->property("displayText").toString(),
                                    inBeat->property("displayText").toString().toInt(),
                                    outBar->property("displayText").toString(),
                                    outBeat->property("displayText").toString().toInt());
    if (!range) return {};
    const std::vector<int> values = player->GetClickValues(range->first, range->second);
    return QList<int>(values.begin(), values.end());
}

void ClickToolController::updateClicksModel() {
    const Positions positions = ChooserPositions();
    // filledFor starts empty and equals no positions, so the first call always fills the list.
    if (filledFor == positions) return;
    filledFor = positions;
    // A new range keeps the resolution the operator chose (or the edited
    // click's) while the meter at its start still offers it: moving an end
    // must not quietly change the click.
    const int chosenIndex = WindowProperty("clickCountIndex").toInt();
    // The index still refers to the old list, so the chosen value must be read before offered is
    // replaced. With 4, 8, 16 offered and index 1, chosen is 8.
    const bool hadChoice = chosenIndex >= 0 && chosenIndex < offered.size();
    const int chosen = hadChoice ? offered[chosenIndex] : 0;
    offered = GetAvailableClicks();
    QVariantList model;
    for (int value : offered) model.append(value);
    SetWindowProperty("clickCountModel", model);
    // The value is looked up again because its row can move: 8 at row 1 of 4, 8, 16 is row 0 of 8,
    // 16. If the new list is 4, 16, the result is -1, row 0 is chosen and the notice tells of 8
    // replaced by 4.
    const qsizetype kept = hadChoice ? offered.indexOf(chosen) : -1;
    SetWindowProperty("clickCountIndex", kept >= 0 ? static_cast<int>(kept) : 0);
    if (hadChoice && kept < 0) {
        NoteReplacedValue(chosen);
        return;
    }
    // The word stays true while the replacement stays chosen and the meter
    // at the new start still lacks the value asked for.
    if (replaced && !(hadChoice && chosen == replaced->by && !offered.contains(replaced->asked))) replaced.reset();
    ShowReplacedValue();
}

// Must follow updateClicksModel: when the value is not offered, NoteReplacedValue reads the row
// and the list which that call left behind.
void ClickToolController::SelectClickCount(int value) {
    const qsizetype position = GetAvailableClicks().indexOf(value);
    if (position >= 0) {
        SetWindowProperty("clickCountIndex", static_cast<int>(position));
    } else {
        NoteReplacedValue(value);
    }
}

void ClickToolController::NoteReplacedValue(int asked) {
    const int index = WindowProperty("clickCountIndex").toInt();
    replaced.reset();
    // With an empty list there is no value to name, so replaced stays empty and the notice is
    // cleared.
    if (index >= 0 && index < offered.size()) replaced = Replaced{asked, offered[index]};
    ShowReplacedValue();
}

void ClickToolController::ShowReplacedValue() {
    QString notice;
    // Without a replacement the window gets index -1 and an empty text, which removes an earlier
    // notice.
    qsizetype index = -1;
    if (replaced) {
        notice = QStringLiteral("The meter at the In position has no %1: %2 is chosen instead.")
                     .arg(ClickText(replaced->asked), ClickText(replaced->by));
        index = offered.indexOf(replaced->by);
    }
    // The window shows it while that row stays chosen: a value the operator
    // picks needs no word.
    SetWindowProperty("clickValueNoticeIndex", static_cast<int>(index));
    SetWindowProperty("clickValueNotice", notice);
}

void ClickToolController::onClickButtonClicked(TL::BarsBeats startBarsBeats, TL::BarsBeats endBarsBeats) {
    if (!qmlObject) return;
    SetBarInputs(startBarsBeats, endBarsBeats);
    SetBeatInputs(startBarsBeats, endBarsBeats);
    // Needs the choosers already set, since it takes the range from them.
    updateClicksModel();
    SetWindowProperty("visible", true);
}

void ClickToolController::onClickEdit(cmn::ZarnEvent* event) {
    if (!qmlObject || event == nullptr) return;
    SetWindowProperty("isEdit", true);
    const TL::BarsBeats start = player->GetBarBeatByTick(event->start(), false, true);
    const TL::BarsBeats end = player->GetBarBeatByTick(event->end(), false, true);
    SetBarInputs(start, end);
    SetBeatInputs(start, end);
    updateClicksModel();
    // updateClicksModel carries over the value chosen before this click was opened, so the click's
    // own value has to be selected after it.
    SelectClickCount(event->int_value());
    SetWindowProperty("eventId", QString::fromStdString(event->EventId()));
    SetWindowProperty("visible", true);
    HoldEditedEvent(*event);
}

// Gives a range only when both ends yield a tick. The start is returned as requested; the creation
// and change slots pass it through RaisedToSongStart themselves, while GetAvailableClicks asks the
// player with the start unraised.
std::optional<std::pair<uint32_t, uint32_t>> ClickToolController::RequestRange(const QString& startBar,
                                                                                int startBeat,
                                                                                const QString& endBar,
                                                                                int endBeat) const {
    const std::optional<uint32_t> start = RequestTick(startBar, startBeat, Side::In);
    const std::optional<uint32_t> end = RequestTick(endBar, endBeat, Side::Out);
    if (!start || !end) return std::nullopt;
    return std::make_pair(*start, *end);
}

void ClickToolController::onClickCreationRequest(QString startBar, int startBeat, QString endBar, int endBeat,
                                                 int count) {
    const auto range = RequestRange(startBar, startBeat, endBar, endBeat);
    if (!range) return;
    const std::string id = WindowProperty("eventId").toString().toStdString();
    AddEvent(CL::Click(RaisedToSongStart(range->first), range->second, id, count));
}

void ClickToolController::onClickChangeRequest(QString startBar, int startBeat, QString endBar, int endBeat,
                                               int count) {
    // Without a held event there is nothing to change, and valuesUpdated is not sent.
    if (!editedEvent) return;
    const auto range = RequestRange(startBar, startBeat, endBar, endBeat);
    if (!range) return;
    // Range and value in one edit: the click rule judges the new range with
    // the value chosen in the same OK.
    ChangeEditedEvent(RaisedToSongStart(range->first), range->second,
                      [count](cmn::ZarnEvent& click) { click.int_value(count); });
    emit valuesUpdated();
}

void ClickToolController::onClickToolClosing() { emit clickToolClosing(); }

}  // namespace zarn::qt
