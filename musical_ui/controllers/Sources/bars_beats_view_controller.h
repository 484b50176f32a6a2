#pragma once
// The Bars:Beats row of the timeline: one line per bar and beat of the song,
// the double line at its end, the shaded audio boxes before the song's start,
// after the audio's end and past the song's end, and the thinning of the line
// labels so that they do not overlap at the current zoom.
#include <QObject>
#include <memory>
#include <vector>

#include "musical_ui/controllers/Sources/bar_controller.h"

class QQmlApplicationEngine;
class QQuickItem;

namespace zarn::qt {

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
    BarController* lastShown = nullptr;
};

}  // namespace zarn::qt
