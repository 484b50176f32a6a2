/*
 * Serves the event rows to the view through four named roles. Reset swaps the whole list at once.
 * data turns one field of a row into text and asks the edit model for bar strings on each request,
 * so the edit model must stay alive as long as the view reads rows.
 */
#include "musical_ui/controllers/Sources/event_list_model.h"

#include "core/Sources/changelog/codes.h"
#include "musical_ui/controllers/Sources/edit_model.h"

namespace zarn::qt {

EventListModel::EventListModel(EditModel* editModel_, QObject* parent)
    : QAbstractListModel(parent), editModel(editModel_) {}

int EventListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(rows.size());
}

QVariant EventListModel::data(const QModelIndex& index, int role) const {
    // rowCount() without a parent gives the full count; a row number outside the list yields an
    // empty value instead of a read past the vector.
    if (!index.isValid() || index.row() < 0 || index.row() >= rowCount()) return {};
    const EventInfoItem& row = rows[static_cast<std::size_t>(index.row())];
    switch (role) {
        case InBeatRole:
            return QString::fromStdString(editModel->GetBarString(row.startTick));
        case OutRole:
            return row.paired ? QString::fromStdString(editModel->GetBarString(row.endTick)) : QStringLiteral("-");
        case TypeRole:
            return QString::fromStdString(codes::EditName(row.code));
        case CountRole:
            return row.valueText;
        default:
            return {};
    }
}

QHash<int, QByteArray> EventListModel::roleNames() const {
    return {{InBeatRole, "inbeat"}, {OutRole, "out"}, {TypeRole, "type"}, {CountRole, "count"}};
}

void EventListModel::Reset(std::vector<EventInfoItem> newRows) {
    beginResetModel();
    rows = std::move(newRows);
    endResetModel();
}

}  // namespace zarn::qt
