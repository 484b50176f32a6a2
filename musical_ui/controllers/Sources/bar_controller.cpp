#include "musical_ui/controllers/Sources/bar_controller.h"

#include <QUrl>

#include "musical_ui/controllers/Sources/qml_invoke.h"

namespace zarn::qt {

BarController::BarController(const QString& label_, int x, bool isBar_, double scale,
                             QQmlApplicationEngine* engine_, QQuickItem* parent)
    : QmlController(engine_, QUrl(QStringLiteral("qrc:/qt/qml/com/tallowmere/musical_ui/qml/TimeBar.qml")), parent,
                    true, {}),
      isBar(isBar_),
      label(label_) {
    SetViewProperty("basePos", x);
    SetViewProperty("barLabel", label);
    SetViewProperty("isBar", isBar);
    SetViewScale(scale, true);
}

void BarController::SetViewProperty(const char* name, const QVariant& value) {
    if (qmlObject) qmlObject->setProperty(name, value);
}

void BarController::SetViewScale(double scale, bool immediate) {
    if (scale == viewScale) return;
    viewScale = scale;
    SetViewProperty("viewScale", scale);
    if (isBar) return;
    const bool hide = beatThreshold > scale;
    if (immediate) {
        SetVisible(!hide);
    } else if (hide) {
        FadeOut();
    } else {
        FadeIn();
    }
}

void BarController::SetIsEndBar(bool isEndBar) { SetViewProperty("isEndBar", isEndBar); }

void BarController::SetShowLabel(bool show) { SetViewProperty("showLabel", show); }

void BarController::FadeIn() {
    // A beat line below its zoom threshold stays hidden.
    if (!isBar && viewScale < beatThreshold) return;
    InvokeQmlFunction(qmlObject, "fadeInMethod");
}

void BarController::FadeOut() { InvokeQmlFunction(qmlObject, "fadeOutMethod"); }

void BarController::MakeVisible(bool visible, bool immediate) {
    if (immediate) {
        SetVisible(visible);
    } else if (visible) {
        FadeIn();
    } else {
        FadeOut();
    }
}

}  // namespace zarn::qt
