#include "musical_ui/controllers/Sources/zarn_event_controller.h"

#include <QDebug>
#include <QUrl>
#include <map>

#include "musical_ui/controllers/Sources/qml_invoke.h"

namespace zarn::qt {

namespace {
const QString kViewFolder = QStringLiteral("qrc:/qt/qml/com/tallowmere/musical_ui/qml/");

const std::map<int, QString>& RegionColors() {
    static const std::map<int, QString> colors{
        {0, "#DC143C"}, {1, "#6e3493"}, {2, "#DAA520"}, {3, "#00BFFF"},
        {4, "#0d6d97"}, {5, "#FFFF00"}, {6, "#3da893"},
    };
    return colors;
}
}  // namespace

QString RegionColor(int colorKey) {
    const auto found = RegionColors().find(colorKey);
    return found == RegionColors().end() ? QStringLiteral("#cccccc") : found->second;
}

ZarnEventController::ZarnEventController(const cmn::ZarnEvent* event_, bool editable_,
                                         QQmlApplicationEngine* engine_, const QString& url, QQuickItem* parent)
    : QmlController(engine_, QUrl(url), parent, true, {}), event(event_), viewUrl(url) {
    SetEditable(editable_);
    ConnectView(SIGNAL(clicked()), SLOT(Clicked_()));
}

void ZarnEventController::SetViewProperty(const char* name, const QVariant& value) {
    if (qmlObject) qmlObject->setProperty(name, value);
}

void ZarnEventController::ConnectView(const char* signal, const char* slot) {
    if (!qmlObject) return;
    if (!ConnectByName(qmlObject, signal, this, slot))
        qWarning().noquote() << viewUrl << "cannot be connected:" << signal;
}

void ZarnEventController::DriveView(const char* ownSignal, const char* viewSignal) {
    if (!qmlObject) return;
    if (!ConnectByName(this, ownSignal, qmlObject, viewSignal))
        qWarning().noquote() << viewUrl << "cannot be driven:" << viewSignal;
}

void ZarnEventController::SetEditable(bool b) {
    if (b == editable) return;
    editable = b;
    SetViewProperty("editable", b);
}

void ZarnEventController::SetSelected(bool b) {
    selected = b;
    SetViewProperty("selected", b);
}

void ZarnEventController::SetItemViewScale(double scale) { SetViewProperty("viewScale", scale); }

void ZarnEventController::Clicked_() {
    SetSelected(!selected);
    emit SelectedSignal(event);
}

void ZarnEventController::DoubleClicked_() { emit DoubleClickedSignal(); }

void ZarnEventController::Dragged_(int start, int end, bool adjustLeft, bool adjustRight) {
    emit DraggedSignal(event, start, end, adjustLeft, adjustRight);
}

TimeRegionController::TimeRegionController(const cmn::ZarnEvent* event, bool editable, int x, int width,
                                           int colorKey_, QQmlApplicationEngine* engine, QQuickItem* parent)
    : ZarnEventController(event, editable, engine, kViewFolder + "TimeRegion.qml", parent), colorKey(colorKey_) {
    ConnectView(SIGNAL(dragged(int, int, bool, bool)), SLOT(Dragged_(int, int, bool, bool)));
    ConnectView(SIGNAL(doubleClicked()), SLOT(DoubleClicked_()));
    DriveView(SIGNAL(SetBasePosition(int)), SIGNAL(basePositionSet(int)));
    DriveView(SIGNAL(SetViewScale(double)), SIGNAL(viewScaleSet(double)));
    SetViewProperty("baseWidth", width);
    emit SetBasePosition(x);
    SetViewProperty("baseColor", RegionColor(colorKey));
}

TimeLineCaesuraController::TimeLineCaesuraController(const cmn::ZarnEvent* event, bool editable, int x,
                                                     QQmlApplicationEngine* engine, QQuickItem* parent)
    : ZarnEventController(event, editable, engine, kViewFolder + "TimeLineCaesura.qml", parent) {
    ConnectView(SIGNAL(doubleClicked()), SLOT(DoubleClicked_()));
    ConnectView(SIGNAL(dragged(int, int)), SLOT(Dragged_(int, int)));
    SetViewProperty("basePosition", x);
}

TimeLineMarkerController::TimeLineMarkerController(const cmn::ZarnEvent* event, bool editable, const QString& label,
                                                   int x, QQmlApplicationEngine* engine, QQuickItem* parent)
    : ZarnEventController(event, editable, engine, kViewFolder + "TimeLineMarker.qml", parent) {
    SetViewProperty("labelText", label);
    SetViewProperty("basePosition", x);
    ConnectView(SIGNAL(doubleClicked()), SLOT(DoubleClicked_()));
    ConnectView(SIGNAL(dragged(int, int)), SLOT(Dragged_(int, int)));
}

TimeLineGlyphController::TimeLineGlyphController(const cmn::ZarnEvent* event, bool editable, int x,
                                                 QQmlApplicationEngine* engine, QQuickItem* parent,
                                                 const QString& glyphPath, bool enableOsc)
    : ZarnEventController(event, editable, engine, kViewFolder + "TimeLineGlyph.qml", parent) {
    ConnectView(SIGNAL(doubleClicked()), SLOT(DoubleClicked_()));
    ConnectView(SIGNAL(dragged(int, int)), SLOT(Dragged_(int, int)));
    SetViewProperty("basePosition", x);
    SetViewProperty("enableOsc", enableOsc);
    if (!glyphPath.isEmpty()) SetViewProperty("glyphPath", glyphPath);
}

}  // namespace zarn::qt
