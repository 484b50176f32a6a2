#pragma once
// The cut tool: a range of the song, from one bar and beat to another, that
// the player leaves out. The plainest range tool: a cut has no value.
#include "musical_ui/controllers/Sources/edit_tool_controller.h"

namespace zarn::qt {

class CutToolController : public EditToolController {
    Q_OBJECT
public:
    CutToolController(QQmlApplicationEngine* engine, std::shared_ptr<Interface> player,
                      EditController* editController, QObject* parent);

    void ConnectSignals() override;

signals:
    void cutToolClosing();

public slots:
    void onCutButtonClicked(TL::BarsBeats startBarsBeats = TL::BarsBeats(),
                            TL::BarsBeats endBarsBeats = TL::BarsBeats());
    void onCutEdit(cmn::ZarnEvent* event);
    void onCutCreationRequest(QVariant startBar, QVariant startBeat, QVariant endBar, QVariant endBeat);
    void onCutChangeRequest(QVariant startBar, QVariant startBeat, QVariant endBar, QVariant endBeat);
    void onCutToolClosing();

private:
    std::optional<std::pair<uint32_t, uint32_t>> RequestRange(const QVariant& startBar, const QVariant& startBeat,
                                                               const QVariant& endBar, const QVariant& endBeat) const;
};

}  // namespace zarn::qt
