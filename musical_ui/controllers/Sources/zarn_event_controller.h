#pragma once
// One event item of the timeline: creates the item's view in a row of the
// timeline, mirrors the editable and selected flags into it and turns its
// click, double click and drag into signals that carry the event. Positions
// are scale-1 pixels (25 ticks each). The event belongs to the player's song
// log and stays valid only until the timeline's next clear.
#include <QString>
#include <QVariantMap>

#include "musical_ui/controllers/Sources/qml_controller.h"

namespace cmn {
class ZarnEvent;
}

namespace zarn::qt {

class ZarnEventController : public QmlController {
    Q_OBJECT
public:
    // The view starts with the given properties (and the editable flag).
    ZarnEventController(const cmn::ZarnEvent* event, bool editable, QQmlApplicationEngine* engine,
                        const QString& url, QQuickItem* parent, QVariantMap initialProperties = {});

    const cmn::ZarnEvent* GetEvent() const { return event; }
    bool IsSelected() const { return selected; }
    void SetEditable(bool editable);
    void SetSelected(bool selected);
    void SetItemViewScale(double scale);
    // Writes a view property; a view that failed to load takes no writes.
    void SetViewProperty(const char* name, const QVariant& value);

signals:
    void SelectedSignal(const cmn::ZarnEvent* event);
    void DoubleClickedSignal();
    void DraggedSignal(const cmn::ZarnEvent* event, int start, int end, bool adjustLeft, bool adjustRight);

public slots:
    virtual void Clicked_();
    virtual void DoubleClicked_();
    virtual void Dragged_(int start, int end, bool adjustLeft, bool adjustRight);
    void Dragged_(int start, int end, bool adjustLeft) { Dragged_(start, end, adjustLeft, false); }
    void Dragged_(int start, int end) { Dragged_(start, end, false, false); }

protected:
    // View signal to own slot, and own signal to view signal; a name the view
    // does not declare is a Qt warning.
    void ConnectView(const char* signal, const char* slot);
    void DriveView(const char* ownSignal, const char* viewSignal);

private:
    const cmn::ZarnEvent* event = nullptr;
    bool editable = false;
    bool selected = false;
    QString viewUrl;
};

// Colour text of a region's colour key; "#cccccc" for a key without one.
QString RegionColor(int colorKey);

class TimeRegionController : public ZarnEventController {
    Q_OBJECT
public:
    TimeRegionController(const cmn::ZarnEvent* event, bool editable, int x, int width, int colorKey,
                         QQmlApplicationEngine* engine, QQuickItem* parent);

signals:
    void SetBasePosition(int position);
    void SetViewScale(double scale);

private:
    int colorKey = 0;
};

class TimeLineCaesuraController : public ZarnEventController {
    Q_OBJECT
public:
    TimeLineCaesuraController(const cmn::ZarnEvent* event, bool editable, int x, QQmlApplicationEngine* engine,
                              QQuickItem* parent);
};

class TimeLineMarkerController : public ZarnEventController {
    Q_OBJECT
public:
    TimeLineMarkerController(const cmn::ZarnEvent* event, bool editable, const QString& label, int x,
                             QQmlApplicationEngine* engine, QQuickItem* parent);
};

class TimeLineGlyphController : public ZarnEventController {
    Q_OBJECT
public:
    TimeLineGlyphController(const cmn::ZarnEvent* event, bool editable, int x, QQmlApplicationEngine* engine,
                            QQuickItem* parent, const QString& glyphPath, bool enableOsc);
};

}  // namespace zarn::qt
