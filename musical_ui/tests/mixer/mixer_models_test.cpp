// The mixer's section and tracks models: what they give the views, what each
// write stores, requests and announces, and what they own.
#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QPointer>
#include <QSignalSpy>
#include <cmath>

#include "musical_ui/controllers/Sources/mixer_model.h"
#include "musical_ui/controllers/Sources/mixer_tracks_model.h"
#include "musical_ui/controllers/Sources/string_value_list_model.h"
#include "tests/support/mixer/mixer_models_builder.h"

namespace {

using zarn::qt::MixerModel;
using zarn::qt::MixerTracksModel;

// Every request of both models, in order, as text; gains separately.
class RequestLog : public QObject {
public:
    // Connects to the sections that exist now, so the model has to be filled before the log is
    // made. Tracks of a section appended later would go unrecorded.
    explicit RequestLog(MixerModel& model) {
        // arg() writes a bool as 1 or 0, so muting row 1 reads "mute section 1 1". The section
        // lines carry a row, the track lines an id.
        connect(&model, &MixerModel::muteSectionRequested, this,
                [this](int row, bool on) { lines << QStringLiteral("mute section %1 %2").arg(row).arg(on); });
        connect(&model, &MixerModel::soloSectionRequested, this,
                [this](int row, bool on) { lines << QStringLiteral("solo section %1 %2").arg(row).arg(on); });
        for (int row = 0; row < model.rowCount(); ++row) Listen(*model.sectionAt(row)->tracks);
    }

