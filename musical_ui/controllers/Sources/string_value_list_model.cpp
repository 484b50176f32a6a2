#include "musical_ui/controllers/Sources/string_value_list_model.h"

StringValueListModel::StringValueListModel(QObject* parent) : QAbstractListModel(parent) {
    qRegisterMetaType<StringValueListModel*>("StringValueListModel*");
}

void StringValueListModel::append(const StringValueItem& item) {
    const int n = int(rows.size());
    beginInsertRows(QModelIndex(), n, n);
    rows.append(item);
    endInsertRows();
}

int StringValueListModel::rowCount(const QModelIndex&) const { return int(rows.size()); }

QVariant StringValueListModel::data(const QModelIndex& index, int role) const {
    if (index.row() < 0 || index.row() >= rows.size()) return {};
    const StringValueItem& item = rows[index.row()];
    switch (role) {
        case ValueRole:
            return item.value;
        case Qt::DisplayRole:
        case DisplayNameRole:
            return item.displayname;
        default:
            return {};
    }
}

QHash<int, QByteArray> StringValueListModel::roleNames() const {
    return {{ValueRole, "value"}, {DisplayNameRole, "displayname"}};
}
