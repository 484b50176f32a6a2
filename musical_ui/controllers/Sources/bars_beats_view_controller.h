#pragma once
// The Bars:Beats row of the timeline: one line per bar and beat of the song,
// the double line at its end, the shaded audio boxes before the song's start,
// after the audio's end and past the song's end, and the thinning of the line
// labels so that they do not overlap at the current zoom.
#include <QObject>
#include <cstdint>
#include <memory>
#include <vector>

#include "musical_ui/controllers/Sources/bar_controller.h"

class QQmlApplicationEngine;
class QQuickItem;

namespace zarn::qt {

class BarsBeatsEventSequence;
class EditModel;

class BarsBeatsViewController : public QObject {
    Q_OBJECT
public:
    BarsBeatsViewController(QQuickItem* barsItem, double ticksPerPixel, QQmlApplicationEngine* engine,
                            EditModel* editModel, bool showAudioFadeRegion);
    ~BarsBeatsViewController() override;

    void Rebuild();
    void SetViewScale(double scale, bool immediate);
    const std::vector<std::unique_ptr<BarController>>& Lines() const { return lines; }

private:
    // What the lines were made from: the index (replaced, never changed, when
    // the song's bars change; held, so that a later index never takes its
    // address) and the song's length.
    struct RulerSource {
        std::shared_ptr<const BarsBeatsEventSequence> index;
        uint32_t songLength = 0;
        bool operator==(const RulerSource&) const = default;
    };

    void BuildLines(const BarsBeatsEventSequence* index, uint32_t songLength);
    // The shaded boxes before the song's start and after its audio, below
    // the lowest line.
    void PlaceAudioBoxes(uint32_t songLength);
    void UpdateLabels(bool immediate);
    // True when a beat line's label was hidden.
    bool PlaceLabel(BarController* line, bool isLast, bool immediate);
    void Show(BarController* line, bool immediate);
    bool Hide(BarController* line, bool immediate);

    double viewScale = 1.0;
    QQmlApplicationEngine* engine = nullptr;
    QQuickItem* barsItem = nullptr;
    QObject* fadeBox = nullptr;
    EditModel* editModel = nullptr;
    double ticksPerPixel = 25.0;
    int labelSpacing = 20;
    bool showAudioFadeRegion = true;
    std::vector<std::unique_ptr<BarController>> lines;
    RulerSource builtFrom;
    BarController* lastShown = nullptr;
};

}  // namespace zarn::qt
