#include "musical_ui/controllers/Sources/network_list_model.h"

#include "core/Sources/changelog/network_ids.h"

namespace zarn {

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
}

std::shared_ptr<NetworkItem> NetworkListModel::Item(int row) const {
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
            return DualRoledListModel::setData(index, value, role);
    }
    emit dataChanged(index, index, {role});
    return true;
}

QHash<int, QByteArray> NetworkListModel::roleNames() const {
    QHash<int, QByteArray> names = DualRoledListModel::roleNames();
    names.insert(NameRole, "name");
    names.insert(IpAddressRole, "ipAddress");
    names.insert(NetworkIdRole, "networkId");
    names.insert(ModeRole, "mode");
    names.insert(PortRole, "port");
    return names;
}

void NetworkListModel::AddNetwork(std::shared_ptr<NetworkItem> item) { append(std::move(item)); }

void NetworkListModel::InsertNetwork(int row, std::shared_ptr<NetworkItem> item) { insert(row, std::move(item)); }

void NetworkListModel::UpdateRow(int row) {
    if (row < 0 || row >= rowCount()) return;
    emit dataChanged(index(row), index(row), {});
}

QString NetworkListModel::NextNetworkId(const std::set<std::string>& alsoTaken) const {
    std::set<std::string> taken = alsoTaken;
    for (int row = 0; row < rowCount(); ++row) taken.insert(Item(row)->networkId.toStdString());
    return QString::fromStdString(CL::NextFreeNetworkId(static_cast<std::size_t>(rowCount()), taken));
}

}  // namespace zarn
