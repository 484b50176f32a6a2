/*
 * Holds the marker rows for the view and answers which marker a playhead position has reached.
 * Reset replaces rows and ticks together, so position n in one always belongs to position n in the
 * other.
 */
#include "musical_ui/controllers/Sources/marker_list_model.h"

#include <algorithm>

namespace zarn::qt {

MarkerListModel::MarkerListModel(QObject* parent) : QAbstractListModel(parent) {}

int MarkerListModel::rowCount(const QModelIndex& parent) const {
    // A valid parent is a row, and rows of a flat list have no children.
    return parent.isValid() ? 0 : static_cast<int>(rows.size());
}

QVariant MarkerListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() < 0 || index.row() >= rowCount()) return {};
    const MarkerInfoItem& row = rows[static_cast<std::size_t>(index.row())];
    switch (role) {
        case NameRole:
            return QString::fromStdString(row.name);
        case LocationRole:
            return QString::fromStdString(row.location);
        default:
            return {};
    }
}

QHash<int, QByteArray> MarkerListModel::roleNames() const {
    return {{NameRole, "name"}, {LocationRole, "location"}};
}

void MarkerListModel::Reset(std::vector<MarkerInfoItem> newRows) {
    // Both vectors change between the begin and end calls, so a view told of the reset finds them
    // complete.
    beginResetModel();
    rows = std::move(newRows);
    std::stable_sort(rows.begin(), rows.end(),
                     [](const MarkerInfoItem& a, const MarkerInfoItem& b) { return a.tick < b.tick; });
    ticks.clear();
    ticks.reserve(rows.size());
    for (const MarkerInfoItem& row : rows) ticks.push_back(row.tick);
    endResetModel();
}

int MarkerListModel::LastMarkerRowAtOrBefore(uint32_t tick) const {
    // The count of ticks not after the position, less one, is the row: with ticks 0, 480, 960 the
    // position 500 counts 2 and gives row 1. No match counts 0 and gives -1.
    const auto notAfter = std::count_if(ticks.begin(), ticks.end(),
                                        [tick](int t) { return static_cast<uint32_t>(t) <= tick; });
    return static_cast<int>(notAfter) - 1;
}

}  // namespace zarn::qt
