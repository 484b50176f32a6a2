#pragma once
// The click tool: a range of the song in which the beats follow another click
// value (a length in 32nd notes), chosen among what the meter at the range's
// start allows. Its choosers list the song's plain beats, without the click
// subdivisions the other tools list.
#include <QList>
#include <array>
#include <optional>

#include "musical_ui/controllers/Sources/edit_tool_controller.h"

namespace zarn::qt {

class ClickToolController : public EditToolController {
    Q_OBJECT
public:
    ClickToolController(QQmlApplicationEngine* engine, std::shared_ptr<Interface> player,
                        EditController* editController, QObject* parent);

    void ConnectSignals() override;

signals:
    void clickToolClosing();

public slots:
    void onClickButtonClicked(TL::BarsBeats startBarsBeats = TL::BarsBeats(),
                              TL::BarsBeats endBarsBeats = TL::BarsBeats());
    void onClickEdit(cmn::ZarnEvent* event);
    void onClickCreationRequest(QString startBar, int startBeat, QString endBar, int endBeat, int count);
    void onClickChangeRequest(QString startBar, int startBeat, QString endBar, int endBeat, int count);
    void updateClicksModel();
    void onClickToolClosing();

protected:
    QList<int> GetAvailableClicks() const;
    void SelectClickCount(int value);
    // A value asked for (the one chosen before a change of the range, or the
    // edited click's) that the meter at the start does not offer, and the
    // chosen one that took its place: said beside the chooser.
    void NoteReplacedValue(int asked);
    void ShowReplacedValue();

private:
    using Positions = std::array<int, 4>;
    Positions ChooserPositions() const;
    std::optional<std::pair<uint32_t, uint32_t>> RequestRange(const QString& startBar, int startBeat,
                                                               const QString& endBar, int endBeat) const;

    // The choosers' indices when the values were last filled: the change
    // signal that a preset's own changes send later is no choice of the
    // operator and keeps the preset's value.
    std::optional<Positions> filledFor;
    // The values the resolution list holds, in its order.
    QList<int> offered;
    struct Replaced {
        int asked = 0;
        int by = 0;
    };
    std::optional<Replaced> replaced;
};

}  // namespace zarn::qt
