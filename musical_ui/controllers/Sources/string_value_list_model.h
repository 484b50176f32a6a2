#pragma once
// A read-only list of (display text, integer) rows for combo boxes.
#include <QAbstractListModel>
#include <QList>
#include <QString>

struct StringValueItem {
    QString displayname;
    int value = 0;
};

class StringValueListModel : public QAbstractListModel {
    Q_OBJECT
public:
    enum Roles { ValueRole = Qt::UserRole + 1, DisplayNameRole };

    explicit StringValueListModel(QObject* parent = nullptr);

    void append(const StringValueItem& item);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

private:
    QList<StringValueItem> rows;
};
