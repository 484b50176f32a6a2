#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QSignalSpy>

#include "musical_ui/controllers/Sources/dual_roled_list_model.h"
#include "musical_ui/controllers/Sources/string_value_list_model.h"

namespace {

// A row that computes its second column, as the network list's rows do.
class AddressItem : public DualRoleItem {
public:
    AddressItem() : DualRoleItem("Lights", "stored", 7) {}
    QString second() const override { return QStringLiteral("10.0.0.5:53000"); }
};

struct DualRoledModelTest : ::testing::Test {
    DualRoledModelTest() {
        for (int i = 0; i < 4; ++i) {
            model.append(std::make_shared<DualRoleItem>(QStringLiteral("row%1").arg(i), QStringLiteral("b%1").arg(i), i));
        }
    }
    DualRoledListModel model;
    QAbstractItemModelTester tester{&model, QAbstractItemModelTester::FailureReportingMode::Fatal};
};

TEST_F(DualRoledModelTest, RolesAndRoleNames) {
    const QModelIndex row1 = model.index(1, 0);
    EXPECT_EQ(model.data(row1, Qt::DisplayRole).toString(), "row1");
    EXPECT_EQ(model.data(row1, 258).toString(), "row1");
    EXPECT_EQ(model.data(row1, 259).toString(), "b1");
    EXPECT_EQ(model.data(row1, 257).toInt(), 1);
    EXPECT_FALSE(model.data(row1, 260).isValid());
    EXPECT_EQ(model.rowCount(model.index(0, 0)), 4);  // the parent is not looked at
    EXPECT_EQ(model.roleNames(), (QHash<int, QByteArray>{{257, "value"}, {258, "first"}, {259, "second"}}));
}

TEST_F(DualRoledModelTest, DataStrFindsRolesByNameElseTheFirstColumn) {
    EXPECT_EQ(model.dataStr(0, "unknown").toString(), "row0");
    EXPECT_EQ(model.dataStr(2, "second").toString(), "b2");
    EXPECT_EQ(model.dataStr(3, "value").toInt(), 3);
    EXPECT_FALSE(model.dataStr(5, "first").isValid());
    EXPECT_FALSE(model.dataStr(-1, "first").isValid());
}

TEST_F(DualRoledModelTest, SetDataWritesKnownRolesOnly) {
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    EXPECT_FALSE(model.setData(model.index(0, 0), 5, 300));
    EXPECT_EQ(changed.count(), 0);
    EXPECT_TRUE(model.setData(model.index(0, 0), QStringLiteral("12"), 257));
    EXPECT_EQ(model.data(model.index(0, 0), 257).toInt(), 12);
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed[0][2].value<QList<int>>(), QList<int>{257});
    EXPECT_FALSE(model.setData(model.index(9, 0), QStringLiteral("x"), 258));
}

TEST_F(DualRoledModelTest, RemoveRowsAnnouncesTheRange) {
    QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
    EXPECT_TRUE(model.removeRows(1, 2));
    ASSERT_EQ(model.rowCount(), 2);
    EXPECT_EQ(model.dataStr(0, "first").toString(), "row0");
    EXPECT_EQ(model.dataStr(1, "first").toString(), "row3");
    ASSERT_EQ(removed.count(), 1);
    EXPECT_EQ(removed[0][1].toInt(), 1);
    EXPECT_EQ(removed[0][2].toInt(), 2);
}

TEST_F(DualRoledModelTest, RemoveRowsOutsideTheListChangesNothing) {
    QSignalSpy removed(&model, &QAbstractItemModel::rowsAboutToBeRemoved);
    const struct {
        int row;
        int count;
    } cases[] = {{-1, 1}, {4, 1}, {3, 2}, {0, 0}, {0, -1}, {2, 2147483647}};
    for (const auto& c : cases) {
        EXPECT_FALSE(model.removeRows(c.row, c.count)) << c.row << "," << c.count;
    }
    EXPECT_EQ(model.rowCount(), 4);
    EXPECT_EQ(removed.count(), 0);
}

TEST(DualRoledModel, AppendAnnouncesOneRowAndDerivedItemsKeepTheirTexts) {
    DualRoledListModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    model.append(std::make_shared<AddressItem>());
    ASSERT_EQ(inserted.count(), 1);
    EXPECT_EQ(inserted[0][1].toInt(), 0);
    EXPECT_EQ(inserted[0][2].toInt(), 0);
    EXPECT_TRUE(model.setData(model.index(0, 0), QStringLiteral("typed"), 259));
    EXPECT_EQ(model.dataStr(0, "second").toString(), "10.0.0.5:53000");
}

TEST(StringValueModel, RolesOfARow) {
    StringValueListModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    model.append({QStringLiteral("Note On"), 0x90});
    model.append({QStringLiteral("Control Change"), 0xB0});
    EXPECT_EQ(model.rowCount(), 2);
    EXPECT_EQ(model.data(model.index(1, 0), 257).toInt(), 0xB0);
    EXPECT_EQ(model.data(model.index(1, 0), 258).toString(), "Control Change");
    EXPECT_EQ(model.data(model.index(1, 0), Qt::DisplayRole).toString(), "Control Change");
    EXPECT_FALSE(model.data(model.index(2, 0), 258).isValid());
    EXPECT_EQ(model.roleNames(), (QHash<int, QByteArray>{{257, "value"}, {258, "displayname"}}));
}

}  // namespace
