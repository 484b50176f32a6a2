/*
 * Holds the output paths in a vector and serves them to QML in two ways, by role through data and
 * by row number through the getters. Both read through RowAt, which answers a row outside the list
 * with null. Changes send two separate kinds of notice: Qt's row and data signals for the views,
 * and the path signals for whoever records the paths.
 */
#include "musical_ui/controllers/Sources/output_paths_model.h"

namespace zarn::qt {

OutputPathsModel::OutputPathsModel(QObject* parent) : QAbstractListModel(parent) {
    // Registering the names lets Qt find the types from text, as queued connections do; a repeated
    // registration returns the same id.
    qRegisterMetaType<CL::OutputPath>("CL::OutputPath");
    qRegisterMetaType<OutputPathsModel*>("OutputPathsModel*");
}

int OutputPathsModel::rowCount(const QModelIndex& parent) const {
    // A valid parent is itself a row, and rows of a flat list have no children.
    return parent.isValid() ? 0 : static_cast<int>(rows.size());
}

QModelIndex OutputPathsModel::index(int row, int column, const QModelIndex&) const {
    // Made for any row, even one outside the list, so data and setData check the row again.
    return createIndex(row, column);
}

const CL::OutputPath* OutputPathsModel::RowAt(int row) const {
    if (row < 0 || row >= static_cast<int>(rows.size())) return nullptr;
    // The pointer holds only until the vector next grows or shrinks.
    return &rows[static_cast<size_t>(row)];
}

QVariant OutputPathsModel::data(const QModelIndex& index, int role) const {
    const CL::OutputPath* path = RowAt(index.row());
    if (!path) return {};
    switch (role) {
        case PathNameRole:
            return QString::fromStdString(path->GetName());
        case PathIdRole:
            return QString::fromStdString(path->GetId());
        case PathDeviceNameRole:
            return QString::fromStdString(path->GetDeviceName());
        case PathDeviceIdRole:
            return QString::fromStdString(path->GetDeviceId());
        default:
            return {};
    }
}

bool OutputPathsModel::setData(const QModelIndex& index, const QVariant& value, int) {
    if (index.row() < 0 || index.row() >= rowCount()) return false;
    // convert changes the variant in place, so it works on a copy of the const argument.
    QVariant converted = value;
    const CL::OutputPath path =
        converted.convert(QMetaType::fromType<CL::OutputPath>()) ? converted.value<CL::OutputPath>() : CL::OutputPath();
    rows[static_cast<size_t>(index.row())] = path;
    // A changed path goes out by the same signal as a new one; its id tells the two apart.
    emit AddOutputPathSignal(path);
    return true;
}

QHash<int, QByteArray> OutputPathsModel::roleNames() const {
    return {{PathNameRole, "path_name"},
            {PathIdRole, "path_id"},
            {PathDeviceNameRole, "path_device_name"},
            {PathDeviceIdRole, "path_device_id"}};
}

// QML may pass any number: a row outside the list reads as empty.
QString OutputPathsModel::PathName(int row) const {
    const CL::OutputPath* path = RowAt(row);
    return path ? QString::fromStdString(path->GetName()) : QString();
}

QString OutputPathsModel::PathId(int row) const {
    const CL::OutputPath* path = RowAt(row);
    return path ? QString::fromStdString(path->GetId()) : QString();
}

QString OutputPathsModel::PathDeviceName(int row) const {
    const CL::OutputPath* path = RowAt(row);
    return path ? QString::fromStdString(path->GetDeviceName()) : QString();
}

QString OutputPathsModel::PathDeviceId(int row) const {
    const CL::OutputPath* path = RowAt(row);
    return path ? QString::fromStdString(path->GetDeviceId()) : QString();
}

void OutputPathsModel::AddOrUpdatePath(const CL::OutputPath& path) {
    for (size_t row = 0; row < rows.size(); ++row) {
        if (rows[row].GetId() == path.GetId()) {
            rows[row] = path;
            AnnounceRowChanged(static_cast<int>(row));
            return;
        }
    }
    const int row = rowCount();
    // Views must be told around the change: with three rows, the new one is announced as row 3
    // before it exists.
    beginInsertRows(QModelIndex(), row, row);
    rows.push_back(path);
    endInsertRows();
    emit AddOutputPathSignal(path);
}

void OutputPathsModel::RemovePath(int row) {
    if (!RowAt(row)) return;
    // Sent before the erase because the signal carries a reference to the element itself.
    emit RemoveOutputPathSignal(rows[static_cast<size_t>(row)]);
    beginRemoveRows(QModelIndex(), row, row);
    rows.erase(rows.begin() + row);
    endRemoveRows();
}

void OutputPathsModel::AnnounceRowChanged(int row) {
    const QModelIndex changed = index(row, 0);
    // Naming no roles marks all of the row's roles as changed.
    emit dataChanged(changed, changed);
}

}  // namespace zarn::qt
