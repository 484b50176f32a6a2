#pragma once
// The marker list of the edit panel (its MarkerListView): fills the view's
// model with the current song's markers, tints the marker the playhead has
// passed last (passedIndex), and announces a chosen row on the callback bus
// and to the main window. GUI thread only.
#include <QPointer>
#include <cstdint>
#include <memory>

#include "musical_ui/controllers/Sources/marker_info_item.h"
#include "musical_ui/controllers/Sources/marker_list_model.h"
#include "musical_ui/controllers/Sources/qml_controller.h"

class QQuickItem;

namespace cmn {
class ZarnEvent;
}

namespace zarn::qt {

class EditModel;

class MarkerListController : public QmlController {
    Q_OBJECT
    Q_PROPERTY(int passedIndex READ GetPassedIndex WRITE SetPassedIndex)
public:
    MarkerListController(QQuickItem* view, EditModel* editModel);
    ~MarkerListController() override;

    // Re-reads the markers; no row is current afterwards.
    void Refresh();
    // Makes the row with the marker's text and tick current without passing
    // it on to the timeline (-1 when there is none).
    void SelectMarkerRow(const cmn::ZarnEvent& event);
    int LastMarkerRowAtOrBefore(uint32_t tick) const { return model->LastMarkerRowAtOrBefore(tick); }
    MarkerListModel* GetModel() const { return model.get(); }

    int GetPassedIndex() const { return passedIndex; }
    // Writes the view only when the value changes.
    void SetPassedIndex(int index);

signals:
    void CurrentItemChangedSignal(MarkerInfoItem item);

public slots:
    void CurrentItemChanged_(int index);

private:
    std::unique_ptr<MarkerListModel> model;
    EditModel* editModel = nullptr;
    int passedIndex = -1;
    QPointer<QObject> view;
    // A view given rows makes its first row current by itself: that is no
    // choice of the operator's and selects nothing.
    bool refreshing = false;
};

}  // namespace zarn::qt
