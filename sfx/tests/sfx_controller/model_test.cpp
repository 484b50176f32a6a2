// The active-audio list model as the views and the controller see it.
#include "sfx/Sources/cross_platform/active_audio_list_model.h"

#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QSignalSpy>

#include <cmath>
#include <limits>

#include "sfx/tests/sfx_controller/controller_test_kit.h"
#include "sfx/tests/sfx_player/sfx_test_kit.h"

namespace {

using zarn::audio::test::LogCapture;
using zarn::sfx::ActiveAudioListModel;
using Roles = ActiveAudioListModel::Roles;

// Gives each test a fresh, empty model. Most tests use a single track with id 7 and read it back
// through At().
class ModelTest : public ::testing::Test {
protected:
    void SetUp() override { zarn::audio::test::EnsureApplication(); }

    // Every change below is checked by Qt's model tester; a broken rule aborts.
    ActiveAudioListModel model_;
    // Must stay declared after model_: it is built on the finished model and destroyed before it.
    QAbstractItemModelTester tester_{&model_, QAbstractItemModelTester::FailureReportingMode::Fatal};

    // The numbers 0.75, 2.5 and 0.25 are exact in binary, so they can be compared for equality
    // even after a trip through float.
    bool AddSeven(bool isPlaying = true, bool isPinned = false, const QString& name = "Door") {
        return model_.addOrPlayTrack(7, name, "/fx/door.sfx", 0.75, 2.5, 0.25, isPlaying, isPinned);
    }
    QVariant At(int row, int role) const { return model_.data(model_.index(row), role); }
};

TEST_F(ModelTest, AddingAnIdGivesOneRowWithEveryValueUnderItsRole) {
    ASSERT_TRUE(AddSeven(true, true));
    ASSERT_EQ(model_.rowCount(), 1);
    const struct {
        Roles role;
        const char* name;
        QVariant value;
    } cases[] = {
        {ActiveAudioListModel::IdRole, "id", QVariant::fromValue<qulonglong>(7)},
        {ActiveAudioListModel::NameRole, "name", "Door"},
        {ActiveAudioListModel::PathRole, "path", "/fx/door.sfx"},
        {ActiveAudioListModel::VolumeRole, "volume", 0.75},
        {ActiveAudioListModel::DurationRole, "duration", 2.5},
        {ActiveAudioListModel::ProgressRole, "progress", 0.25},
        {ActiveAudioListModel::IsPlayingRole, "isPlaying", true},
        {ActiveAudioListModel::IsPinnedRole, "isPinned", true},
    };
    const QHash<int, QByteArray> names = model_.roleNames();
    // Exactly eight names means that Qt's default role names, such as "display", are not offered.
    EXPECT_EQ(names.size(), 8);
    for (const auto& c : cases) {
        EXPECT_EQ(At(0, c.role), c.value) << c.name;
        EXPECT_EQ(names.value(c.role), QByteArray(c.name)) << c.role;
    }
    // Qt::UserRole is 256, so the eight roles run from 256 + 1 to 256 + 8. Inserting or reordering
    // a role would shift these values.
    EXPECT_EQ(int{ActiveAudioListModel::IdRole}, 257);
    EXPECT_EQ(int{ActiveAudioListModel::IsPinnedRole}, 264);
    EXPECT_TRUE(model_.contains(7));
    EXPECT_TRUE(model_.isPlaying(7));
    EXPECT_DOUBLE_EQ(model_.progress(7), 0.25);
}

TEST_F(ModelTest, AddingAKnownIdAgainChangesOnlyIsPlaying) {
    ASSERT_TRUE(AddSeven(true));
    QSignalSpy changed(&model_, &QAbstractItemModel::dataChanged);
    // Every argument differs from the stored row, so whatever is wrongly copied shows up below.
    // The call still returns true, although it adds no row.
    EXPECT_TRUE(model_.addOrPlayTrack(7, "Other", "/other.sfx", 0.1, 9.0, 0.9, false, true));
    EXPECT_EQ(model_.rowCount(), 1);
    EXPECT_EQ(At(0, ActiveAudioListModel::NameRole), "Door");
    EXPECT_EQ(At(0, ActiveAudioListModel::PathRole), "/fx/door.sfx");
    EXPECT_EQ(At(0, ActiveAudioListModel::ProgressRole), 0.25);
    EXPECT_EQ(At(0, ActiveAudioListModel::IsPinnedRole), false);
    EXPECT_EQ(At(0, ActiveAudioListModel::IsPlayingRole), false);
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed[0][2].value<QList<int>>(), QList<int>{ActiveAudioListModel::IsPlayingRole});
}