    // One list for both models, so a test that compares it whole also catches a request that came
    // from the wrong model or came twice.
    QStringList lines;
    // Gains stay numbers so that they can be compared within a tolerance. Entry n belongs to the
    // n-th volume line.
    std::vector<double> gains;

private:
    // Adds one section's tracks to the shared log. The lines do not name the section, so tests
    // tell tracks apart by their ids.
    void Listen(MixerTracksModel& tracks) {
        connect(&tracks, &MixerTracksModel::muteTrackRequested, this,
                [this](int id, bool on) { lines << QStringLiteral("mute %1 %2").arg(id).arg(on); });
        connect(&tracks, &MixerTracksModel::soloTrackRequested, this,
                [this](int id, bool on) { lines << QStringLiteral("solo %1 %2").arg(id).arg(on); });
        connect(&tracks, &MixerTracksModel::panTrackRequested, this,
                [this](int id, double pan) { lines << QStringLiteral("pan %1 %2").arg(id).arg(pan); });
        connect(&tracks, &MixerTracksModel::instrumentTrackRequested, this,
                [this](int id, int value) { lines << QStringLiteral("instrument %1 %2").arg(id).arg(value); });
        connect(&tracks, &MixerTracksModel::volumeTrackRequested, this, [this](int id, double gain) {
            lines << QStringLiteral("volume %1").arg(id);
            gains.push_back(gain);
        });
    }
};

// Two sections; the first has three tracks, the one in row 2 with id 17.
std::vector<zarn::test::MixerSectionSpec> TwoSections() {
    // No track's id equals its row, so a request that carried the row by mistake would show: Cello
    // is row 2 but id 17. Horn gives just a name and an id and leaves the rest to the defaults of
    // the spec.
    return {{QStringLiteral("Strings"),
             QStringLiteral("tip"),
             false,
             false,
             {{QStringLiteral("Violin"), 5, false, false, 1.0f, 0.0f, 40},
              {QStringLiteral("Viola"), 9, false, false, 1.0f, 0.0f, 41},
              {QStringLiteral("Cello"), 17, false, false, 0.5f, 0.25f, 42}}},
            {QStringLiteral("Brass"), QStringLiteral(""), false, false, {{QStringLiteral("Horn"), 30}}}};
}

// The order of the members matters. The model is built first because the others refer into it, and
// they are destroyed before it, in reverse order. Every test gets a fresh model and an empty log.
class MixerModels : public testing::Test {
protected:
    std::unique_ptr<MixerModel> model = zarn::test::BuildMixerModel(TwoSections());
    MixerTracksModel& strings = *model->sectionAt(0)->tracks;
    // The testers watch both models through the whole test and check that their signals, indexes
    // and row counts agree. In Fatal mode a broken rule ends the program instead of failing one
    // expectation.
    QAbstractItemModelTester sectionsTester{model.get(), QAbstractItemModelTester::FailureReportingMode::Fatal};
    QAbstractItemModelTester tracksTester{&strings, QAbstractItemModelTester::FailureReportingMode::Fatal};
    RequestLog log{*model};
};

// The roles start at Qt::UserRole + 1, which is 257, and the tests below use the bare numbers. The
// same number means different things in the two models: 257 is the name of a section but the mute
// state of a track. Comparing the whole hash also catches a role that was added or renumbered.
TEST_F(MixerModels, RoleNamesAreExactlyTheViewsNames) {
    EXPECT_EQ(model->roleNames(), (QHash<int, QByteArray>{
                                      {257, "name"}, {258, "isMuted"}, {259, "isSolo"}, {260, "tracksModel"}, {261, "tooltip"}}));
    EXPECT_EQ(strings.roleNames(), (QHash<int, QByteArray>{{257, "isMuted"},
                                                            {258, "isSolo"},
                                                            {259, "volumeScaledDb"},
                                                            {260, "pan"},
                                                            {261, "enableMute"},
                                                            {262, "enableSolo"},
                                                            {263, "instrument"},
                                                            {264, "name"},
                                                            {265, "instrumentModel"}}));
}

// Reads through data() as a view does. Cello is used because its volume, pan and instrument (0.5,
// 0.25 and 42) differ from those of the other tracks in its section.
TEST_F(MixerModels, DataGivesEachRowsValuesAndNothingElsewhere) {
    EXPECT_EQ(model->rowCount(), 2);
    EXPECT_EQ(model->data(model->index(0), 257).toString(), "Strings");
    EXPECT_EQ(model->data(model->index(0), 261).toString(), "tip");
    // The views take the tracks model as an object.
    EXPECT_EQ(model->data(model->index(0), 260).value<QObject*>(), &strings);
    EXPECT_EQ(strings.rowCount(), 3);
    const QModelIndex cello = strings.index(2);
    EXPECT_EQ(strings.data(cello, 264).toString(), "Cello");
    // The type is pinned as float, not double. The write tests below compare whole QVariants and
    // pass floats for volume and pan.
    EXPECT_EQ(strings.data(cello, 259).metaType(), QMetaType::fromType<float>());
    EXPECT_FLOAT_EQ(strings.data(cello, 259).toFloat(), 0.5f);
    EXPECT_FLOAT_EQ(strings.data(cello, 260).toFloat(), 0.25f);
    EXPECT_EQ(strings.data(cello, 263).toInt(), 42);
    auto* instruments = qobject_cast<StringValueListModel*>(strings.data(cello, 265).value<QObject*>());
    ASSERT_NE(instruments, nullptr);
    EXPECT_EQ(instruments->rowCount(), int(zarn::test::MixerInstruments().size()));

    // No index at all, the row just past the last of three, and a second column in a model that
    // has one: none of them may give a value.
    for (const QModelIndex& nowhere : {QModelIndex(), strings.index(3), strings.index(0, 1)}) {
        EXPECT_FALSE(strings.data(nowhere, 257).isValid());
    }
    // The track roles end at 265, so 266 is the first unknown one. DisplayRole is a standard role
    // that this model does not serve either.
    EXPECT_FALSE(strings.data(cello, 266).isValid());
    EXPECT_FALSE(strings.data(cello, Qt::DisplayRole).isValid());
    // The same edges for the sections: row 2 of two rows, and role 262 just past the last role,
    // 261.
    EXPECT_FALSE(model->data(model->index(2, 0), 257).isValid());
    EXPECT_FALSE(model->data(model->index(0), 262).isValid());
}

// One accepted write to a track: what is written, the line the log must then hold, and how the
// change is announced.
struct TrackWrite {
    const char* name;
    int role;
    QVariant value;
    QString request;      // empty: the write asks for nothing
    // NaN marks "no gain to check". Zero could not serve for that, because 0.0 is itself an
    // expected gain in the silence case.
    double gain = NAN;    // expected gain of a volume request
    // True when a notice with an empty role list, which in Qt means that any role may have
    // changed, must come before the notice that names the role.
    bool wholeRowFirst = false;
};

// Without this, gtest would print the raw bytes of the struct when a case fails.
void PrintTo(const TrackWrite& write, std::ostream* out) { *out << write.name; }

class TrackWrites : public MixerModels, public testing::WithParamInterface<TrackWrite> {};

// Cello, row 2, carries the id 17 in every request.
TEST_P(TrackWrites, StoreRequestWithTheTrackIdAndAnnounceTheRow) {
    const TrackWrite& write = GetParam();
    // The spy is made just before the write, so the notices it holds come from that write alone.
    QSignalSpy changed(&strings, &QAbstractItemModel::dataChanged);
    const QModelIndex cello = strings.index(2);

    ASSERT_TRUE(strings.setData(cello, write.value, write.role));

    // Whatever was written has to read back equal, also for roles that ask for nothing.
    EXPECT_EQ(strings.data(cello, write.role), write.value);
    // The whole log is compared, so a write must not cause a second request of another kind. A
    // volume write leaves "volume 17" here and its number in gains.
    EXPECT_EQ(log.lines, write.request.isEmpty() ? QStringList() : QStringList{write.request});
    if (!std::isnan(write.gain)) {
        ASSERT_EQ(log.gains.size(), 1u);
        EXPECT_NEAR(log.gains[0], write.gain, 1e-6);
    }
    // The role lists are gathered in order, because the order of the notices is part of what is
    // tested. Both corners must be the written index, so no other row is announced.
    QList<QList<int>> notices;
    for (const QList<QVariant>& notice : changed) {
        EXPECT_EQ(notice[0].toModelIndex(), cello);
        EXPECT_EQ(notice[1].toModelIndex(), cello);
        notices << notice[2].value<QList<int>>();
    }
    // A mute write expects two notices, {} and then {257}. A solo write expects the single notice
    // {258}.
    const QList<QList<int>> expected = write.wholeRowFirst ? QList<QList<int>>{{}, {write.role}} : QList<QList<int>>{{write.role}};
    EXPECT_EQ(notices, expected);
}

INSTANTIATE_TEST_SUITE_P(
    Roles, TrackWrites,
    testing::Values(TrackWrite{"mute", 257, true, "mute 17 1", NAN, true},
                    TrackWrite{"unmute", 257, false, "mute 17 0", NAN, true},
                    TrackWrite{"solo", 258, true, "solo 17 1"},
                    TrackWrite{"volume_top_is_gain_1", 259, 1.0f, "volume 17", 1.0},
                    TrackWrite{"volume_minimum_is_minus_80_dB", 259, 0.04076220398f, "volume 17", 0.0001},
                    TrackWrite{"volume_zero_mark_is_minus_6_dB", 259, 0.7866278611f, "volume 17", 0.501187},
                    // No position of a slider, but no NaN gain either: silence.
                    TrackWrite{"volume_zero_is_silence", 259, 0.0f, "volume 17", 0.0},
                    TrackWrite{"pan", 260, -0.75f, "pan 17 -0.75"},
                    TrackWrite{"enable_mute_asks_nothing", 261, false, ""},
                    TrackWrite{"enable_solo_asks_nothing", 262, false, ""},
                    TrackWrite{"instrument", 263, 56, "instrument 17 56"},
                    TrackWrite{"name_asks_nothing", 264, QStringLiteral("Bass"), ""}),
    [](const testing::TestParamInfo<TrackWrite>& info) { return std::string(info.param.name); });

// One accepted write to a section. It needs no gain and no flag for a whole-row notice, since a
// section has no volume and announces just the written role.
struct SectionWrite {
    const char* name;
    int role;
    QVariant value;
    QString request;
};

void PrintTo(const SectionWrite& write, std::ostream* out) { *out << write.name; }

// Each case runs on its own fresh model, so a mute from one case cannot be seen by the next.
class SectionWrites : public MixerModels, public testing::WithParamInterface<SectionWrite> {};

// Section requests carry the row, not an id of a track.
TEST_P(SectionWrites, StoreRequestWithTheRowAndAnnounceTheRole) {
    const SectionWrite& write = GetParam();
    QSignalSpy changed(model.get(), &QAbstractItemModel::dataChanged);
    // Brass is row 1, so a request that always carried row 0 would fail.
    const QModelIndex brass = model->index(1);

    ASSERT_TRUE(model->setData(brass, write.value, write.role));

    EXPECT_EQ(model->data(brass, write.role), write.value);
    EXPECT_EQ(log.lines, write.request.isEmpty() ? QStringList() : QStringList{write.request});
    // Exactly one notice, also for mute, where a track sends two.
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed[0][0].toModelIndex(), brass);
    EXPECT_EQ(changed[0][2].value<QList<int>>(), QList<int>{write.role});
    // No track changes with its section.
    EXPECT_FALSE(model->sectionAt(1)->tracks->data(model->sectionAt(1)->tracks->index(0), 257).toBool());
}

