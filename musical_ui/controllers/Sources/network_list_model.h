#pragma once
// The change log's OSC network destinations as a working copy for QML: the
// OSC manager lists and edits them, the OSC cue tool chooses from them.
// Nothing goes back to the change log until the manager's OK.
#include <QString>
#include <QStringList>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "core/Sources/changelog/network_path.h"
#include "musical_ui/controllers/Sources/dual_roled_list_model.h"

namespace zarn {

class NetworkItem : public DualRoleItem {
public:
    NetworkItem();
    ~NetworkItem() override;
    // The name.
    QString first() const override;
    // "127.0.0.1:8001, UDP".
    QString second() const override;

    int port = 8001;
    QString name = QStringLiteral("Network Destination");
    QString ipAddress = QStringLiteral("127.0.0.1");
    QString networkId;
    QString mode = QStringLiteral("udp");
};

class NetworkListModel : public DualRoledListModel {
public:
    // LabelRole ("label"): the name as a chooser shows it. Where rows share
    // a name (ignoring case and surrounding blanks) each adds its address
    // and port, and where those are shared too its id, so that the rows can
    // be told apart. A row with a blank name shows its address and port in
    // its place (and its id where another blank row has them too).
    enum NetworkRoles { NameRole = SecondRole + 1, IpAddressRole, NetworkIdRole, ModeRole, PortRole, LabelRole };

    // One row per path, in order. Every row shows "udp": cues only ever go
    // out by UDP, whatever a path says.
    explicit NetworkListModel(const std::vector<CL::NetworkPath>& paths);

    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    QHash<int, QByteArray> roleNames() const override;
    bool removeRows(int row, int count, const QModelIndex& parent = QModelIndex()) override;

    void AddNetwork(std::shared_ptr<NetworkItem> item);
    // Before the row at `row`.
    void InsertNetwork(int row, std::shared_ptr<NetworkItem> item);
    // The caller changed the row's item in place.
    void UpdateRow(int row);
    // "NETWORK<n>" that no row uses and that is not among `alsoTaken`, n
    // counting up from the number of rows: the loader's rule for its
    // default destinations too.
    QString NextNetworkId(const std::set<std::string>& alsoTaken = {}) const;
    // The item of a row; null outside the rows.
    std::shared_ptr<NetworkItem> Item(int row) const;
    // The first row with the id; -1 when no row has it.
    int RowOf(const QString& networkId) const;
    QString Label(int row) const;

    // Whether two names are the same to the operator's eye.
    static bool SameName(const QString& a, const QString& b);

private:
    QStringList Labels() const;
    // A change of one row can change the labels of others (a name now
    // shared, or no longer): those rows are announced, except `announced`,
    // whose change the caller announces.
    void AnnounceLabels(int announced);

    // The labels as last announced, row by row.
    QStringList shownLabels;
};

}  // namespace zarn
