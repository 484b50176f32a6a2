/*
 * Feeds a QML list with network destinations held as items of the base model, and adds a derived
 * text, the label, that depends on the other rows as well. Reads and writes by role go to the
 * item's fields, and roles not handled here fall through to the base. Since one edit can alter a
 * neighbour's label, the methods that change rows end in AnnounceLabels, which compares fresh
 * labels with shownLabels. That list must stay aligned with the rows, so adding, inserting and
 * removing adjust it before the comparison.
 */
#include "musical_ui/controllers/Sources/network_list_model.h"

#include <algorithm>

#include "core/Sources/changelog/network_ids.h"

namespace zarn {

// The base gets blanks because first() and second() build their texts from the fields at every
// call, so there is no second copy to keep in step.
NetworkItem::NetworkItem() : DualRoleItem(QString(), QString(), 0) {}

NetworkItem::~NetworkItem() = default;

QString NetworkItem::first() const { return name; }

QString NetworkItem::second() const {
    return ipAddress + QStringLiteral(":") + QString::number(port) + QStringLiteral(", ") + mode.toUpper();
}

NetworkListModel::NetworkListModel(const std::vector<CL::NetworkPath>& paths) {
    for (const CL::NetworkPath& path : paths) {
        auto item = std::make_shared<NetworkItem>();
        item->name = QString::fromStdString(path.Name());
        item->ipAddress = QString::fromStdString(path.IpAddress());
        item->networkId = QString::fromStdString(path.NetworkId());
        item->port = path.Port();
        item->value = 0;
        append(item);
    }
    // Taken once the rows are complete, since a label also depends on the rows after it.
    shownLabels = Labels();
}

std::shared_ptr<NetworkItem> NetworkListModel::Item(int row) const {
    // Null also for an item of another type. data and setData rely on the null to turn away an
    // invalid index, whose row is -1.
    return std::dynamic_pointer_cast<NetworkItem>(ItemAt(row));
}

QVariant NetworkListModel::data(const QModelIndex& index, int role) const {
    const std::shared_ptr<NetworkItem> item = Item(index.row());
    if (!item) return {};
    switch (role) {
        case NameRole:
            return item->name;
        case IpAddressRole:
            return item->ipAddress;
        case NetworkIdRole:
            return item->networkId;
        case ModeRole:
            return item->mode;
        case PortRole:
            return item->port;
        case LabelRole:
            return Label(index.row());
        default:
            return DualRoledListModel::data(index, role);
    }
}

bool NetworkListModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    const std::shared_ptr<NetworkItem> item = Item(index.row());
    if (!item) return false;
    switch (role) {
        case NameRole:
            item->name = value.toString();
            break;
        case IpAddressRole:
            item->ipAddress = value.toString();
            break;
        case NetworkIdRole:
            item->networkId = value.toString();
            break;
        case ModeRole:
            item->mode = value.toString();
            break;
        case PortRole:
            item->port = value.toInt();
            break;
        default:
            // LabelRole lands here too: a label is computed from other fields and has none of its
            // own to write.
            return DualRoledListModel::setData(index, value, role);
    }
    emit dataChanged(index, index, {role});
    AnnounceLabels(index.row());
    return true;
}

QHash<int, QByteArray> NetworkListModel::roleNames() const {
    QHash<int, QByteArray> names = DualRoledListModel::roleNames();
    names.insert(NameRole, "name");
    names.insert(IpAddressRole, "ipAddress");
    names.insert(NetworkIdRole, "networkId");
    names.insert(ModeRole, "mode");
    names.insert(PortRole, "port");
    names.insert(LabelRole, "label");
    return names;
}

bool NetworkListModel::removeRows(int row, int count, const QModelIndex& parent) {
    if (!DualRoledListModel::removeRows(row, count, parent)) return false;
    // Cut at the same place as the rows, so that the rest are compared with their own old labels.
    // With "A", "B", "A" at different addresses, removing row 0 turns the last label from "A
    // (address)" into "A", and that row is announced. The -1 below matches no row, so none is left
    // out.
    shownLabels.remove(row, count);
    AnnounceLabels(-1);
    return true;
}

