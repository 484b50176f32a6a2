#pragma once
// The output paths of the output-paths window, one row per path in the order
// they were added. Additions, changes and removals are announced through the
// two path signals, which reach the change log.
#include <QAbstractListModel>
#include <QMetaType>
#include <vector>

#include "core/Sources/changelog/output_path.h"

Q_DECLARE_METATYPE(CL::OutputPath)

namespace zarn::qt {

class OutputPathsModel : public QAbstractListModel {
    Q_OBJECT
public:
    enum Roles { PathNameRole = Qt::UserRole + 1, PathIdRole, PathDeviceNameRole, PathDeviceIdRole };

    explicit OutputPathsModel(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QModelIndex index(int row, int column, const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    // Replaces a valid row with the path the value holds and announces it.
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    QHash<int, QByteArray> roleNames() const override;

    Q_INVOKABLE QString PathName(int row) const;
    Q_INVOKABLE QString PathId(int row) const;
    Q_INVOKABLE QString PathDeviceName(int row) const;
    Q_INVOKABLE QString PathDeviceId(int row) const;

    const std::vector<CL::OutputPath>& Paths() const { return rows; }
    // Replaces the row with the same id (no signal) or appends and announces.
    void AddOrUpdatePath(const CL::OutputPath& path);
    // Announces the row's path, then removes it; row must be valid.
    void RemovePath(int row);
    void AnnounceRowChanged(int row);

signals:
    void AddOutputPathSignal(const CL::OutputPath& path);
    void RemoveOutputPathSignal(const CL::OutputPath& path);

private:
    const CL::OutputPath* RowAt(int row) const;

    std::vector<CL::OutputPath> rows;
};

}  // namespace zarn::qt

Q_DECLARE_METATYPE(zarn::qt::OutputPathsModel*)