INSTANTIATE_TEST_SUITE_P(Roles, SectionWrites,
                         testing::Values(SectionWrite{"mute", 258, true, "mute section 1 1"},
                                         SectionWrite{"solo", 259, true, "solo section 1 1"},
                                         SectionWrite{"name_asks_nothing", 257, QStringLiteral("Winds"), ""}),
                         [](const testing::TestParamInfo<SectionWrite>& info) { return std::string(info.param.name); });

// One write that must be refused, either because the role is not writable or because the row does
// not exist.
struct RefusedWrite {
    const char* name;
    bool sections;  // else the tracks of the first section
    int row;
    int role;
};

void PrintTo(const RefusedWrite& write, std::ostream* out) { *out << write.name; }

class RefusedWrites : public MixerModels, public testing::WithParamInterface<RefusedWrite> {};

// A refusal has to show in four places: the return value, the stored value, the request log and
// the notices.
TEST_P(RefusedWrites, ReturnFalseStoreNothingAndStayQuiet) {
    const RefusedWrite& write = GetParam();
    // The cast gives both branches the common base type, so one test body can write to either
    // model.
    QAbstractItemModel& target = write.sections ? static_cast<QAbstractItemModel&>(*model) : strings;
    QSignalSpy changed(&target, &QAbstractItemModel::dataChanged);
    const QModelIndex index = target.index(write.row, 0);
    // For a row that does not exist both reads give an invalid QVariant and compare equal. The
    // comparison has weight for the rows that do exist, such as row 0 with its tooltip.
    const QVariant before = target.data(index, write.role);

    EXPECT_FALSE(target.setData(index, QVariant(true), write.role));

    EXPECT_EQ(target.data(index, write.role), before);
    EXPECT_TRUE(log.lines.isEmpty()) << log.lines.join(", ").toStdString();
    EXPECT_EQ(changed.count(), 0);
}

