/*
 * Connects the five range tools, skip, vamp, transpose, tempo and repeat, to the shared base class
 * RangeToolController. A constructor hands the base its kind constant, and from then on the slots
 * hold no state of their own. A button click ends in ButtonPreset, an edit in EditPreset, and the
 * two kinds of submitted range in CreationRequest and ChangeRequest. Closing runs the other way:
 * the slot emits the signal of its own class. Skip differs from the other four in that it has no
 * count and passes 0 in that place.
 */
#include "musical_ui/controllers/Sources/range_tools.h"

namespace zarn::qt {

// The kind constant is what sets this constructor apart from the other four; with the wrong one
// the base would act for another tool. The move passes on the shared pointer without another
// reference count change, so player_ must not be used after it.
SkipToolController::SkipToolController(QQmlApplicationEngine* engine_, std::shared_ptr<Interface> player_,
                                       EditController* editController_, QObject* parent)
    : RangeToolController(engine_, std::move(player_), editController_, parent, kSkipToolKind) {}

void SkipToolController::onSkipButtonClicked(TL::BarsBeats startBarsBeats, TL::BarsBeats endBarsBeats) {
    ButtonPreset(startBarsBeats, endBarsBeats);
}

// The event is neither kept nor deleted here; the pointer just goes on to the base.
void SkipToolController::onSkipEdit(cmn::ZarnEvent* zarnEvent) { EditPreset(zarnEvent); }

void SkipToolController::onSkipCreationRequest(QVariant startBar, QVariant startBeat,
                                               QVariant endBar, QVariant endBeat) {
    // The last argument is the count, which a skip does not have. A range from bar 5 beat 1 to bar
    // 9 beat 1 therefore goes on as (5, 1, 9, 1, 0).
    CreationRequest(startBar, startBeat, endBar, endBeat, 0);
}

void SkipToolController::onSkipChangeRequest(QVariant startBar, QVariant startBeat, QVariant endBar, QVariant endBeat) {
    // The 0 stands in the count's place here too, so a changed skip reaches the base in the same
    // form as a new one.
    ChangeRequest(startBar, startBeat, endBar, endBeat, 0);
}

void SkipToolController::onSkipToolClosing() { emit skipToolClosing(); }

VampToolController::VampToolController(QQmlApplicationEngine* engine_, std::shared_ptr<Interface> player_,
                                       EditController* editController_, QObject* parent)
    : RangeToolController(engine_, std::move(player_), editController_, parent, kVampToolKind) {}

void VampToolController::onVampButtonClicked(TL::BarsBeats startBarsBeats, TL::BarsBeats endBarsBeats) {
    ButtonPreset(startBarsBeats, endBarsBeats);
}

void VampToolController::onVampEdit(cmn::ZarnEvent* zarnEvent) { EditPreset(zarnEvent); }

// Bars come as text and beats as numbers, and nothing is parsed or range-checked in the slot. The
// base sees the bar text and the count exactly as they were sent.
void VampToolController::onVampCreationRequest(QString startBar, int startBeat,
                                               QString endBar, int endBeat, int count) {
    CreationRequest(startBar, startBeat, endBar, endBeat, count);
}

void VampToolController::onVampChangeRequest(QString startBar, int startBeat, QString endBar, int endBeat, int count) {
    ChangeRequest(startBar, startBeat, endBar, endBeat, count);
}

void VampToolController::onVampToolClosing() { emit vampToolClosing(); }

TransposeToolController::TransposeToolController(QQmlApplicationEngine* engine_, std::shared_ptr<Interface> player_,
                                                 EditController* editController_, QObject* parent)
    : RangeToolController(engine_, std::move(player_), editController_, parent, kTransposeToolKind) {}

void TransposeToolController::onTransposeButtonClicked(TL::BarsBeats startBarsBeats, TL::BarsBeats endBarsBeats) {
    ButtonPreset(startBarsBeats, endBarsBeats);
}

void TransposeToolController::onTransposeEdit(cmn::ZarnEvent* zarnEvent) { EditPreset(zarnEvent); }

void TransposeToolController::onTransposeCreationRequest(QString startBar, int startBeat,
                                                         QString endBar, int endBeat, int count) {
    // Argument order matters: both bars have one type and both beats another, so swapping start
    // and end would still compile and reverse the range.
    CreationRequest(startBar, startBeat, endBar, endBeat, count);
}

void TransposeToolController::onTransposeChangeRequest(QString startBar, int startBeat,
                                                       QString endBar, int endBeat, int count) {
    ChangeRequest(startBar, startBeat, endBar, endBeat, count);
}

void TransposeToolController::onTransposeToolClosing() { emit transposeToolClosing(); }

TempoToolController::TempoToolController(QQmlApplicationEngine* engine_, std::shared_ptr<Interface> player_,
                                         EditController* editController_, QObject* parent)
    : RangeToolController(engine_, std::move(player_), editController_, parent, kTempoToolKind) {}

void TempoToolController::onTempoButtonClicked(TL::BarsBeats startBarsBeats, TL::BarsBeats endBarsBeats) {
    ButtonPreset(startBarsBeats, endBarsBeats);
}

void TempoToolController::onTempoEdit(cmn::ZarnEvent* zarnEvent) { EditPreset(zarnEvent); }

void TempoToolController::onTempoCreationRequest(QString startBar, int startBeat,
                                                 QString endBar, int endBeat, int count) {
    CreationRequest(startBar, startBeat, endBar, endBeat, count);
}

void TempoToolController::onTempoChangeRequest(QString startBar, int startBeat,
                                               QString endBar, int endBeat, int count) {
    ChangeRequest(startBar, startBeat, endBar, endBeat, count);
}

// With a direct connection the receivers run before this emit returns, so the closing work is
// finished by then.
void TempoToolController::onTempoToolClosing() { emit tempoToolClosing(); }

RepeatToolController::RepeatToolController(QQmlApplicationEngine* engine_, std::shared_ptr<Interface> player_,
                                           EditController* editController_, QObject* parent)
    : RangeToolController(engine_, std::move(player_), editController_, parent, kRepeatToolKind) {}

void RepeatToolController::onRepeatButtonClicked(TL::BarsBeats startBarsBeats, TL::BarsBeats endBarsBeats) {
    ButtonPreset(startBarsBeats, endBarsBeats);
}

void RepeatToolController::onRepeatEdit(cmn::ZarnEvent* zarnEvent) { EditPreset(zarnEvent); }

void RepeatToolController::onRepeatCreationRequest(QString startBar, int startBeat,
                                                   QString endBar, int endBeat, int count) {
    CreationRequest(startBar, startBeat, endBar, endBeat, count);
}

void RepeatToolController::onRepeatChangeRequest(QString startBar, int startBeat,
                                                 QString endBar, int endBeat, int count) {
    // Takes the same five values as the creation request; the choice of base method alone tells a
    // change from a new repeat.
    ChangeRequest(startBar, startBeat, endBar, endBeat, count);
}

void RepeatToolController::onRepeatToolClosing() { emit repeatToolClosing(); }

}  // namespace zarn::qt