TEST_F(ModelTest, PinnedOrHeldRowsAreNotRemoved) {
    // A pinned row stays until unpinned.
    ASSERT_TRUE(AddSeven(true, true));
    EXPECT_FALSE(model_.removeTrack(7));
    EXPECT_TRUE(model_.contains(7));
    // This overload finds the row by track id, unlike the one that takes a model index.
    model_.setData(7, false, ActiveAudioListModel::IsPinnedRole);
    EXPECT_TRUE(model_.removeTrack(7));
    EXPECT_FALSE(model_.contains(7));

    // A hold stays until resumed, and is not stacked.
    ASSERT_TRUE(AddSeven());
    EXPECT_TRUE(model_.suspendRemoval(7));
    // The second call returns false and adds nothing: a hold is a flag, not a counter, so the
    // single resume below lifts it.
    EXPECT_FALSE(model_.suspendRemoval(7));
    EXPECT_FALSE(model_.removeTrack(7));
    // Removal by index has to respect the hold just as removal by id does.
    EXPECT_FALSE(model_.removeTrack(model_.index(0)));
    EXPECT_TRUE(model_.resumeRemoval(7));
    EXPECT_FALSE(model_.resumeRemoval(7));
    EXPECT_TRUE(model_.removeTrack(7));
    EXPECT_EQ(model_.rowCount(), 0);
    EXPECT_FALSE(model_.removeTrack(7)) << "no row";
}

TEST_F(ModelTest, HoldsBelongToIdsNotRows) {
    EXPECT_TRUE(model_.suspendRemoval(7));  // before the row exists
    ASSERT_TRUE(AddSeven());
    EXPECT_FALSE(model_.removeTrack(7));
    ASSERT_TRUE(model_.resumeRemoval(7));
    ASSERT_TRUE(model_.suspendRemoval(7));
    // The hold stays with id 7 when the row is renumbered, so row 8 can be removed. A new row with
    // id 7 is then blocked at once, without another suspendRemoval call.
    model_.setData(7, 8ULL, ActiveAudioListModel::IdRole);  // the row now answers to 8
    EXPECT_TRUE(model_.removeTrack(8));
    ASSERT_TRUE(AddSeven());
    EXPECT_FALSE(model_.removeTrack(7)) << "the hold outlived the row it was set for";
}

TEST_F(ModelTest, RemovingARangeWithOnePinnedRowRemovesNothing) {
    ASSERT_TRUE(model_.addOrPlayTrack(1, "A", "a", 1, 1, 0, true, true));
    ASSERT_TRUE(model_.addOrPlayTrack(2, "B", "b", 1, 1, 0, true, false));
    // Row 0 is pinned and row 1 is not. The range is refused as a whole, so row 1 stays too,
    // although it can be removed alone just below.
    EXPECT_FALSE(model_.removeRows(0, 2));
    EXPECT_EQ(model_.rowCount(), 2);
    EXPECT_TRUE(model_.removeRows(1, 1));
    EXPECT_TRUE(model_.removeRows(0, 0)) << "an empty range";
    // One row is left by now. The cases start before the list, run past its end, start behind its
    // last row, and name a parent, which a flat list does not have.
    const struct {
        int row, count;
        bool parentValid;
    } refused[] = {{-1, 1, false}, {0, 2, false}, {1, 1, false}, {0, 1, true}};
    for (const auto& c : refused) {
        const QModelIndex parent = c.parentValid ? model_.index(0) : QModelIndex();
        EXPECT_FALSE(model_.removeRows(c.row, c.count, parent)) << c.row << "," << c.count;
    }
    EXPECT_EQ(model_.rowCount(), 1);
}

