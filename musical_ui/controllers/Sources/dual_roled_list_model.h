#pragma once
// A list model of shared, polymorphic rows with two text columns and an
// integer, handed to QML as a property value. QML reads it by role, by role
// name through dataStr, and deletes rows with removeRows.
#include <QAbstractListModel>
#include <QList>
#include <QString>
#include <memory>

class DualRoleItem {
public:
    DualRoleItem(QString first, QString second, int value);
    virtual ~DualRoleItem();
    // A derived item may compute its texts itself.
    virtual QString first() const;
    virtual QString second() const;

    QString first_;
    QString second_;
    int value = 0;
};

class DualRoledListModel : public QAbstractListModel {
    Q_OBJECT
public:
    enum Roles { ValueRole = Qt::UserRole + 1, FirstRole, SecondRole };

    explicit DualRoledListModel(QObject* parent = nullptr);

    void append(std::shared_ptr<DualRoleItem> item);
    // Before the row at `row`; at the end when `row` is the row count.
    void insert(int row, std::shared_ptr<DualRoleItem> item);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    QHash<int, QByteArray> roleNames() const override;
    // Rows row .. row + count - 1. A range that is empty or leaves the list
    // changes nothing and gives false.
    Q_INVOKABLE bool removeRows(int row, int count, const QModelIndex& parent = QModelIndex()) override;
    // data(index(row, 0), the role named `role`, else the display role).
    Q_INVOKABLE QVariant dataStr(int row, QString role);

protected:
    // The item of a row; null outside the rows.
    std::shared_ptr<DualRoleItem> ItemAt(int row) const;

private:
    QList<std::shared_ptr<DualRoleItem>> rows;
};
