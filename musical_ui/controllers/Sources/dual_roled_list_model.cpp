/*
 * Keeps a list of shared items and offers their two texts and integer to Qt views by role. Reads
 * and writes go through the same row check and role switch, and changes to the rows are bracketed
 * by the begin and end calls that keep attached views in step. Items must not be null, because
 * data and setData dereference them unchecked.
 */
#include "musical_ui/controllers/Sources/dual_roled_list_model.h"

#include <algorithm>

DualRoleItem::DualRoleItem(QString first, QString second, int value_)
    : first_(std::move(first)), second_(std::move(second)), value(value_) {}

DualRoleItem::~DualRoleItem() = default;

QString DualRoleItem::first() const { return first_; }

QString DualRoleItem::second() const { return second_; }

DualRoledListModel::DualRoledListModel(QObject* parent) : QAbstractListModel(parent) {
    qRegisterMetaType<DualRoledListModel*>("DualRoledListModel*");
}

void DualRoledListModel::append(std::shared_ptr<DualRoleItem> item) { insert(int(rows.size()), std::move(item)); }

void DualRoledListModel::insert(int row, std::shared_ptr<DualRoleItem> item) {
    // The announced row must be the one used, so it is clamped before beginInsertRows: with 3
    // rows, 7 becomes 3 and -1 becomes 0.
    row = std::clamp(row, 0, int(rows.size()));
    beginInsertRows(QModelIndex(), row, row);
    rows.insert(row, std::move(item));
    endInsertRows();
}

std::shared_ptr<DualRoleItem> DualRoledListModel::ItemAt(int row) const {
    if (row < 0 || row >= rows.size()) return nullptr;
    return rows[row];
}

int DualRoledListModel::rowCount(const QModelIndex&) const { return int(rows.size()); }

QVariant DualRoledListModel::data(const QModelIndex& index, int role) const {
    if (index.row() < 0 || index.row() >= rows.size()) return {};
    const DualRoleItem& item = *rows[index.row()];
    switch (role) {
        case ValueRole:
            return item.value;
        case Qt::DisplayRole:
        case FirstRole:
            // Read through the virtual getter, so a derived item's computed text is shown; setData
            // writes the stored field, which such an item may not use.
            return item.first();
        case SecondRole:
            return item.second();
        default:
            return {};
    }
}

bool DualRoledListModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (index.row() < 0 || index.row() >= rows.size()) return false;
    DualRoleItem& item = *rows[index.row()];
    switch (role) {
        case FirstRole:
            item.first_ = value.toString();
            break;
        case SecondRole:
            item.second_ = value.toString();
            break;
        case ValueRole:
            item.value = value.toInt();
            break;
        default:
            return false;
    }
    emit dataChanged(index, index, {role});
    return true;
}

QHash<int, QByteArray> DualRoledListModel::roleNames() const {
    return {{ValueRole, "value"}, {FirstRole, "first"}, {SecondRole, "second"}};
}

bool DualRoledListModel::removeRows(int row, int count, const QModelIndex&) {
    // Subtracting count avoids the overflow that row + count could have. With 3 rows, row 2 and
    // count 2 fail because 2 > 1.
    if (row < 0 || count < 1 || row > rows.size() - count) return false;
    beginRemoveRows(QModelIndex(), row, row + count - 1);
    rows.remove(row, count);
    endRemoveRows();
    return true;
}

QVariant DualRoledListModel::dataStr(int row, QString role) {
    const QByteArray name = role.toUtf8();
    // A name that matches no role keeps the display role, which data answers with the first text.
    int roleId = Qt::DisplayRole;
    const QHash<int, QByteArray> names = roleNames();
    for (auto it = names.cbegin(); it != names.cend(); ++it) {
        if (it.value() == name) {
            roleId = it.key();
            break;
        }
    }
    // For a row outside the list, index gives an invalid index whose row is -1, and data returns
    // an empty value.
    return data(index(row, 0), roleId);
}
