// The working copy of the OSC network destinations.
#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <algorithm>
#include <string>
#include <vector>

#include "musical_ui/controllers/Sources/network_list_model.h"

namespace zarn {
namespace {

CL::NetworkPath Path(const std::string& id, CL::NetworkMode mode = CL::NetworkMode::udp) {
    return CL::NetworkPath("Desk " + id, id, "10.0.0.7", mode, 53000);
}

struct NextIdCase {
    std::vector<std::string> ids;
    QString next;
};

class NextNetworkId : public ::testing::TestWithParam<NextIdCase> {};

// Only the ids differ between the rows, so the result can depend on nothing but them and their
// number.
TEST_P(NextNetworkId, IsTheFirstFreeIdFromTheRowCount) {
    std::vector<CL::NetworkPath> paths;
    for (const std::string& id : GetParam().ids) paths.push_back(Path(id));
    EXPECT_EQ(NetworkListModel(paths).NextNetworkId(), GetParam().next);
}

// The search starts at the number of rows and counts up past ids in use. No rows give NETWORK0.
// With NETWORK2 and NETWORK3 it starts at 2, finds 2 and 3 taken and ends at 4, leaving the unused
// NETWORK1 alone. The comparison is case-sensitive: "network2" does not occupy NETWORK2, so the
// last list gets its starting value.
INSTANTIATE_TEST_SUITE_P(Rows, NextNetworkId,
                         ::testing::Values(NextIdCase{{}, "NETWORK0"},
                                           NextIdCase{{"NETWORK1", "NETWORK2"}, "NETWORK3"},
                                           NextIdCase{{"NETWORK2", "NETWORK3"}, "NETWORK4"},
                                           NextIdCase{{"NETWORK7", "network2"}, "NETWORK2"}));

// The mode is replaced both in the "mode" role and in the composed "second" line; name, address
// and port come through unchanged.
TEST(NetworkListModel, ATcpPathIsShownAsUdp) {
    NetworkListModel model({Path("NETWORK1", CL::NetworkMode::tcp)});
    EXPECT_EQ(model.dataStr(0, "mode").toString(), "udp");
    EXPECT_EQ(model.dataStr(0, "second").toString(), "10.0.0.7:53000, UDP");
    EXPECT_EQ(model.dataStr(0, "first").toString(), "Desk NETWORK1");
    EXPECT_EQ(model.dataStr(0, "port").toInt(), 53000);
}

TEST(NetworkListModel, RowsOutsideTheListGiveNothingAndTakeNothing) {
    NetworkListModel model({Path("NETWORK1")});
    // The model has one row, so -1 lies just before the list and 1 just past its end.
    for (const int row : {-1, 1}) {
        EXPECT_FALSE(model.dataStr(row, "name").isValid()) << row;
        // model.index() is only asked for a row of 0 or more; the index for -1 is reached as a
        // sibling of row 0.
        EXPECT_FALSE(model.setData(model.index(row < 0 ? 0 : row, 0).siblingAtRow(row), "x",
                                   NetworkListModel::NameRole))
            << row;
    }
    EXPECT_EQ(model.dataStr(0, "name").toString(), "Desk NETWORK1");
}

TEST(NetworkListModel, SetDataStoresTextsAndPortsAndAnnouncesTheRole) {
    NetworkListModel model({Path("NETWORK1")});
    // The tester follows the model's signals and, in Fatal mode, ends the run at the first breach
    // of the item-model contract, so it checks every change below without an assertion of its own.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    EXPECT_TRUE(model.setData(model.index(0), "9000", NetworkListModel::PortRole));
    EXPECT_EQ(model.dataStr(0, "port").toInt(), 9000);
    // Text that is no number is still accepted: setData returns true, stores port 0 and announces
    // the change, which is why three signals are expected below.
    EXPECT_TRUE(model.setData(model.index(0), "not a port", NetworkListModel::PortRole));
    EXPECT_EQ(model.dataStr(0, "port").toInt(), 0);
    EXPECT_TRUE(model.setData(model.index(0), "Lights", NetworkListModel::NameRole));
    EXPECT_EQ(model.dataStr(0, "first").toString(), "Lights");
    ASSERT_EQ(changed.count(), 3);
    // Argument 2 of dataChanged is the role list. The comparison is exact, so announcing further
    // roles for a name edit would fail here.
    EXPECT_EQ(changed[2][2].value<QList<int>>(), QList<int>{NetworkListModel::NameRole});
}

TEST(NetworkListModel, AddUpdateAndRemoveKeepTheModelConsistent) {
    NetworkListModel model({Path("NETWORK1"), Path("NETWORK2")});
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    // Only the id is filled in; the address and port expected for row 2 are the defaults of a new
    // NetworkItem.
    auto item = std::make_shared<NetworkItem>();
    item->networkId = model.NextNetworkId();
    model.AddNetwork(item);
    EXPECT_EQ(model.rowCount(), 3);
    EXPECT_EQ(model.dataStr(2, "networkId").toString(), "NETWORK3");
    EXPECT_EQ(model.dataStr(2, "second").toString(), "127.0.0.1:8001, UDP");
    model.Item(2)->ipAddress = "10.1.1.1";
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    // An edit made directly on the item is announced by UpdateRow. Row 3 is one past the end and
    // must stay silent, hence a single signal for the two calls.
    model.UpdateRow(2);
    model.UpdateRow(3);
    EXPECT_EQ(changed.count(), 1);
    EXPECT_TRUE(model.removeRows(0, 1));
    // Two rows left, NETWORK2 and NETWORK3: the next id is reused from the count.
    EXPECT_EQ(model.NextNetworkId(), "NETWORK4");
    // This removes NETWORK3 and leaves NETWORK2 alone. The search now starts at 1, and NETWORK1
    // has been free since the first removal.
    EXPECT_TRUE(model.removeRows(1, 1));
    EXPECT_EQ(model.NextNetworkId(), "NETWORK1");
}

// The label a chooser shows: the name, with the address and port where
// another row has the same name, and the id where the address is shared too.
// A change of one row announces the labels of the others it changes.
TEST(NetworkListModel, LabelsTellSharedNamesApartAndFollowChanges) {
    NetworkListModel model({CL::NetworkPath("QLab", "NETWORK1", "10.0.0.7", CL::NetworkMode::udp, 53000),
                            CL::NetworkPath("Lights", "NETWORK2", "10.0.0.8", CL::NetworkMode::udp, 9000)});
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    const auto labels = [&] {
        std::vector<std::string> all;
        for (int row = 0; row < model.rowCount(); ++row) all.push_back(model.dataStr(row, "label").toString().toStdString());
        return all;
    };
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    // An empty role list means in Qt that all roles may have changed, so it counts as announcing
    // the label. Only the top-left index is compared: a signal spanning several rows counts for
    // its first row alone.
    const auto labelAnnounced = [&](int row) {
        return std::any_of(changed.begin(), changed.end(), [&](const QList<QVariant>& signal) {
            const QList<int> roles = signal[2].value<QList<int>>();
            return signal[0].toModelIndex().row() == row &&
                   (roles.isEmpty() || roles.contains(NetworkListModel::LabelRole));
        });
    };
    EXPECT_EQ(labels(), (std::vector<std::string>{"QLab", "Lights"}));

    // Names are compared without outer blanks and case, so " qlab " now clashes with "QLab". The
    // label shows it trimmed but in its own case. Row 0 was not edited, yet its label gains the
    // address and has to be announced.
    model.Item(1)->name = " qlab ";
    model.UpdateRow(1);
    EXPECT_EQ(labels(), (std::vector<std::string>{"QLab (10.0.0.7:53000)", "qlab (10.0.0.8:9000)"}));
    EXPECT_TRUE(labelAnnounced(0));

    // Earlier signals are dropped so that the checks below see only what adding the row announced.
    changed.clear();
    // Same name, address and port as row 0, so only the id can tell the two apart. Row 1 shares
    // just the name; its label stays as it was and must not be announced.
    auto same = std::make_shared<NetworkItem>();
    same->name = "QLab";
    same->ipAddress = "10.0.0.7";
    same->port = 53000;
    same->networkId = "NETWORK3";
    model.AddNetwork(same);
    EXPECT_EQ(labels(), (std::vector<std::string>{"QLab (10.0.0.7:53000, id NETWORK1)", "qlab (10.0.0.8:9000)",
                                                  "QLab (10.0.0.7:53000, id NETWORK3)"}));
    EXPECT_TRUE(labelAnnounced(0));
    EXPECT_FALSE(labelAnnounced(1));

    changed.clear();
    // With both rivals gone, the remaining row falls back to its bare name, and that change must
    // be announced too.
    EXPECT_TRUE(model.removeRows(1, 2));
    EXPECT_EQ(labels(), (std::vector<std::string>{"QLab"}));
    EXPECT_TRUE(labelAnnounced(0));
}

// A row without a name (an older file may hold one) would read in a chooser
// like "no destination" while its cues are sent: its address and port stand
// in for the name, and its id where another such row has them too.
struct BlankNameCase {
    const char* name;
    // Labels are expected one per path, in the same order.
    std::vector<CL::NetworkPath> paths;
    std::vector<std::string> labels;
};
// Makes gtest show the case's name in its messages instead of a dump of the parameter's bytes.
void PrintTo(const BlankNameCase& c, std::ostream* out) { *out << c.name; }

class BlankNameLabels : public ::testing::TestWithParam<BlankNameCase> {};

TEST_P(BlankNameLabels, ShowTheAddressInPlaceOfTheName) {
    NetworkListModel model(GetParam().paths);
    std::vector<std::string> labels;
    for (int row = 0; row < model.rowCount(); ++row) labels.push_back(model.dataStr(row, "label").toString().toStdString());
    EXPECT_EQ(labels, GetParam().labels);
    // The name itself is kept as loaded.
    for (int row = 0; row < model.rowCount(); ++row) {
        // A name of " \t " must come back with its blanks: the address stands in for it in the
        // label only.
        EXPECT_EQ(model.dataStr(row, "name").toString().toStdString(), GetParam().paths[row].Name());
    }
}

CL::NetworkPath Named(const std::string& name, const std::string& id, const std::string& ip, int port) {
    return CL::NetworkPath(name, id, ip, CL::NetworkMode::udp, port);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, BlankNameLabels,
    ::testing::Values(
        BlankNameCase{"Empty", {Named("", "NETWORK1", "10.0.0.7", 53000)}, {"10.0.0.7:53000"}},
        BlankNameCase{"BlanksOnly", {Named(" \t ", "NETWORK1", " 10.0.0.7", 53000)}, {"10.0.0.7:53000"}},
        BlankNameCase{"BesideANamedRow",
                      {Named("QLab", "NETWORK1", "10.0.0.7", 53000), Named("", "NETWORK2", "10.0.0.8", 9000)},
                      {"QLab", "10.0.0.8:9000"}},
        BlankNameCase{"TwoBlankRowsApart",
                      {Named("", "NETWORK1", "10.0.0.7", 53000), Named("  ", "NETWORK2", "10.0.0.7", 53001)},
                      {"10.0.0.7:53000", "10.0.0.7:53001"}},
        BlankNameCase{"TwoBlankRowsAtOneAddress",
                      {Named("", "NETWORK1", "10.0.0.7", 53000), Named(" ", "NETWORK2", "10.0.0.7", 53000)},
                      {"10.0.0.7:53000 (id NETWORK1)", "10.0.0.7:53000 (id NETWORK2)"}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace zarn
