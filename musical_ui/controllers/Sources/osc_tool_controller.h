#pragma once
// The OSC cue tool: an OSC command text sent to one of the change log's
// network destinations when playback reaches a bar and beat plus a shift of
// some ticks after that beat. The destinations come from a copy of the
// change log's list taken when the tool is made. A command text no receiver
// would take (see zarn::osc::CueTextProblem) is refused: the window shows why
// as it is typed and greys OK, and the requests drop it as well. A text
// with arguments is taken, and the window says what it goes out as.
// A cue whose destination is missing from the list (deleted, or a hand-edited
// file) opens saying so with none chosen, and keeps its id unless the
// operator chooses one: an empty id would make it a command to this program.
#include <memory>
#include <optional>
#include <utility>

#include "musical_ui/controllers/Sources/edit_tool_controller.h"

namespace zarn {
class NetworkListModel;
}

namespace zarn::qt {

class OscToolController : public EditToolController {
    Q_OBJECT
public:
    OscToolController(QQmlApplicationEngine* engine, std::shared_ptr<Interface> player,
                      EditController* editController, QObject* parent);
    ~OscToolController() override;

    void ConnectSignals() override;
    void UpdateInShiftLimits() override;

    NetworkListModel* GetNetworkList() const { return networkList.get(); }

signals:
    void toolClosing();

public slots:
    void onToolButtonClicked(TL::BarsBeats position = TL::BarsBeats(), uint32_t minStartTick = 0);
    void onToolEdit(cmn::ZarnEvent* zarnEvent, uint32_t minStartTick);
    void onToolCreationRequest(QString bar, int beat, QString value, QString networkId, double inShift);
    void onToolChangeRequest(QString bar, int beat, QString value, QString networkId, double inShift);
    void onToolClosing();

private slots:
    // Tells the window why its command text cannot be sent, or what it is
    // sent as when it has arguments.
    void onCommandTextChanged_();

private:
    // The first row with the id becomes the chosen one; -1 when none has it.
    // A non-empty id that no row has is said in the window.
    void SelectNetwork(const QString& networkId);
    // The chosen beat's tick plus the shift, cut toward zero; empty when the
    // bar is not listed or the sum lies below tick 0.
    std::optional<uint32_t> ShiftedTick(const QString& bar, int beat, double inShift) const;

    std::unique_ptr<NetworkListModel> networkList;
    // The in position the shift was last set for: the choosers repeat their
    // change signal after a preset, and that must not undo a cue's own shift.
    std::optional<std::pair<int, int>> shiftPosition;
};

}  // namespace zarn::qt
