#include "musical_ui/controllers/Sources/bar_controller.h"

#include <QQmlApplicationEngine>
#include <QUrl>

#include "musical_ui/controllers/Sources/qml_invoke.h"
#include "musical_ui/controllers/Sources/shared_component.h"

namespace zarn::qt {

namespace {
const QUrl kTickView(QStringLiteral("qrc:/qt/qml/com/tallowmere/musical_ui/qml/TimeBar.qml"));

// The tick starts at its place and scale, so its bindings run once.
QVariantMap TickProperties(const QString& label, int x, bool isBar, double scale, bool visible) {
    QVariantMap properties{{QStringLiteral("basePos"), x},
                           {QStringLiteral("barLabel"), label},
                           {QStringLiteral("isBar"), isBar},
                           {QStringLiteral("viewScale"), scale}};
    if (!visible) properties.insert(QStringLiteral("visible"), false);
    return properties;
}
}  // namespace

BarController::BarController(const QString& label_, int x, bool isBar_, double scale,
                             QQmlApplicationEngine* engine_, QQuickItem* parent)
    : QmlController(engine_, SharedComponent(engine_, kTickView), parent, true,
                    TickProperties(label_, x, isBar_, scale, isBar_ || scale >= 1.0)),
      viewScale(scale),
      isBar(isBar_),
      label(label_) {
    if (!isBar && scale < beatThreshold) shown = Shown::No;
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
    MakeVisible(!hide, immediate);
}

void BarController::SetIsEndBar(bool isEndBar) { SetViewProperty("isEndBar", isEndBar); }

void BarController::SetShowLabel(bool show) {
    if (show == showLabel) return;
    showLabel = show;
    SetViewProperty("showLabel", show);
}

void BarController::FadeIn() {
    // A beat line below its zoom threshold stays hidden.
    if (!isBar && viewScale < beatThreshold) return;
    // Every zoom step asks again: a line shown or fading in goes on as it is.
    if (shown == Shown::Yes) return;
    shown = Shown::Yes;
    InvokeQmlFunction(qmlObject, "fadeInMethod");
}

void BarController::FadeOut() {
    if (shown == Shown::No) return;
    shown = Shown::No;
    faded = true;
    InvokeQmlFunction(qmlObject, "fadeOutMethod");
}

void BarController::MakeVisible(bool visible, bool immediate) {
    if (immediate && visible && faded) {
        // A fade left the line transparent (a rebuild keeps lines while the
        // bars stay): shown at once it is drawn as a new line would be.
        InvokeQmlFunction(qmlObject, "showAtOnce");
        shown = Shown::Yes;
    } else if (immediate) {
        SetVisible(visible);
        shown = visible ? Shown::Yes : Shown::No;
    } else if (visible) {
        FadeIn();
    } else {
        FadeOut();
    }
}

}  // namespace zarn::qt
