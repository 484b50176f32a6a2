/*
 * Declares five QObject classes of one shape over RangeToolController: a constructor, a closing
 * signal and slots for the button, the edit, the creation, the change and the closing. Control
 * comes in through the slots and goes to the base, and only the closing signal leaves from the
 * class itself. The slots are named per tool, so a connection made by name can reach one tool
 * only. No class here adds a data member, so what a tool remembers is held in the base.
 */
#pragma once
// The five range tools: each only names its slots and closing signal; the
// family base does the work from the tool's row of the kinds table.
#include "musical_ui/controllers/Sources/range_tool_controller.h"

namespace zarn::qt {

// Its request slots take QVariant values and no count, unlike those of the other four tools. A
// connection made with SLOT() text must spell out these parameter types, or it fails at run time
// and not at compile time.
class SkipToolController : public RangeToolController {
    Q_OBJECT
public:
    SkipToolController(QQmlApplicationEngine* engine, std::shared_ptr<Interface> player,
                      EditController* editController, QObject* parent);

signals:
    void skipToolClosing();

public slots:
    // As both arguments have defaults, moc also registers the slot with one argument and with
    // none. A plain click that carries no range can therefore be connected to it, and the base
    // then gets two default-built positions.
    void onSkipButtonClicked(TL::BarsBeats startBarsBeats = TL::BarsBeats(),
                             TL::BarsBeats endBarsBeats = TL::BarsBeats());
    void onSkipEdit(cmn::ZarnEvent* zarnEvent);
    void onSkipCreationRequest(QVariant startBar, QVariant startBeat, QVariant endBar, QVariant endBeat);
    void onSkipChangeRequest(QVariant startBar, QVariant startBeat, QVariant endBar, QVariant endBeat);
    void onSkipToolClosing();
};

// Q_OBJECT is needed in each of these classes although the base is a QObject too: without it moc
// would not register the new signal and slots.
class VampToolController : public RangeToolController {
    Q_OBJECT
public:
    VampToolController(QQmlApplicationEngine* engine, std::shared_ptr<Interface> player,
                      EditController* editController, QObject* parent);

signals:
    void vampToolClosing();

public slots:
    void onVampButtonClicked(TL::BarsBeats startBarsBeats = TL::BarsBeats(),
                             TL::BarsBeats endBarsBeats = TL::BarsBeats());
    void onVampEdit(cmn::ZarnEvent* zarnEvent);
    // Bars are text and beats are numbers, in the order start bar, start beat, end bar, end beat,
    // count. A caller must keep that order, since the types cannot tell start from end.
    void onVampCreationRequest(QString startBar, int startBeat, QString endBar, int endBeat, int count);
    void onVampChangeRequest(QString startBar, int startBeat, QString endBar, int endBeat, int count);
    void onVampToolClosing();
};

class TransposeToolController : public RangeToolController {
    Q_OBJECT
public:
    TransposeToolController(QQmlApplicationEngine* engine, std::shared_ptr<Interface> player,
                      EditController* editController, QObject* parent);

signals:
    void transposeToolClosing();

public slots:
    void onTransposeButtonClicked(TL::BarsBeats startBarsBeats = TL::BarsBeats(),
                             TL::BarsBeats endBarsBeats = TL::BarsBeats());
    void onTransposeEdit(cmn::ZarnEvent* zarnEvent);
    void onTransposeCreationRequest(QString startBar, int startBeat, QString endBar, int endBeat, int count);
    void onTransposeChangeRequest(QString startBar, int startBeat, QString endBar, int endBeat, int count);
    void onTransposeToolClosing();
};

class TempoToolController : public RangeToolController {
    Q_OBJECT
public:
    TempoToolController(QQmlApplicationEngine* engine, std::shared_ptr<Interface> player,
                      EditController* editController, QObject* parent);

signals:
    // moc writes the body of a signal, so none may be defined in the source file.
    void tempoToolClosing();

public slots:
    void onTempoButtonClicked(TL::BarsBeats startBarsBeats = TL::BarsBeats(),
                             TL::BarsBeats endBarsBeats = TL::BarsBeats());
    void onTempoEdit(cmn::ZarnEvent* zarnEvent);
    void onTempoCreationRequest(QString startBar, int startBeat, QString endBar, int endBeat, int count);
    void onTempoChangeRequest(QString startBar, int startBeat, QString endBar, int endBeat, int count);
    void onTempoToolClosing();
};

class RepeatToolController : public RangeToolController {
    Q_OBJECT
public:
    RepeatToolController(QQmlApplicationEngine* engine, std::shared_ptr<Interface> player,
                      EditController* editController, QObject* parent);

signals:
    void repeatToolClosing();

public slots:
    void onRepeatButtonClicked(TL::BarsBeats startBarsBeats = TL::BarsBeats(),
                             TL::BarsBeats endBarsBeats = TL::BarsBeats());
    void onRepeatEdit(cmn::ZarnEvent* zarnEvent);
    void onRepeatCreationRequest(QString startBar, int startBeat, QString endBar, int endBeat, int count);
    void onRepeatChangeRequest(QString startBar, int startBeat, QString endBar, int endBeat, int count);
    // Emits repeatToolClosing and does nothing else, so work to be done at closing belongs in the
    // receivers of that signal.
    void onRepeatToolClosing();
};

}  // namespace zarn::qt