// The cases cover roles that can be read but not written (260 and 261 of a section, 265 of a
// track), roles that are not served, and rows at the edges: -1, and 2 or 3 where the row count is
// just that number.
INSTANTIATE_TEST_SUITE_P(Cases, RefusedWrites,
                         testing::Values(RefusedWrite{"section_tracks_model", true, 0, 260},
                                         RefusedWrite{"section_tooltip", true, 0, 261},
                                         RefusedWrite{"section_unknown_role", true, 0, 262},
                                         RefusedWrite{"section_row_count", true, 2, 258},
                                         RefusedWrite{"section_negative_row", true, -1, 258},
                                         RefusedWrite{"track_instrument_model", false, 0, 265},
                                         RefusedWrite{"track_display_role", false, 0, Qt::DisplayRole},
                                         RefusedWrite{"track_row_count", false, 3, 257}),
                         [](const testing::TestParamInfo<RefusedWrite>& info) { return std::string(info.param.name); });

// Neither model drops a write because the value is unchanged. A shortcut that returned early on
// equal values would lose the second line of each pair.
TEST_F(MixerModels, TheSameValueTwiceIsStoredAndRequestedTwice) {
    ASSERT_TRUE(strings.setData(strings.index(0), true, 258));
    ASSERT_TRUE(strings.setData(strings.index(0), true, 258));
    ASSERT_TRUE(strings.setData(strings.index(0), 0.5f, 259));
    ASSERT_TRUE(strings.setData(strings.index(0), 0.5f, 259));
    ASSERT_TRUE(model->setData(model->index(0), true, 258));
    ASSERT_TRUE(model->setData(model->index(0), true, 258));
    EXPECT_EQ(log.lines, (QStringList{"solo 5 1", "solo 5 1", "volume 5", "volume 5", "mute section 0 1",
                                      "mute section 0 1"}));
    ASSERT_EQ(log.gains.size(), 2u);
    // The same position runs through the same calculation, so the gains must be exactly equal and
    // need no tolerance.
    EXPECT_EQ(log.gains[0], log.gains[1]);
}

