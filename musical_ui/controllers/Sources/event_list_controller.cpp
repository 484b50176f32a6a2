/*
 * Keeps the event list view and its model in step with the edit model's panel events. Refresh
 * rebuilds the rows and clears the current index, while a choice in the view comes back through
 * CurrentItemChanged, which notifies the dispatcher first and then emits the row's item. The
 * refreshing flag and the blocked signals keep index changes made by the code apart from choices
 * made in the view.
 */
#include "musical_ui/controllers/Sources/event_list_controller.h"

#include <QQuickItem>
#include <QScopedValueRollback>
#include <QSignalBlocker>
#include <algorithm>

#include "core/Sources/changelog/zarn_event.h"
#include "core/Sources/notifications/callback_dispatcher.h"
#include "core/Sources/notifications/names.h"
#include "musical_ui/controllers/Sources/edit_model.h"
#include "musical_ui/controllers/Sources/qml_invoke.h"

namespace zarn::qt {

EventListController::EventListController(QQuickItem* view_, EditModel* editModel_)
    : QmlController(view_, nullptr), editModel(editModel_), view(view_) {
    static const int kModelType = qRegisterMetaType<EventListModel*>("EventListModel*");
    (void)kModelType;
    // The rows are filled before the view gets the model, and the view's signals are connected
    // last, so index changes made during setup reach neither slot.
    model = std::make_unique<EventListModel>(editModel);
    Refresh();
    if (!qmlObject) return;
    {
        const QScopedValueRollback guard(refreshing, true);
        qmlObject->setProperty("model", QVariant::fromValue(model.get()));
        qmlObject->setProperty("currentIndex", -1);
    }
    ConnectByName(qmlObject, SIGNAL(currentItemChanged(int)), this, SLOT(CurrentItemChanged(int)));
    ConnectByName(qmlObject, SIGNAL(editSelectedItem()), this, SLOT(EditSelectedItem_()));
}

EventListController::~EventListController() {
    // The view outlives the model: leave it nothing to read.
    if (view) view->setProperty("model", QVariant());
}

void EventListController::Refresh() {
    // Blocking signals silences only this object's own emits; the refreshing flag is what keeps
    // CurrentItemChanged from notifying the dispatcher.
    const QSignalBlocker blocker(this);
    const QScopedValueRollback guard(refreshing, true);
    const auto& events = editModel->RefreshEvents();
    std::vector<EventInfoItem> rows;
    rows.reserve(events.size());
    for (const auto& event : events) rows.push_back(MakeEventInfoItem(*event));
    if (qmlObject) qmlObject->setProperty("currentIndex", -1);
    model->Reset(std::move(rows));
    if (qmlObject) qmlObject->setProperty("currentIndex", -1);
}

void EventListController::SelectEventRow(const cmn::ZarnEvent& event) {
    const QSignalBlocker blocker(this);
    const EventInfoItem item = MakeEventInfoItem(event);
    const auto& rows = model->Rows();
    const auto found = std::find(rows.begin(), rows.end(), item);
    const int row = found == rows.end() ? -1 : static_cast<int>(found - rows.begin());
    if (qmlObject) qmlObject->setProperty("currentIndex", row);
}

void EventListController::CurrentItemChanged(int index) {
    if (index == -1 || refreshing) return;
    // The dispatcher gets a pointer to this local, valid only until the function returns. The rows
    // are read after the call, so the range check sees a change made during it.
    int row = index;
    notify::callbackDispatcher.Notify(notify::names::EVT_CHANGE_LOG_PANEL_SELECTED, &row);
    const auto& rows = model->Rows();
    const bool inList = index >= 0 && index < static_cast<int>(rows.size());
    emit CurrentItemChangedSignal(inList ? rows[static_cast<std::size_t>(index)] : EventInfoItem{});
}

void EventListController::EditSelectedItem_() { emit EditSelectedItem(); }

}  // namespace zarn::qt
