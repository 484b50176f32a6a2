/*
 * Fills a tool window's bar and beat choosers from the song's bar list and turns what the user
 * chooses back into ticks. The bar list is the shared ground: a bar chooser's index is a row of
 * it, which tells repeated bar names apart. A change of the in bar or beat runs through InChoice
 * to the id suggestion and the shift limits. Changing an existing event starts with
 * HoldEditedEvent; ChangeEditedEvent then sends the old and the new copy through ChangeEvent and
 * keeps the stored result for the next change.
 */
#include "musical_ui/controllers/Sources/edit_tool_controller.h"

#include "musical_ui/controllers/Sources/edit_controller.h"

#include <QDebug>
#include <QMetaType>
#include <QQuickItem>
#include <algorithm>
#include <iostream>
#include <limits>
#include <string>

#include "core/Sources/changelog/copy_zarn_event.h"
#include "musical_ui/controllers/Sources/bar_list_model.h"
#include "musical_ui/controllers/Sources/manager_window_parent.h"
#include "player_core/Sources/interface/interface.h"

namespace zarn::qt {

namespace {

// A variant that does not hold a list of uint converts to an empty list, which gives an empty
// chooser.
QVariantList BeatsAsVariantList(const QVariant& beats) {
    QVariantList list;
    for (uint beat : beats.value<QList<uint>>()) list.append(beat);
    return list;
}

// Row 0 may be a partial bar that does not begin at beat 1; the later rows
// do wherever the song's bars do.
int BeatPosition(const BarListModel& bars, int row, uint32_t beat) {
    // If row 0 holds only beats 3 and 4, beat 4 sits at index 1, where the rule for later rows
    // would give 3. A negative result, for a beat the row lacks, becomes the first entry.
    if (row == 0) return std::max(0, bars.BeatIndexInRow(0, beat));
    // Beats count from 1 and indexes from 0, so beat 3 gives index 2. Beat 0 is caught first
    // because it would give -1, which is no entry.
    return beat == 0 ? 0 : static_cast<int>(beat) - 1;
}

}  // namespace

EditToolController::EditToolController(QQmlApplicationEngine* engine_, const QUrl& url,
                                       EditController* editController_, std::shared_ptr<Interface> player_,
                                       unsigned char eventCode_, QObject* parent, bool withClicks)
    : QmlController(engine_, url, ManagerParentItem(parent), true, {}),
      eventCode(eventCode_),
      player(std::move(player_)),
      editController(editController_) {
    qRegisterMetaType<BarListModel*>("zarn::qt::BarListModel*");
    MakeTransientFor(qmlObject, parent);
    const uint32_t startTick = player->GetCurrentStartTickIndex();
    const std::string song = player->GetCurrentSongNumber();
    const auto bars = player->GetBarsBeats(song, withClicks);
    // The bar and beat grid may run on past the song's end; the choosers stop
    // at the end, as the timeline's ruler does. A song without a length keeps
    // its whole grid.
    const uint32_t songLength = player->GetSongLength(song);
    // A length at or below the start tick counts as none: with a start of 1920, a length of 0 or
    // 1920 lifts the limit to the largest uint32_t, while 9600 stays 9600.
    barList = new BarListModel(this, &bars, startTick,
                               songLength > startTick ? songLength : std::numeric_limits<uint32_t>::max());
    // The bar list exists by now even when the window failed to load, so the methods that look up
    // rows and ticks still have their list.
    if (!qmlObject) return;
    // The signals are declared in QML, so they can be connected only by name. Both lead to one
    // slot, which reads the bar list and therefore must not be connected before the list is built.
    connect(qmlObject, SIGNAL(inBarChanged()), this, SLOT(inBarBeatChanged_()));
    connect(qmlObject, SIGNAL(inBeatChanged()), this, SLOT(inBarBeatChanged_()));
}

EditToolController::~EditToolController() {
    // The window goes by deferred deletion and may still paint its combos:
    // they let go of the bar list first.
    for (const char* name : {"inBarInput", "outBarInput"}) {
        if (QObject* combo = FindChild(name)) combo->setProperty("model", QVariant());
    }
    DeleteQmlObject();
}

QObject* EditToolController::FindChild(const char* objectName) const {
    return qmlObject ? qmlObject->findChild<QObject*>(QString::fromLatin1(objectName)) : nullptr;
}

void EditToolController::SetWindowProperty(const char* name, const QVariant& value) {
    if (qmlObject) qmlObject->setProperty(name, value);
}

QVariant EditToolController::WindowProperty(const char* name) const {
    return qmlObject ? qmlObject->property(name) : QVariant();
}

void EditToolController::HoldEditedEvent(const cmn::ZarnEvent& event) { editedEvent = CL::CopyZarnEvent(event); }

void EditToolController::ChangeEditedEvent(uint32_t start, uint32_t end,
                                           const std::function<void(cmn::ZarnEvent&)>& set) {
    if (!editedEvent) return;
    // The change is made on a second copy because ChangeEvent needs the unchanged event as well,
    // to find the stored one. The caller's function runs after the range is set, so it sees the
    // new start and end.
    std::shared_ptr<cmn::ZarnEvent> changed = CL::CopyZarnEvent(*editedEvent);
    changed->start(start);
    changed->end(end);
    set(*changed);
    if (!ChangeEvent(*editedEvent, *changed)) return;
    // The edit controller reports its refusals itself and then hands back
    // no stored event.
    if (editController == nullptr) {
        // The base ChangeEvent returns false without an edit controller, so this branch serves
        // only an override that accepts the change by itself.
        editedEvent = std::move(changed);
    } else if (std::shared_ptr<cmn::ZarnEvent> stored = editController->TakeStoredEvent()) {
        // A null result means a refusal. Keeping the old copy then lets the next OK still match
        // the event in the change log.
        editedEvent = std::move(stored);
    }
}

int EditToolController::IndexOfBar(const TL::BarsBeats& position) const { return barList->RowOf(position); }

void EditToolController::SetBarInputs(const TL::BarsBeats& start, const TL::BarsBeats& end) {
    QObject* inBar = FindChild("inBarInput");
    QObject* outBar = FindChild("outBarInput");
    const QVariant model = QVariant::fromValue(barList);
    if (inBar) {
        // The model goes in before the index, because the index counts that model's rows and a new
        // model can reset it. A bar the list lacks has row -1 and shows as row 0.
        inBar->setProperty("model", model);
        inBar->setProperty("currentIndex", std::max(0, IndexOfBar(start)));
    }
    if (outBar) {
        outBar->setProperty("model", model);
        outBar->setProperty("currentIndex", std::max(0, IndexOfBar(end)));
    }
}

void EditToolController::SetBeatInputs(const TL::BarsBeats& start, const TL::BarsBeats& end) {
    QObject* inBeat = FindChild("inBeatInput");
    QObject* outBeat = FindChild("outBeatInput");
    if (!inBeat || !outBeat) return;
    const int rs = IndexOfBar(start);
    const int re = IndexOfBar(end);
    // A start bar missing from the list puts both choosers on the first beat of row 0, the row
    // SetBarInputs falls back to for a missing bar.
    if (rs < 0) {
        const QVariantList first = BeatsAsVariantList(barList->getBeats(0));
        for (QObject* combo : {inBeat, outBeat}) {
            combo->setProperty("model", first);
            combo->setProperty("currentIndex", 0);
        }
        return;
    }
    inBeat->setProperty("model", BeatsAsVariantList(barList->getBeats(rs)));
    inBeat->setProperty("currentIndex", BeatPosition(*barList, rs, start.beat_number()));
    // This also holds for an end bar missing from the list, whose row is -1: the out chooser then
    // repeats the in chooser's beats and index.
    if (re < rs) {
        outBeat->setProperty("model", inBeat->property("model"));
        outBeat->setProperty("currentIndex", inBeat->property("currentIndex"));
    } else {
        outBeat->setProperty("model", BeatsAsVariantList(barList->getBeats(re)));
        outBeat->setProperty("currentIndex", BeatPosition(*barList, re, end.beat_number()));
    }
}

void EditToolController::UpdateBeatInput(int row, Side side) {
    if (QObject* combo = FindChild(side == Side::In ? "inBeatInput" : "outBeatInput")) {
        // Only the list of beats is replaced; the chosen index is not set here.
        combo->setProperty("model", BeatsAsVariantList(barList->getBeats(row)));
    }
}

void EditToolController::onInBeatInputUpdateRequest(QVariant index) { UpdateBeatInput(index.toInt(), Side::In); }

void EditToolController::onOutBeatInputUpdateRequest(QVariant index) {
    UpdateBeatInput(index.toInt(), Side::Out);
}

void EditToolController::SetIntValue(unsigned int value) {
    // Both names are written so that a window may use either. Setting a property that the object
    // does not declare merely adds a dynamic one.
    SetWindowProperty("intValue", value);
    SetWindowProperty("value", value);
}

void EditToolController::SetStrValue(const std::string& value) {
    SetWindowProperty("strValue", QString::fromStdString(value));
}

void EditToolController::SetInShiftMin(uint32_t minStartTick_) {
    const BarListModel::LeadInBeat& leadIn = barList->GetLeadInBeat();
    const int row = leadIn.bar.isEmpty() ? -1 : barList->FirstRowNamed(leadIn.bar);
    int shiftMin = 0;
    if (row >= 0 && barList->BeatIndexInRow(row, leadIn.beat) >= 0) {
        // The subtraction is done in 64 bits because uint32_t would wrap below zero. A minimum of
        // 960 with the lead-in at 480 gives 480; a minimum of 100 gives -380, which becomes 0.
        shiftMin = static_cast<int>(std::max<int64_t>(0, int64_t{minStartTick_} - int64_t{leadIn.tick}));
    }
    // Written in every case, so a limit from an earlier call falls back to 0 when the lead-in beat
    // is not in the list.
    SetWindowProperty("inShiftMin", shiftMin);
}

std::optional<EditToolController::Choice> EditToolController::InChoice() const {
    QObject* inBar = FindChild("inBarInput");
    QObject* inBeat = FindChild("inBeatInput");
    if (!inBar || !inBeat) return std::nullopt;
    Choice choice;
    choice.row = inBar->property("currentIndex").toInt();
    choice.beatIndex = inBeat->property("currentIndex").toInt();
    if (choice.row < 0 || choice.beatIndex < 0 || choice.row >= barList->rowCount()) return std::nullopt;
    const QList<uint> beats = barList->getBeats(choice.row).value<QList<uint>>();
    // The beat chooser can still hold an index from a longer bar: index 3 in a bar of three beats
    // is no choice.
    if (choice.beatIndex >= beats.size()) return std::nullopt;
    // The index is a place in the row, not a beat number: in a row with beats 3 and 4, index 1
    // means beat 4, and that number is what the tick lookup takes.
    choice.beat = beats[choice.beatIndex];
    const QVariant tick = barList->getTimeInRow(choice.row, static_cast<int>(choice.beat));
    if (!tick.isValid()) return std::nullopt;
    choice.tick = tick.toUInt();
    return choice;
}

void EditToolController::inBarBeatChanged_() {
    // Qt calls this slot, and an exception must not travel back through its signal delivery, so it
    // ends here as a line of output.
    try {
        QObject* inBar = FindChild("inBarInput");
        if (!inBar || inBar->property("displayText").toString().isEmpty()) return;
        const std::optional<Choice> choice = InChoice();
        if (!choice) return;
        // Only a new event gets a suggested id; an existing one keeps its own. The shift limits
        // below are updated in both cases.
        if (!WindowProperty("isEdit").toBool()) {
            CL::Editor* editor = player->GetChangeLogEditor();
            if (editor) {
                SetWindowProperty("eventId",
                                  QString::fromStdString(editor->GetSuggestedEventIdAtTick(choice->tick, eventCode)));
            }
        }
        UpdateInShiftLimits();
    } catch (const std::exception& error) {
        std::cout << "Error: " << error.what() << std::endl;
    }
}

std::optional<uint32_t> EditToolController::RequestTick(const QString& bar, int beat, Side side) const {
    QVariant tick;
    // The combo's row names the occurrence when it still shows the bar sent.
    if (QObject* combo = FindChild(side == Side::In ? "inBarInput" : "outBarInput")) {
        const int row = combo->property("currentIndex").toInt();
        // If rows 4 and 12 are both named "5" and the chooser stands on row 12, the tick comes
        // from row 12. If the chooser has moved to another name, or the row has no such beat, the
        // lookup by name below decides.
        if (barList->BarName(row) == bar && !bar.isEmpty()) tick = barList->getTimeInRow(row, beat);
    }
    if (!tick.isValid()) tick = barList->getTime(bar.toStdString(), beat);
    if (!tick.isValid()) {
        qDebug() << "No edit: the song lists no bar" << bar << "beat" << beat;
        return std::nullopt;
    }
    return tick.toUInt();
}

uint32_t EditToolController::RaisedToSongStart(uint32_t tick) const {
    // With a song start of 1920, tick 0 becomes 1920 and tick 2400 stays as it is.
    return std::max<uint32_t>(tick, player->GetCurrentStartTickIndex());
}

}  // namespace zarn::qt