void NetworkListModel::AddNetwork(std::shared_ptr<NetworkItem> item) {
    append(std::move(item));
    // A blank holds the new row's place; it is never compared, because the new row is the one
    // passed as announced.
    shownLabels.append(QString());
    AnnounceLabels(rowCount() - 1);
}

void NetworkListModel::InsertNetwork(int row, std::shared_ptr<NetworkItem> item) {
    const int before = rowCount();
    // Row -1 becomes 0, and row 9 of 3 becomes 3. The count check below leaves the labels alone
    // when the base took no item.
    const int at = std::clamp(row, 0, before);
    insert(row, std::move(item));
    if (rowCount() == before) return;
    shownLabels.insert(at, QString());
    AnnounceLabels(at);
}

void NetworkListModel::UpdateRow(int row) {
    if (row < 0 || row >= rowCount()) return;
    // An empty role list tells Qt that every role may have changed, the label included.
    emit dataChanged(index(row), index(row), {});
    AnnounceLabels(row);
}

QString NetworkListModel::NextNetworkId(const std::set<std::string>& alsoTaken) const {
    std::set<std::string> taken = alsoTaken;
    for (int row = 0; row < rowCount(); ++row) taken.insert(Item(row)->networkId.toStdString());
    // The row count is only where the search starts: after a removal it can lead to an id still in
    // use, which the set rules out.
    return QString::fromStdString(CL::NextFreeNetworkId(static_cast<std::size_t>(rowCount()), taken));
}

int NetworkListModel::RowOf(const QString& networkId) const {
    for (int row = 0; row < rowCount(); ++row) {
        if (Item(row)->networkId == networkId) return row;
    }
    return -1;
}

bool NetworkListModel::SameName(const QString& a, const QString& b) {
    return a.trimmed().compare(b.trimmed(), Qt::CaseInsensitive) == 0;
}

QString NetworkListModel::Label(int row) const {
    const std::shared_ptr<NetworkItem> item = Item(row);
    if (!item) return {};
    bool sharedName = false;
    bool sharedAddress = false;
    for (int other = 0; other < rowCount(); ++other) {
        const std::shared_ptr<NetworkItem> peer = Item(other);
        if (other == row || !SameName(peer->name, item->name)) continue;
        sharedName = true;
        // One peer with the same name, address and port is enough to call for the id, even if
        // other namesakes differ. "FOH" on port 8001 and "foh" on 8002 at one address need only
        // the address and port.
        if (peer->ipAddress.trimmed() == item->ipAddress.trimmed() && peer->port == item->port) sharedAddress = true;
    }
    const QString name = item->name.trimmed();
    const QString address = item->ipAddress.trimmed() + QStringLiteral(":") + QString::number(item->port);
    // A row without a name (an older file may hold one) would read like "no
    // destination" while its cues are sent: its address stands in.
    if (name.isEmpty()) return sharedAddress ? QStringLiteral("%1 (id %2)").arg(address, item->networkId) : address;
    if (!sharedName) return item->name;
    if (!sharedAddress) return QStringLiteral("%1 (%2)").arg(name, address);
    return QStringLiteral("%1 (%2, id %3)").arg(name, address, item->networkId);
}

QStringList NetworkListModel::Labels() const {
    QStringList labels;
    for (int row = 0; row < rowCount(); ++row) labels << Label(row);
    return labels;
}

void NetworkListModel::AnnounceLabels(int announced) {
    const QStringList now = Labels();
    // Call this after the rows and shownLabels have been brought to the same length; a shifted
    // list would announce the wrong rows.
    for (int row = 0; row < now.size() && row < shownLabels.size(); ++row) {
        if (row != announced && now[row] != shownLabels[row]) emit dataChanged(index(row), index(row), {LabelRole});
    }
    shownLabels = now;
}

}  // namespace zarn
