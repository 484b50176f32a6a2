// The edit tools' bar list: rows, beats, ticks and the lead-in beat, from
// sequences written here with the song starting at tick 1920.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "musical_ui/controllers/Sources/bar_list_model.h"

namespace zarn::qt {
namespace {

constexpr uint32_t kStart = 1920;

struct Entry {
    uint32_t tick;
    std::string bar;
    uint32_t beat;
};

TL::TimelineSequence<TL::BarsBeats> Sequence(const std::vector<Entry>& entries) {
    TL::TimelineSequence<TL::BarsBeats> sequence;
    for (const Entry& e : entries) sequence.push_back(TL::BarsBeats(e.tick, e.bar, e.beat));
    return sequence;
}

struct Row {
    QString bar;
    QList<uint> beats;
};

std::vector<Row> Rows(const BarListModel& model) {
    std::vector<Row> rows;
    for (int i = 0; i < model.rowCount(); ++i) {
        rows.push_back({model.data(model.index(i), BarListModel::BarRole).toString(),
                        model.getBeats(i).value<QList<uint>>()});
    }
    return rows;
}

struct TimeCase {
    std::string bar;
    int beat;
    uint32_t tick;
};

struct BarListCase {
    const char* name;
    std::vector<Entry> entries;
    std::vector<Row> rows;
    std::vector<TimeCase> times;
};

class BarListTable : public ::testing::TestWithParam<BarListCase> {};

TEST_P(BarListTable, RowsAndTicks) {
    const BarListCase& c = GetParam();
    const auto sequence = Sequence(c.entries);
    BarListModel model(nullptr, &sequence, kStart);
    const std::vector<Row> rows = Rows(model);
    ASSERT_EQ(rows.size(), c.rows.size());
    for (size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i].bar, c.rows[i].bar) << "row " << i;
        EXPECT_EQ(rows[i].beats, c.rows[i].beats) << "row " << i;
    }
    for (const TimeCase& t : c.times) {
        const QVariant tick = model.getTime(t.bar, t.beat);
        ASSERT_TRUE(tick.isValid()) << t.bar << " " << t.beat;
        EXPECT_EQ(tick.toUInt(), t.tick) << t.bar << " " << t.beat;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Sequences, BarListTable,
    ::testing::Values(
        // The lead-in beat heads the row of its bar when the song continues it.
        BarListCase{"LeadInContinuesItsBar",
                    {{1400, "1", 1}, {2100, "1", 2}, {2800, "1", 3}, {3500, "2", 1}},
                    {{"1", {1, 2, 3}}, {"2", {1}}},
                    {{"1", 1, 1400}, {"1", 3, 2800}, {"1", 4, 1400}, {"2", 1, 3500}}},
        // ...and gets a row of its own before another bar.
        BarListCase{"LeadInInItsOwnRow",
                    {{1400, "0", 4}, {2100, "1", 1}, {2800, "1", 2}},
                    {{"0", {4}}, {"1", {1, 2}}},
                    {{"0", 4, 1400}, {"1", 2, 2800}}},
        // An entry exactly at the start: no lead-in, nothing before it listed.
        BarListCase{"EntryAtStart",
                    {{1440, "0", 4}, {1920, "1", 1}, {2400, "1", 2}},
                    {{"1", {1, 2}}},
                    {{"1", 1, 1920}, {"1", 2, 2400}}},
        BarListCase{"Empty", {}, {}, {}}),
    [](const ::testing::TestParamInfo<BarListCase>& info) { return std::string(info.param.name); });

TEST(BarListModel, NamesOutsideTheListAreInvalidNotACrash) {
    const auto empty = Sequence({});
    const BarListModel none(nullptr, &empty, kStart);
    EXPECT_FALSE(none.getTime("1", 1).isValid());
    EXPECT_FALSE(none.getBeats(0).isValid());
    const BarListModel null(nullptr, nullptr, kStart);
    EXPECT_EQ(null.rowCount(), 0);

    const auto sequence = Sequence({{1920, "1", 1}});
    const BarListModel one(nullptr, &sequence, kStart);
    EXPECT_FALSE(one.getTime("7", 1).isValid());
    EXPECT_FALSE(one.getBeats(1).isValid());
    EXPECT_FALSE(one.getBeats(-1).isValid());
    EXPECT_FALSE(one.data(one.index(0), Qt::DisplayRole).isValid());
}

TEST(BarListModel, RolesOfARow) {
    const auto sequence = Sequence({{1920, "1", 1}, {2400, "1", 2}, {2880, "2", 1}});
    const BarListModel model(nullptr, &sequence, kStart);
    const QHash<int, QByteArray> roles = model.roleNames();
    EXPECT_EQ(roles.value(Qt::UserRole + 1), "bar");
    EXPECT_EQ(roles.value(Qt::UserRole + 2), "beats");
    EXPECT_EQ(roles.value(Qt::UserRole + 3), "times");
    EXPECT_EQ(model.data(model.index(0), BarListModel::BeatsRole).toUInt(), 1u);
    EXPECT_EQ(model.data(model.index(0), BarListModel::TimesRole).value<QList<uint>>(), (QList<uint>{1920, 2400}));
}

// A bar name that comes again (a repeated section) is another occurrence with
// a row of its own; a position finds its occurrence by its tick.
TEST(BarListModel, RepeatedBarNameGetsARowPerOccurrence) {
    const auto sequence =
        Sequence({{1920, "1", 1}, {2400, "1", 2}, {2880, "2", 1}, {3360, "1", 1}, {3840, "1", 2}, {4320, "3", 1}});
    const BarListModel model(nullptr, &sequence, kStart);
    const std::vector<Row> rows = Rows(model);
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[2].bar, "1");
    EXPECT_EQ(rows[2].beats, (QList<uint>{1, 2}));
    EXPECT_EQ(model.getTimeInRow(2, 2).toUInt(), 3840u);
    EXPECT_EQ(model.getTimeInRow(0, 2).toUInt(), 2400u);
    EXPECT_EQ(model.RowOf(TL::BarsBeats(3840, "1", 2)), 2);
    EXPECT_EQ(model.RowOf(TL::BarsBeats(2400, "1", 2)), 0);
    EXPECT_EQ(model.RowOf(TL::BarsBeats(9999, "9", 1)), -1);
}

// The grid may run on past the song's end: the list stops at the end, whose
// own entry stays so that a range can reach it.
TEST(BarListModel, EntriesAfterTheEndAreLeftOut) {
    const auto sequence =
        Sequence({{1920, "1", 1}, {2400, "1", 2}, {2880, "2", 1}, {3360, "2", 2}, {3840, "2", 3}, {4320, "3", 1}});
    const BarListModel model(nullptr, &sequence, kStart, 3360);
    const std::vector<Row> rows = Rows(model);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[1].bar, "2");
    EXPECT_EQ(rows[1].beats, (QList<uint>{1, 2}));
    EXPECT_EQ(model.getTime("2", 3).toUInt(), 2880u) << "a beat past the end is not offered";
    EXPECT_FALSE(model.getTime("3", 1).isValid());
}

}  // namespace
}  // namespace zarn::qt
