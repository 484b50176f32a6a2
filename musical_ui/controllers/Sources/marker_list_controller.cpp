/*
 * Refresh takes the marker entries from the edit model, sorts them by tick, and fills the edit
 * model's marker list, its tick-to-row map and the view's list model from that one sequence, so a
 * row number means the same marker in each. A row chosen in the view comes back through
 * CurrentItemChanged_, which tells the callback bus first and then emits the row itself. The
 * refreshing flag keeps index changes made during a refill from passing as a choice.
 */
#include "musical_ui/controllers/Sources/marker_list_controller.h"

#include <QQuickItem>
#include <QScopedValueRollback>
#include <QSignalBlocker>
#include <algorithm>

#include "core/Sources/changelog/marker.h"
#include "core/Sources/notifications/callback_dispatcher.h"
#include "core/Sources/notifications/names.h"
#include "musical_ui/controllers/Sources/edit_model.h"
#include "musical_ui/controllers/Sources/qml_invoke.h"

namespace zarn::qt {

MarkerListController::MarkerListController(QQuickItem* view_, EditModel* editModel_)
    : QmlController(view_, nullptr), editModel(editModel_), view(view_) {
    static const int kModelType = qRegisterMetaType<MarkerListModel*>("MarkerListModel*");
    (void)kModelType;
    model = std::make_unique<MarkerListModel>();
    Refresh();
    if (!qmlObject) return;
    {
        const QScopedValueRollback guard(refreshing, true);
        qmlObject->setProperty("model", QVariant::fromValue(model.get()));
        qmlObject->setProperty("currentIndex", -1);
    }
    ConnectByName(qmlObject, SIGNAL(currentItemChanged(int)), this, SLOT(CurrentItemChanged_(int)));
}

// The body runs before the members are destroyed, so the view lets go of the model while it still
// exists. A view that went first reads as null through the QPointer.
MarkerListController::~MarkerListController() {
    if (view) view->setProperty("model", QVariant());
}

void MarkerListController::Refresh() {
    // The blocker stops only this object's own signals; the flag makes the slot return early, so
    // the callback bus stays quiet too.
    const QSignalBlocker blocker(this);
    const QScopedValueRollback guard(refreshing, true);
    std::vector<MarkerEntry> entries = editModel->RefreshMarkers();
    // Row n of the list must be marker entry n of the edit model, which the
    // selection reads by row: both take the rows' tick order, whatever order
    // the change log keeps its markers in.
    std::stable_sort(entries.begin(), entries.end(), [](const MarkerEntry& a, const MarkerEntry& b) {
        return static_cast<int>(a.marker->abs_time()) < static_cast<int>(b.marker->abs_time());
    });
    editModel->markers.clear();
    editModel->markerRowByTick.clear();
    std::vector<MarkerInfoItem> rows;
    rows.reserve(entries.size());
    for (const MarkerEntry& entry : entries) {
        const int tick = static_cast<int>(entry.marker->abs_time());
        // Markers on one tick overwrite each other here and the last row stays: ticks 0, 480, 480
        // give 0 -> row 0 and 480 -> row 2.
        editModel->markerRowByTick[tick] = static_cast<int>(editModel->markers.size());
        editModel->markers.push_back(entry.marker);
        rows.push_back({entry.marker->value(), entry.barString, tick});
    }
    // Cleared before the reset so no old index points into the new rows, and again after it
    // because the view may have made its first row current meanwhile.
    if (qmlObject) qmlObject->setProperty("currentIndex", -1);
    model->Reset(std::move(rows));
    if (qmlObject) qmlObject->setProperty("currentIndex", -1);
}

void MarkerListController::SelectMarkerRow(const cmn::ZarnEvent& event) {
    const QSignalBlocker blocker(this);
    const MarkerInfoItem item = MakeMarkerInfoItem(CL::Marker(event));
    const auto& rows = model->Rows();
    // Of several rows with the same name and tick, the first is taken.
    const auto found = std::find_if(rows.begin(), rows.end(), [&item](const MarkerInfoItem& row) {
        return row.name == item.name && row.tick == item.tick;
    });
    const int row = found == rows.end() ? -1 : static_cast<int>(found - rows.begin());
    if (qmlObject) qmlObject->setProperty("currentIndex", row);
}

void MarkerListController::SetPassedIndex(int index) {
    if (index == passedIndex) return;
    passedIndex = index;
    if (qmlObject) qmlObject->setProperty("passedIndex", index);
}

void MarkerListController::CurrentItemChanged_(int index) {
    if (index == -1 || refreshing) return;
    int row = index;
    // The bus gets the address of a local, so a receiver must read the row during the call and not
    // keep the pointer.
    notify::callbackDispatcher.Notify(notify::names::EVT_MARKER_PANEL_SELECTED, &row);
    const auto& rows = model->Rows();
    const bool inList = index >= 0 && index < static_cast<int>(rows.size());
    // An index beyond the rows still emits, with an empty item at tick 0.
    emit CurrentItemChangedSignal(inList ? rows[static_cast<std::size_t>(index)] : MarkerInfoItem{});
}

}  // namespace zarn::qt
