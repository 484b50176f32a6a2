/*
 * Holds the song rows for a QML view, which reads them through named roles. Apart from
 * construction, SetAttacca is the only way a row changes, and it announces the change so that the
 * view reads the row again.
 */
#include "musical_ui/controllers/Sources/song_list_model.h"

#include <algorithm>

namespace zarn::qt {

SongListModel::SongListModel(std::vector<SongRow> rows_, QObject* parent)
    : QAbstractListModel(parent), rows(std::move(rows_)) {}

int SongListModel::rowCount(const QModelIndex& parent) const {
    // A flat list: rows have no children, so a valid parent gets 0.
    return parent.isValid() ? 0 : static_cast<int>(rows.size());
}

QString SongListModel::StatusText(std::uint8_t state) {
    switch (state) {
        case 0:
            return QStringLiteral("plays");
        case 1:
            return QStringLiteral("continue");
        case 2:
            return QStringLiteral("x");
        default:
            return {};
    }
}

QVariant SongListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() < 0 || index.row() >= rowCount()) return {};
    const SongRow& row = rows[static_cast<std::size_t>(index.row())];
    switch (role) {
        case SongNumberRole:
            return QString::fromStdString(row.number);
        case StatusRole: {
            const QString status = StatusText(row.attacca);
            // A state outside 0 to 2 gives an invalid QVariant instead of an empty string.
            return status.isEmpty() ? QVariant() : QVariant(status);
        }
        case SongNameRole:
            return QString::fromStdString(row.name);
        default:
            return {};
    }
}

QHash<int, QByteArray> SongListModel::roleNames() const {
    return {{SongNumberRole, "song_number"}, {StatusRole, "status"}, {SongNameRole, "song_name"}};
}

int SongListModel::FindRow(const std::string& songNumber) const {
    const auto found =
        std::find_if(rows.begin(), rows.end(), [&songNumber](const SongRow& row) { return row.number == songNumber; });
    // The distance from the start is the row. With 12 rows and no match, found is the end and the
    // result is 12, which callers have to test before using it as an index.
    return static_cast<int>(found - rows.begin());
}

// The row is not checked here: it has to be at least 0 and below the row count.
void SongListModel::SetAttacca(int row, std::uint8_t state) {
    rows[static_cast<std::size_t>(row)].attacca = state;
    const QModelIndex changed = index(row);
    // No roles are named, which tells views that all of the row's data may have changed.
    emit dataChanged(changed, changed);
}

}  // namespace zarn::qt