TEST_F(ModelTest, PinningARowAnnouncesItOnce) {
    ASSERT_TRUE(AddSeven());
    QSignalSpy pinned(&model_, &ActiveAudioListModel::isPinnedChanged);
    QSignalSpy changed(&model_, &QAbstractItemModel::dataChanged);
    // Starts capturing just before the write, so the check for an empty log covers the pin alone.
    const LogCapture log;
    EXPECT_TRUE(model_.setData(model_.index(0), true, ActiveAudioListModel::IsPinnedRole));
    // A pin is the operator's action: nothing for the log.
    EXPECT_TRUE(log.Lines().empty());
    ASSERT_EQ(pinned.count(), 1);
    // The signal names the track by its id, 7, and not by its row, 0.
    EXPECT_EQ(pinned[0][0].toULongLong(), 7u);
    EXPECT_EQ(pinned[0][1].toBool(), true);
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed[0][2].value<QList<int>>(), QList<int>{ActiveAudioListModel::IsPinnedRole});

    // Writing the value already stored returns false and repeats neither signal.
    EXPECT_FALSE(model_.setData(model_.index(0), true, ActiveAudioListModel::IsPinnedRole));
    EXPECT_EQ(pinned.count(), 1);
    EXPECT_EQ(changed.count(), 1);
}

TEST_F(ModelTest, WritesChangeOneRoleAndOnlyWhenTheValueDiffers) {
    ASSERT_TRUE(AddSeven());
    QSignalSpy changed(&model_, &QAbstractItemModel::dataChanged);
    // The ULL suffix makes the variant hold an unsigned 64-bit number, matching the type in which
    // ids are read back.
    EXPECT_TRUE(model_.setData(model_.index(0), 9ULL, ActiveAudioListModel::IdRole));
    EXPECT_EQ(At(0, ActiveAudioListModel::IdRole).toULongLong(), 9u);
    EXPECT_EQ(At(0, ActiveAudioListModel::NameRole), "Door");
    EXPECT_FALSE(model_.setData(model_.index(0), "Door", ActiveAudioListModel::NameRole));
    EXPECT_FALSE(model_.setData(model_.index(0), "x", Qt::DisplayRole)) << "no such property";
    // Of the three writes only the new id counts. The equal name and the unknown role are both
    // refused without a signal.
    EXPECT_EQ(changed.count(), 1);

    // A NaN is never equal to itself, so writing one always counts.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // The comparison with the stored value therefore reports a difference both times, and both
    // writes return true.
    EXPECT_TRUE(model_.setData(model_.index(0), nan, ActiveAudioListModel::ProgressRole));
    EXPECT_TRUE(model_.setData(model_.index(0), nan, ActiveAudioListModel::ProgressRole));
    EXPECT_TRUE(std::isnan(model_.progress(9)));
}

TEST_F(ModelTest, OtherRolesShowTheTrackAsText) {
    // An inserted row starts with id 0, empty texts, zero numbers and both flags off.
    ASSERT_TRUE(model_.insertRows(0, 1));
    // The text is compared character by character, so key order, spacing and flags written as 0 or
    // 1 are all fixed here.
    EXPECT_EQ(At(0, Qt::DisplayRole).toString(),
              R"({"id": 0, "name": "", "path": "", "volume": 0, "duration": 0, "progress": 0, )"
              R"("isPlaying": 0, "isPinned": 0})");
    // The track is appended behind the blank row, which is why it is read from row 1.
    ASSERT_TRUE(model_.addOrPlayTrack(12, "Bell", "/fx/bell.sfx", 0.5, 1.25, 0.1, true, true));
    EXPECT_EQ(At(1, Qt::ToolTipRole).toString(),
              R"({"id": 12, "name": "Bell", "path": "/fx/bell.sfx", "volume": 0.5, "duration": 1.25, )"
              R"("progress": 0.1, "isPlaying": 1, "isPinned": 1})");
}

