#pragma once
// The family of edit tools whose events cover a range of the song, from one
// bar and beat to another, with at most one value: skip, vamp, transpose,
// tempo scale and repeat. The five differ only in their row of the kinds
// table (window, event code, value and the names of the window's signals);
// this base does everything else, and each tool class adds only its named
// slots and closing signal.
#include <QString>
#include <QVariant>
#include <memory>
#include <optional>
#include <utility>

#include "musical_ui/controllers/Sources/edit_tool_controller.h"

namespace zarn::qt {

// What the event of a range tool keeps as its value, and how the window's
// count becomes it.
enum class RangeValue {
    None,     // skip: no value (stored as 0)
    Count,    // vamp, transpose, repeat: the count as it is
    Percent,  // tempo scale: count / 100 as the factor
};

struct RangeToolKind {
    const char* windowFile;
    unsigned char eventCode;
    RangeValue value;
    // A count of 0 is shown as "∞" (endless vamp).
    bool zeroIsEndless;
    // The window's signals, without argument lists.
    const char* createSignal;
    const char* changeSignal;
    const char* closingSignal;
    // The tool's presets (new event, existing event) and the slots the
    // window's signals reach.
    const char* buttonSlot;
    const char* editSlot;
    const char* createSlot;
    const char* changeSlot;
    const char* closingSlot;
};

extern const RangeToolKind kSkipToolKind;
extern const RangeToolKind kVampToolKind;
extern const RangeToolKind kTransposeToolKind;
extern const RangeToolKind kTempoToolKind;
extern const RangeToolKind kRepeatToolKind;

// The argument list of a kind's request signals and slots: the skip window
// sends four untyped values, the others bar names, beats and the count.
const char* RangeRequestArguments(const RangeToolKind& kind);

// The window's count as the event stores it: tempo percent p is the factor
// p / 100 in double precision, then a float.
float TempoFactorOfPercent(int percent);
// The stored factor as the whole percent the window shows, rounded to the
// nearest: a float factor of 1.05 is a little under 1.05 and must not open
// as 104.
int PercentOfTempoFactor(float factor);

class RangeToolController : public EditToolController {
    Q_OBJECT
public:
    RangeToolController(QQmlApplicationEngine* engine, std::shared_ptr<Interface> player,
                        EditController* editController, QObject* parent, const RangeToolKind& kind);

    // The five string connections of the kind's row.
    void ConnectSignals() override;

    const RangeToolKind& Kind() const { return kind; }

    // A new event between the two positions (nearest bar and beat of the
    // chosen range); the count keeps the window's default.
    void ButtonPreset(const TL::BarsBeats& start, const TL::BarsBeats& end);
    // An existing event: its range and its value.
    void EditPreset(const cmn::ZarnEvent* event);

protected:
    void CreationRequest(const QVariant& startBar, const QVariant& startBeat, const QVariant& endBar,
                         const QVariant& endBeat, int count);
    // The new range and (except for the skip) the new value as one edit,
    // judged by the editor as a whole.
    void ChangeRequest(const QVariant& startBar, const QVariant& startBeat, const QVariant& endBar,
                       const QVariant& endBeat, int count);

private:
    std::optional<std::pair<uint32_t, uint32_t>> RequestRange(const QVariant& startBar, const QVariant& startBeat,
                                                               const QVariant& endBar,
                                                               const QVariant& endBeat) const;
    // Both window properties; a signed count (transpose goes below zero).
    void SetCountValue(int count);

    const RangeToolKind& kind;
};

}  // namespace zarn::qt
