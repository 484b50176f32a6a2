#pragma once
// One line of the timeline's bar ruler: a bar, a beat or the song's end. Beat
// lines hide below zoom 1.0, fading when the zoom changes interactively.
#include <QString>

#include "musical_ui/controllers/Sources/qml_controller.h"

namespace zarn::qt {

class BarController : public QmlController {
public:
    BarController(const QString& label, int x, bool isBar, double scale, QQmlApplicationEngine* engine,
                  QQuickItem* parent);

    void SetViewScale(double scale, bool immediate);
    void SetIsEndBar(bool isEndBar);
    void SetShowLabel(bool show);
    void FadeIn();
    void FadeOut();
    bool IsBar() const { return isBar; }
    // Shows or hides at once, or by fading.
    void MakeVisible(bool visible, bool immediate);

private:
    void SetViewProperty(const char* name, const QVariant& value);

    // What the line was last asked to become: a request that changes nothing
    // is not sent to the view again.
    enum class Shown { Unknown, Yes, No };

    double viewScale = 1.0;
    bool isBar = true;
    QString label;
    double beatThreshold = 1.0;
    Shown shown = Shown::Yes;
    bool faded = false;
    bool showLabel = true;
};

}  // namespace zarn::qt