TEST_F(ModelTest, RowsAndIdsThatDoNotExistGiveNothing) {
    ASSERT_TRUE(AddSeven());
    ASSERT_TRUE(model_.addOrPlayTrack(8, "B", "b", 1, 1, 0, true, false));
    // With two rows, index(5) is an invalid index, and reading through it must give an invalid
    // variant.
    EXPECT_FALSE(model_.data(model_.index(5), ActiveAudioListModel::IdRole).isValid());
    EXPECT_EQ(model_.flags(model_.index(5)), Qt::NoItemFlags);
    EXPECT_TRUE(model_.flags(model_.index(1)).testFlag(Qt::ItemIsEditable));
    // Qt expects a flat list to report no rows under a valid parent; otherwise views would take
    // the items for a tree.
    EXPECT_EQ(model_.rowCount(model_.index(0)), 0);

    QSignalSpy changed(&model_, &QAbstractItemModel::dataChanged);
    // An unknown id reads as 0.0, the same as a track at its beginning, so only contains() tells
    // the two apart.
    EXPECT_DOUBLE_EQ(model_.progress(99), 0.0);
    EXPECT_FALSE(model_.isPlaying(99));
    EXPECT_FALSE(model_.contains(99));
    // A write to an unknown id is dropped silently: it adds no row and sends no signal.
    model_.setData(99, 0.5, ActiveAudioListModel::ProgressRole);
    EXPECT_EQ(changed.count(), 0);
}

TEST_F(ModelTest, InsertRowsOnlyWithinTheList) {
    ASSERT_TRUE(AddSeven());
    EXPECT_FALSE(model_.insertRows(-1, 1));
    // With one row in the list, position 2 already lies beyond the end.
    EXPECT_FALSE(model_.insertRows(2, 1));
    EXPECT_FALSE(model_.insertRows(0, 1, model_.index(0)));
    ASSERT_TRUE(model_.insertRows(0, 2));
    EXPECT_EQ(model_.rowCount(), 3);
    // Two rows inserted before row 0 push the track with id 7 from row 0 to row 2.
    EXPECT_EQ(At(2, ActiveAudioListModel::IdRole).toULongLong(), 7u) << "new rows go before the given row";
}

TEST_F(ModelTest, HeaderIsOneTextForEverySection) {
    EXPECT_EQ(model_.headerData(0, Qt::Horizontal), "Active Audio Tracks");
    EXPECT_EQ(model_.headerData(3, Qt::Vertical, Qt::ToolTipRole), "Active Audio Tracks");
    QSignalSpy header(&model_, &QAbstractItemModel::headerDataChanged);
    // Setting the text already shown returns false and sends no signal, which is why the count
    // below is 1.
    EXPECT_FALSE(model_.setHeaderData(0, Qt::Horizontal, "Active Audio Tracks"));
    EXPECT_TRUE(model_.setHeaderData(0, Qt::Horizontal, "Now Playing"));
    // Set for horizontal section 0 but read back from vertical section 4: the orientation and
    // section passed in do not limit where the text applies.
    EXPECT_EQ(model_.headerData(4, Qt::Vertical), "Now Playing");
    ASSERT_EQ(header.count(), 1);
    // The signal still names only the orientation and section the caller passed, here section 0 as
    // both first and last.
    EXPECT_EQ(header[0][0].value<Qt::Orientation>(), Qt::Horizontal);
    EXPECT_EQ(header[0][1].toInt(), 0);
    EXPECT_EQ(header[0][2].toInt(), 0);
}

}  // namespace