// A QPointer turns null when its object is destroyed, so the four pointers show how far the
// deletion reaches: section, tracks model, track and instrument list.
TEST(MixerModelOwnership, TheModelDeletesSectionsTracksAndTheirInstrumentLists) {
    auto model = zarn::test::BuildMixerModel(TwoSections());
    QPointer<QObject> section = model->sectionAt(1);
    QPointer<QObject> tracks = model->sectionAt(1)->tracks;
    QPointer<QObject> track = model->sectionAt(1)->tracks->trackAt(0);
    QPointer<QObject> instruments = model->sectionAt(1)->tracks->trackAt(0)->instrumentModel;
    // All four must be set beforehand, or a pointer that was null from the start would pass for a
    // deleted object.
    ASSERT_TRUE(section && tracks && track && instruments);
    model.reset();
    EXPECT_FALSE(section);
    EXPECT_FALSE(tracks);
    EXPECT_FALSE(track);
    EXPECT_FALSE(instruments);
}

// Tracks may share one instrument list that something else owns.
TEST(MixerModelOwnership, AnInstrumentListWithAnOwnerOutlivesTheTracks) {
    // The owner is declared outside the inner block and so outlives the tracks model, which is
    // destroyed at the end of that block.
    QObject owner;
    QPointer<StringValueListModel> shared = new StringValueListModel(&owner);
    {
        MixerTracksModel tracks;
        for (int id = 1; id <= 2; ++id) {
            auto track = std::make_unique<zarn::qt::MixerTrackItem>();
            track->trackId = id;
            // Two tracks hold the same list. If each deleted its list without regard to the
            // parent, the same object would be deleted twice.
            track->instrumentModel = shared;
            tracks.appendTrack(std::move(track));
        }
    }
    ASSERT_TRUE(shared);
    // The parent is still the first owner, so appending a track must not have moved the list under
    // the track or the model.
    EXPECT_EQ(shared->parent(), &owner);
}

// Views learn of new rows through rowsInserted, so both append functions have to emit it, also for
// a section that is not yet in a model.
TEST(MixerModelOwnership, RowsAreAnnouncedAsTheyAreAdded) {
    MixerModel model;
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    auto section = std::make_unique<zarn::qt::MixerSectionItem>();
    // The spy needs the tracks model while the section is still at hand, because appendSection
    // takes the section over by move.
    QSignalSpy tracksInserted(section->tracks, &QAbstractItemModel::rowsInserted);
    section->tracks->appendTrack(std::make_unique<zarn::qt::MixerTrackItem>());
    model.appendSection(std::move(section));
    model.appendSection(std::make_unique<zarn::qt::MixerSectionItem>());
    ASSERT_EQ(inserted.count(), 2);
    // The arguments of rowsInserted are parent, first and last. The second section must be
    // announced as row 1, after the one that is already there.
    EXPECT_EQ(inserted[1][1].toInt(), 1);
    EXPECT_EQ(tracksInserted.count(), 1);
    // Appending null returns null and adds no row, so the count stays 2.
    EXPECT_EQ(model.appendSection(nullptr), nullptr);
    EXPECT_EQ(model.rowCount(), 2);
}

// A type can be found by name at run time only once that name is registered. Both the full and the
// short spelling are looked up, since they are separate names to the meta-type system.
TEST(MixerModelTypes, BothModelPointersAreRegisteredMetaTypes) {
    MixerModel model;
    for (const char* name : {"zarn::qt::MixerModel*", "zarn::qt::MixerTracksModel*", "MixerModel*", "MixerTracksModel*"}) {
        EXPECT_TRUE(QMetaType::fromName(name).isValid()) << name;
    }
}

}  // namespace
