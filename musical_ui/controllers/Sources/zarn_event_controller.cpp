/*
 * Creates timeline items from QML views and links each to its event. The base class loads the view
 * with its starting properties, connects the click and holds the editable and selected flags,
 * writing changes through to the view. Each subclass picks a QML file, adds its own starting
 * properties and connects double click and drag. User input travels from view signal to slot to a
 * signal of the controller, which for clicks and drags carries the event pointer.
 */
#include "musical_ui/controllers/Sources/zarn_event_controller.h"

#include <QDebug>
#include <QQmlApplicationEngine>
#include <QUrl>
#include <map>
#include <utility>

#include "musical_ui/controllers/Sources/qml_invoke.h"
#include "musical_ui/controllers/Sources/shared_component.h"

namespace zarn::qt {

namespace {
const QString kViewFolder = QStringLiteral("qrc:/qt/qml/com/tallowmere/musical_ui/qml/");

// Built once, on the first call, so later lookups share one map.
const std::map<int, QString>& RegionColors() {
    static const std::map<int, QString> colors{
        {0, "#DC143C"}, {1, "#6e3493"}, {2, "#DAA520"}, {3, "#00BFFF"},
        {4, "#0d6d97"}, {5, "#FFFF00"}, {6, "#3da893"}, {7, "#2e8b57"},
    };
    return colors;
}
QVariantMap GlyphProperties(int x, const QString& glyphPath, bool enableOsc) {
    QVariantMap properties{{QStringLiteral("basePosition"), x}, {QStringLiteral("enableOsc"), enableOsc}};
    // Left out when empty, so the view's own glyphPath value is not overwritten with an empty URL.
    if (!glyphPath.isEmpty()) properties.insert(QStringLiteral("glyphPath"), QUrl(glyphPath));
    return properties;
}
}  // namespace

QString RegionColor(int colorKey) {
    const auto found = RegionColors().find(colorKey);
    // Keys 0 to 7 have a colour; 8 or -1, for example, gives the grey.
    return found == RegionColors().end() ? QStringLiteral("#cccccc") : found->second;
}

namespace {
// Works on its own copy, and insert replaces an "editable" entry already there, so the
// constructor's flag wins over the caller's map.
QVariantMap WithEditable(QVariantMap properties, bool editable) {
    properties.insert(QStringLiteral("editable"), editable);
    return properties;
}
}  // namespace

// The editable flag goes in with the starting properties, so the view has it from creation and no
// later write is needed.
ZarnEventController::ZarnEventController(const cmn::ZarnEvent* event_, bool editable_,
                                         QQmlApplicationEngine* engine_, const QString& url, QQuickItem* parent,
                                         QVariantMap initialProperties)
    : QmlController(engine_, SharedComponent(engine_, QUrl(url)), parent, true,
                    WithEditable(std::move(initialProperties), editable_)),
      event(event_),
      editable(editable_),
      viewUrl(url) {
    // Only the click is connected here; double click and drag signatures are left to the
    // subclasses, whose drags carry two or four arguments.
    ConnectView(SIGNAL(clicked()), SLOT(Clicked_()));
}

void ZarnEventController::SetViewProperty(const char* name, const QVariant& value) {
    if (qmlObject) qmlObject->setProperty(name, value);
}

// Signal and slot are matched as text at run time, so a misspelt name or a changed argument list
// compiles and shows up only as this warning. A missing view is skipped without one.
void ZarnEventController::ConnectView(const char* signal, const char* slot) {
    if (!qmlObject) return;
    if (!ConnectByName(qmlObject, signal, this, slot))
        qWarning().noquote() << viewUrl << "cannot be connected:" << signal;
}

// The reverse direction: emitting the controller's own signal raises a signal of the view.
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

// Writes even when the flag is unchanged, unlike SetEditable, and emits nothing, so code can
// select an item without setting off SelectedSignal.
void ZarnEventController::SetSelected(bool b) {
    selected = b;
    SetViewProperty("selected", b);
}

void ZarnEventController::SetItemViewScale(double scale) { SetViewProperty("viewScale", scale); }

void ZarnEventController::Clicked_() {
    // Toggled before the signal goes out, so a receiver that asks IsSelected() gets the new state.
    // The signal is also sent when the click deselects the item.
    SetSelected(!selected);
    emit SelectedSignal(event);
}

void ZarnEventController::DoubleClicked_() { emit DoubleClickedSignal(); }

void ZarnEventController::Dragged_(int start, int end, bool adjustLeft, bool adjustRight) {
    emit DraggedSignal(event, start, end, adjustLeft, adjustRight);
}

// Width and colour are starting properties, but the position is sent through a signal once the
// view is connected.
TimeRegionController::TimeRegionController(const cmn::ZarnEvent* event, bool editable, int x, int width,
                                           int colorKey_, QQmlApplicationEngine* engine, QQuickItem* parent)
    : ZarnEventController(event, editable, engine, kViewFolder + "TimeRegion.qml", parent,
                          {{QStringLiteral("baseWidth"), width}, {QStringLiteral("baseColor"), RegionColor(colorKey_)}}),
      colorKey(colorKey_) {
    ConnectView(SIGNAL(dragged(int, int, bool, bool)), SLOT(Dragged_(int, int, bool, bool)));
    ConnectView(SIGNAL(doubleClicked()), SLOT(DoubleClicked_()));
    // These signals belong to this class, so they can be connected only here: during the base
    // constructor the meta-object does not know them yet.
    DriveView(SIGNAL(SetBasePosition(int)), SIGNAL(basePositionSet(int)));
    DriveView(SIGNAL(SetViewScale(double)), SIGNAL(viewScaleSet(double)));
    // Must follow DriveView above; emitted earlier, the position would reach no one and the view
    // would miss its x.
    emit SetBasePosition(x);
}

TimeLineCaesuraController::TimeLineCaesuraController(const cmn::ZarnEvent* event, bool editable, int x,
                                                     QQmlApplicationEngine* engine, QQuickItem* parent)
    : ZarnEventController(event, editable, engine, kViewFolder + "TimeLineCaesura.qml", parent,
                          {{QStringLiteral("basePosition"), x}}) {
    ConnectView(SIGNAL(doubleClicked()), SLOT(DoubleClicked_()));
    // The view reports only start and end, so this picks the two-argument overload, which passes
    // false for both adjust flags.
    ConnectView(SIGNAL(dragged(int, int)), SLOT(Dragged_(int, int)));
}

TimeLineMarkerController::TimeLineMarkerController(const cmn::ZarnEvent* event, bool editable, const QString& label,
                                                   int x, QQmlApplicationEngine* engine, QQuickItem* parent)
    : ZarnEventController(event, editable, engine, kViewFolder + "TimeLineMarker.qml", parent,
                          {{QStringLiteral("labelText"), label}, {QStringLiteral("basePosition"), x}}) {
    ConnectView(SIGNAL(doubleClicked()), SLOT(DoubleClicked_()));
    ConnectView(SIGNAL(dragged(int, int)), SLOT(Dragged_(int, int)));
}

TimeLineGlyphController::TimeLineGlyphController(const cmn::ZarnEvent* event, bool editable, int x,
                                                 QQmlApplicationEngine* engine, QQuickItem* parent,
                                                 const QString& glyphPath, bool enableOsc)
    : ZarnEventController(event, editable, engine, kViewFolder + "TimeLineGlyph.qml", parent,
                          GlyphProperties(x, glyphPath, enableOsc)) {
    ConnectView(SIGNAL(doubleClicked()), SLOT(DoubleClicked_()));
    ConnectView(SIGNAL(dragged(int, int)), SLOT(Dragged_(int, int)));
}

}  // namespace zarn::qt
