#pragma once
// The caesura tool: one bar and beat plus a microshift, the ticks after that
// beat and before the next listed one, so a caesura can fall between beats.
#include <optional>
#include <utility>

#include "musical_ui/controllers/Sources/edit_tool_controller.h"

namespace zarn::qt {

class CaesuraToolController : public EditToolController {
    Q_OBJECT
public:
    CaesuraToolController(QQmlApplicationEngine* engine, std::shared_ptr<Interface> player,
                          EditController* editController, QObject* parent);

    void ConnectSignals() override;
    void UpdateInShiftLimits() override;

signals:
    void caesuraToolClosing();

public slots:
    void onCaesuraButtonClicked(TL::BarsBeats position = TL::BarsBeats(), uint32_t minStartTick = 0);
    void onCaesuraEdit(cmn::ZarnEvent* event);
    void onCaesuraCreationRequest(QVariant bar, QVariant beat, double inShift);
    void onCaesuraChangeRequest(QVariant bar, QVariant beat, double inShift);
    void onCaesuraToolClosing();

private:
    std::optional<uint32_t> ShiftedTick(const QVariant& bar, const QVariant& beat, double inShift, bool raise) const;

    // The in position the shift limits were last set for: the same position
    // again (a late repeat of the choosers' change signal) keeps the shift.
    std::optional<std::pair<int, int>> shiftPosition;
};

}  // namespace zarn::qt
