#pragma once
// The rows of the marker list in ascending tick order (equal ticks in the
// order given), with the rows' ticks beside them for the position search.
#include <QAbstractListModel>
#include <cstdint>
#include <vector>

#include "musical_ui/controllers/Sources/marker_info_item.h"

namespace zarn::qt {

class MarkerListModel : public QAbstractListModel {
    Q_OBJECT
public:
    enum Role { NameRole = Qt::UserRole + 1, LocationRole };

    explicit MarkerListModel(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    // Sorts the rows stably by tick.
    void Reset(std::vector<MarkerInfoItem> rows);
    const std::vector<MarkerInfoItem>& Rows() const { return rows; }
    // The row of the last marker at or before the tick (ticks compared as
    // unsigned 32-bit values); -1 when there is none.
    int LastMarkerRowAtOrBefore(uint32_t tick) const;

private:
    std::vector<MarkerInfoItem> rows;
    std::vector<int> ticks;
};

}  // namespace zarn::qt

Q_DECLARE_METATYPE(zarn::qt::MarkerListModel*)
