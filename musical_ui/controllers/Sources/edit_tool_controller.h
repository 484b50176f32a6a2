#pragma once
// Base of the edit tool controllers: one tool window for one event kind,
// creating a new event or changing an existing one. It loads the window
// hidden, lists the current song's bars for the window's bar and beat
// choosers, presets the choosers from timeline positions, keeps the beat
// chooser in step with the chosen bar, suggests the id of a new event,
// converts the chosen bar and beat back into a tick and hands finished edits
// to the edit controller. GUI thread only.
//
// The window is reached only by name: the properties isEdit, eventId,
// visible, intValue, value, strValue, inShiftMin; the signals inBarChanged()
// and inBeatChanged(); the panel "barAndBeatPanel" and its combo boxes
// "inBarInput", "inBeatInput", "outBarInput" and "outBeatInput".
#include <QString>
#include <QUrl>
#include <QVariant>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "core/Sources/changelog/osc_properties.h"
#include "core/Sources/changelog/sfx_properties.h"
#include "core/Sources/timeline/bars_beats.h"
#include "musical_ui/controllers/Sources/qml_controller.h"

class Interface;
class QQmlApplicationEngine;
namespace cmn {
class ZarnEvent;
}

namespace zarn::qt {

class BarListModel;
class EditController;

class EditToolController : public QmlController {
    Q_OBJECT
public:
    // The window is made hidden under `parent` (the main window's root
    // object). A window that fails to load leaves the tool without one: its
    // presets then do nothing.
    EditToolController(QQmlApplicationEngine* engine, const QUrl& url, EditController* editController,
                       std::shared_ptr<Interface> player, unsigned char eventCode, QObject* parent,
                       bool withClicks);
    ~EditToolController() override;

    // Connects the window's requests and closing signal and the panel's beat
    // list requests; called once, after the preset.
    virtual void ConnectSignals() = 0;
    // After each valid change of the in bar or beat.
    virtual void UpdateInShiftLimits() {}
    // Each hands the edit to the edit controller; false without one, or when
    // the edit throws (logged on the debug stream).
    virtual bool AddEvent(const cmn::ZarnEvent& event);
    virtual bool EditEventStartEndValues(const cmn::ZarnEvent& event, const uint32_t& start, const uint32_t& end);
    virtual bool EditEventStringValue(const cmn::ZarnEvent& event, const std::string& value);
    virtual bool EditEventIntValue(const cmn::ZarnEvent& event, const int& value);
    virtual bool EditEventFloatValue(const cmn::ZarnEvent& event, const float& value);
    virtual bool EditEventSFXPropertyValues(const cmn::ZarnEvent& event, const CL::SfxProperties& properties);
    virtual bool EditEventOscPropertyValues(const cmn::ZarnEvent& event, const CL::OscProperties& properties);
    // The event becomes `changed`, its range and values in one edit.
    virtual bool ChangeEvent(const cmn::ZarnEvent& event, const cmn::ZarnEvent& changed);

    BarListModel* GetBarList() const { return barList; }
    unsigned char GetEventCode() const { return eventCode; }

signals:
    void valuesUpdated();

public slots:
    void onInBeatInputUpdateRequest(QVariant index);
    void onOutBeatInputUpdateRequest(QVariant index);
    void inBarBeatChanged_();

protected:
    enum class Side { In, Out };

    QObject* FindChild(const char* objectName) const;
    // The row of the position's bar, -1 when the list lacks it.
    int IndexOfBar(const TL::BarsBeats& position) const;
    void SetBarInputs(const TL::BarsBeats& start, const TL::BarsBeats& end);
    void SetBarInputs(const TL::BarsBeats& position) { SetBarInputs(position, position); }
    void SetBeatInputs(const TL::BarsBeats& start, const TL::BarsBeats& end);
    void SetBeatInputs(const TL::BarsBeats& position) { SetBeatInputs(position, position); }
    void UpdateBeatInput(int row, Side side);
    void SetIntValue(unsigned int value);
    void SetStrValue(const std::string& value);
    void SetInShiftMin(uint32_t minStartTick);
    void SetWindowProperty(const char* name, const QVariant& value);
    QVariant WindowProperty(const char* name) const;
    // The tick of a bar and beat that a window request names. The bar combo
    // of that side tells which occurrence of a repeated bar name is meant;
    // empty (and a debug line) when the list lacks the bar.
    std::optional<uint32_t> RequestTick(const QString& bar, int beat, Side side) const;
    // The first playable tick of the current song, when the tick lies before.
    uint32_t RaisedToSongStart(uint32_t tick) const;
    // The chosen in position: (row, beat index, beat) when valid.
    struct Choice {
        int row = -1;
        int beatIndex = -1;
        uint32_t beat = 0;
        uint32_t tick = 0;
    };
    std::optional<Choice> InChoice() const;

    unsigned char eventCode;
    std::shared_ptr<Interface> player;
    BarListModel* barList = nullptr;
    EditController* editController = nullptr;
    // Keeps a copy of the event an edit preset names: the editor finds the
    // stored event by comparing it with this copy, and the caller's event
    // may be rebuilt or re-sorted while the window is open.
    void HoldEditedEvent(const cmn::ZarnEvent& event);
    // An OK on the held event: its new start and end, and the values `set`
    // gives it, handed on as one edit, so the change log judges the range
    // with the values chosen with it and one undo takes the whole OK back.
    // Afterwards the held event is the one the change log stored; after a
    // refusal it stays as it was, as the change log keeps it.
    void ChangeEditedEvent(uint32_t start, uint32_t end, const std::function<void(cmn::ZarnEvent&)>& set);

    // The copy of the event being changed; null for a new event.
    std::shared_ptr<cmn::ZarnEvent> editedEvent;
    uint32_t minStartTick = 0;
};

}  // namespace zarn::qt
