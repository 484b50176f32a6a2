#pragma once
// The rows of the event list: one per event of the edit model's panel events,
// with the bar and beat texts read from the edit model when the view asks.
// It changes only by a full reset.
#include <QAbstractListModel>
#include <vector>

#include "musical_ui/controllers/Sources/event_info_item.h"

namespace zarn::qt {

class EditModel;

class EventListModel : public QAbstractListModel {
    Q_OBJECT
public:
    enum Role { InBeatRole = Qt::UserRole + 1, OutRole, TypeRole, CountRole };

    explicit EventListModel(EditModel* editModel, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    void Reset(std::vector<EventInfoItem> rows);
    const std::vector<EventInfoItem>& Rows() const { return rows; }

private:
    std::vector<EventInfoItem> rows;
    EditModel* editModel = nullptr;
};

}  // namespace zarn::qt

Q_DECLARE_METATYPE(zarn::qt::EventListModel*)
