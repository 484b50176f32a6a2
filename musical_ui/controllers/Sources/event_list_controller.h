#pragma once
// The event list of the edit panel (its EventListView): fills the view's
// model with the edit model's panel events, announces a chosen row on the
// callback bus and to the main window, and asks for the edit tool on a
// double click. Row n is panel event n of the edit model. GUI thread only.
#include <QPointer>
#include <memory>

#include "musical_ui/controllers/Sources/event_info_item.h"
#include "musical_ui/controllers/Sources/event_list_model.h"
#include "musical_ui/controllers/Sources/qml_controller.h"

class QQuickItem;

namespace cmn {
class ZarnEvent;
}

namespace zarn::qt {

class EditModel;

class EventListController : public QmlController {
    Q_OBJECT
public:
    EventListController(QQuickItem* view, EditModel* editModel);
    ~EventListController() override;

    // Re-reads the panel events; no row is current afterwards.
    void Refresh();
    // Makes the first row equal to the event's row current without passing
    // it on to the timeline (-1 when there is none).
    void SelectEventRow(const cmn::ZarnEvent& event);
    EventListModel* GetModel() const { return model.get(); }

signals:
    void CurrentItemChangedSignal(EventInfoItem item);
    void EditSelectedItem();

public slots:
    void CurrentItemChanged(int index);
    void EditSelectedItem_();

private:
    std::unique_ptr<EventListModel> model;
    EditModel* editModel = nullptr;
    // The view may go first (the window closes before its controllers).
    QPointer<QObject> view;
    // A view given rows makes its first row current by itself: that is no
    // choice of the operator's and selects nothing.
    bool refreshing = false;
};

}  // namespace zarn::qt
