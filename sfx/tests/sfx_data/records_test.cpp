// Sound-effect records: defaults, text form, intervals, ordering, the
// assignment rules callers rely on, and the Qt meta-type.
#include <cmath>
#include <limits>
#include <sstream>
#include <string>
#include <utility>

#include <gtest/gtest.h>

#include <QMetaType>
#include <QVariant>

#include "sfx/Sources/cross_platform/custom_audio_exception.h"
#include "sfx/Sources/cross_platform/custom_audio_parameters.h"
#include "sfx/Sources/cross_platform/sfx_dto.h"

namespace {

using zarn::audio::SongInterval;
using zarn::audio::sfx::SfxDto;

// Goes through the type's stream operator, so the tests check the same text that any other stream
// output of the value shows.
template <typename T>
std::string Text(const T& value) {
    std::ostringstream out;
    out << value;
    return out.str();
}

// An interval that claims to be a sequence interval.
class SequenceInterval : public IntervalInterface {
public:
    // Ignores the new value, so that type() below keeps answering SEQUENCE whatever a caller sets.
    void type(IntervalType) override {}
    IntervalType type() const override { return SEQUENCE; }
};

TEST(SfxDtoRecord, FreshBuilderPrintsItsDefaults) {
    // With no intervals, nothing stands between the colon and the comma. The event id is not part
    // of the text at all, so two records that differ only in it print alike.
    EXPECT_EQ(Text(SfxDto::builder().build()),
              "SfxDto{'name': '', 'outputPath': '', 'effectId': '', 'effectPath': '', 'activeIntervals': , "
              "'type': SFX::PRIMARY, 'effectIdIndex': 0, 'repeats': 0, 'fadeIn': 0, 'fadeOut': 0, 'volume': 1, "
              "'reverb': 0, 'pan': 0.5}");
}

TEST(SfxDtoRecord, IntervalTextStandsBesideTheTypeSeparator) {
    const SfxDto dto = SfxDto::builder().effectPath("p").addActiveInterval(SongInterval("7", 10, 20)).build();
    // An interval's text ends with its own ", " and the separator before 'type' follows
    // regardless, hence the doubled "}, , ". Anything that parses or compares this text depends on
    // it.
    EXPECT_NE(Text(dto).find("'effectPath': 'p', 'activeIntervals': { 'index': '7', 'start': 10, 'end': 20 }, , "
                             "'type': SFX::PRIMARY"),
              std::string::npos)
        << Text(dto);
}

TEST(SfxDtoRecord, TypeTextForEveryValue) {
    // 7 matches none of the three known values and must give the error text instead of an empty
    // one.
    const struct {
        int value;
        const char* text;
    } cases[] = {{0, "SFX::AMBIENT"}, {1, "SFX::PRIMARY"}, {2, "SFX::USER_PROVIDED"}, {7, "Error: Unknown SFX type"}};
    for (const auto& c : cases) {
        EXPECT_EQ(Text(static_cast<zarn::audio::SfxType>(c.value)), c.text) << c.value;
    }
}

TEST(SfxDtoRecord, AmbientEffectsAlwaysRepeatWithoutEnd) {
    // The 3 is set before the type, so the ambient rule has to win over a count that is already
    // there.
    auto builder = SfxDto::builder().repeats(3).type(zarn::audio::AMBIENT);
    EXPECT_EQ(builder.build().repeats(), -1);
    // Going back to PRIMARY brings the 3 back: the builder keeps the count it was given, and -1
    // applies only while the type is AMBIENT.
    EXPECT_EQ(builder.type(zarn::audio::PRIMARY).build().repeats(), 3);
}

TEST(SfxDtoRecord, IsActiveIntervalNeedsTheWholeStretchInsideOneSongInterval) {
    // Both ends belong to the interval, so 100-200 itself is active. 90-150 starts too early and
    // 150-250 ends too late: an overlap is not enough. The index is compared as a whole, so "30"
    // does not match "3".
    const SfxDto dto = SfxDto::builder().addActiveInterval(SongInterval("3", 100, 200)).build();
    const struct {
        const char* index;
        uint32_t start;
        uint32_t end;
        bool active;
    } cases[] = {
        {"3", 150, 160, true}, {"3", 100, 200, true}, {"3", 90, 150, false},
        {"3", 150, 250, false}, {"4", 150, 160, false}, {"30", 150, 160, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(dto.isActiveInterval(c.index, c.start, c.end), c.active)
            << c.index << " " << c.start << "-" << c.end;
    }
    // A record without intervals is active nowhere, not everywhere.
    EXPECT_FALSE(SfxDto::builder().build().isActiveInterval("3", 150, 160));
}

TEST(SfxDtoRecord, OnlySongIntervalsAreTaken) {
    const SequenceInterval sequence;
    // A real SongInterval that reports SEQUENCE. It must be refused too, so the reported type
    // counts and not just the class.
    SongInterval disguised("1", 0, 10);
    disguised.type(SEQUENCE);

    SfxDto dto = SfxDto::builder().addActiveInterval(sequence).addActiveInterval(disguised).build();
    // The same filter has to hold for adding to a finished record, not only for the builder.
    dto.addActiveInterval(sequence);
    EXPECT_TRUE(dto.activeIntervals().empty());

    SongInterval song("2", 5, 6);
    // The list takes non-const pointers, hence the cast. The constructor must skip the sequence
    // interval and the null entry without failing, which leaves one of the three.
    std::vector<IntervalInterface*> given{&song, const_cast<SequenceInterval*>(&sequence), nullptr};
    const SfxDto constructed("n", "o", "e", "p", given, zarn::audio::PRIMARY, 0, 0, 0, 0, 1, 0, 0.5f, "sfx.001");
    ASSERT_EQ(constructed.activeIntervals().size(), 1u);
    // If the record pointed at the caller's object, it would now start at 0 and the query 0-6
    // would succeed. It still starts at 5, so that query fails and 5-6 holds.
    song.start(0);  // the record holds its own copy
    EXPECT_FALSE(constructed.isActiveInterval("2", 0, 6));
    EXPECT_TRUE(constructed.isActiveInterval("2", 5, 6));
}

TEST(SfxDtoRecord, OrderingGoesFieldByFieldAndIgnoresIdAndIntervals) {
    // Name and volume pull in opposite directions: "a" comes before "b" while 2.0 is greater than
    // 1.0. Only a comparison that looks at the name first gives a < b.
    const SfxDto a = SfxDto::builder().name("a").volume(2.0f).eventId("sfx.001").build();
    const SfxDto b = SfxDto::builder().name("b").volume(1.0f).build();
    EXPECT_TRUE(a < b);  // the name decides before the volume
    EXPECT_FALSE(b < a);

    // Differs from the first record in its event id and in having an interval, and still counts as
    // equal. Equality therefore cannot tell two stored effects apart; the event id has to be
    // compared separately.
    const SfxDto sameButId = SfxDto::builder().name("a").volume(2.0f).eventId("sfx.999")
                                 .addActiveInterval(SongInterval("1", 0, 1)).build();
    EXPECT_TRUE(a == sameButId);

    // Bytes, not signed chars: a byte above 0x7f sorts after ASCII.
    EXPECT_TRUE(SfxDto::builder().effectId("z").build() < SfxDto::builder().effectId("\xc3\xa9").build());
    // A text that is the beginning of another sorts before it.
    EXPECT_TRUE(SfxDto::builder().effectPath("ab").build() < SfxDto::builder().effectPath("abc").build());
    // The count is compared as a signed number, so endless repetition, -1, comes before 0.
    EXPECT_TRUE(SfxDto::builder().repeats(-1).build() < SfxDto::builder().repeats(0).build());
}

TEST(SfxDtoRecord, ANotANumberLevelIsEqualToNothing) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Each record has the value in just one of its three levels, so every level is shown to spoil
    // the comparison by itself.
    const SfxDto cases[] = {SfxDto::builder().volume(nan).build(), SfxDto::builder().reverb(nan).build(),
                            SfxDto::builder().pan(nan).build()};
    for (const SfxDto& dto : cases) {
        // Even a record compared with itself is unequal, so equality may not take a shortcut for
        // identical objects. Searching a list for such a record by value will not find it.
        EXPECT_FALSE(dto == dto) << Text(dto);
        EXPECT_EQ(dto <=> dto, std::partial_ordering::unordered) << Text(dto);
    }
}

TEST(SfxDtoRecord, CopyAssignmentKeepsTheTargetsEventIdMoveTakesIt) {
    SfxDto a = SfxDto::builder().name("old").eventId("sfx.001").build();
    SfxDto b = SfxDto::builder().name("new").outputPath("OUT2").eventId("sfx.002").volume(0.25f)
                   .addActiveInterval(SongInterval("4", 1, 2)).build();
    // Assignment replaces the contents but not the identity: the target stays "sfx.001" and
    // receives all the rest.
    a = b;
    EXPECT_EQ(a.eventId(), "sfx.001");
    EXPECT_EQ(a.name(), "new");
    EXPECT_EQ(a.outputPath(), "OUT2");
    EXPECT_EQ(a.volume(), 0.25f);
    ASSERT_EQ(a.activeIntervals().size(), 1u);
    // The intervals are cloned and not shared, so the two records hold different objects with the
    // same values.
    EXPECT_NE(a.activeIntervals()[0].get(), b.activeIntervals()[0].get());

    // Copy construction, unlike copy assignment, takes the event id along, since a new record has
    // no id of its own to keep.
    const SfxDto copy(b);
    EXPECT_EQ(copy.eventId(), "sfx.002");
    EXPECT_TRUE(copy.isActiveInterval("4", 1, 2));

    // Moving carries the event id over as well, so a = b and a = std::move(b) leave different ids
    // in the target.
    a = std::move(b);
    EXPECT_EQ(a.eventId(), "sfx.002");
    EXPECT_TRUE(a.isActiveInterval("4", 1, 2));
    // The source must end up empty, texts and intervals alike, which is more than the language
    // asks of a moved-from object.
    EXPECT_TRUE(b.name().empty());
    EXPECT_TRUE(b.outputPath().empty());
    EXPECT_TRUE(b.eventId().empty());
    EXPECT_TRUE(b.activeIntervals().empty());
}

TEST(SfxDtoRecord, BuilderStaysAsItWasAfterBuild) {
    // build() must not move anything out of the builder: both records get the interval, each as
    // its own object.
    auto builder = SfxDto::builder().name("x").addActiveInterval(SongInterval("1", 0, 5));
    const SfxDto first = builder.build();
    const SfxDto second = builder.build();
    EXPECT_EQ(first.activeIntervals().size(), 1u);
    EXPECT_EQ(second.activeIntervals().size(), 1u);
    EXPECT_NE(first.activeIntervals()[0].get(), second.activeIntervals()[0].get());
}

TEST(SfxDtoMetaType, RegisteredByNameWithEqualityAndOrdering) {
    // Looking a type up by name works only once it is registered under exactly this spelling,
    // namespace included.
    const QMetaType type = QMetaType::fromName("zarn::audio::sfx::SfxDto");
    ASSERT_TRUE(type.isValid());
    EXPECT_EQ(type, QMetaType::fromType<SfxDto>());
    // The meta-type takes equality and ordering from the record's own operators, so the rule for
    // not-a-number levels must show through it too, as checked below.
    EXPECT_TRUE(type.isEqualityComparable());
    EXPECT_TRUE(type.isOrdered());

    const SfxDto a = SfxDto::builder().name("a").build();
    const SfxDto b = SfxDto::builder().name("b").build();
    const SfxDto nan = SfxDto::builder().pan(std::numeric_limits<float>::quiet_NaN()).build();
    EXPECT_TRUE(type.equals(&a, &a));
    EXPECT_FALSE(type.equals(&a, &b));
    EXPECT_FALSE(type.equals(&nan, &nan));
    EXPECT_EQ(type.compare(&a, &b), QPartialOrdering::Less);
    EXPECT_EQ(type.compare(&b, &a), QPartialOrdering::Greater);

    // A queued signal copies through the meta-type: the intervals come along.
    const SfxDto withInterval = SfxDto::builder().addActiveInterval(SongInterval("9", 1, 2)).eventId("sfx.003").build();
    // The value is copied into the variant and out again. The event id survives only because this
    // uses copy construction; copy assignment would keep the target's id.
    const QVariant carried = QVariant::fromValue(withInterval);
    const SfxDto back = carried.value<SfxDto>();
    EXPECT_TRUE(back.isActiveInterval("9", 1, 2));
    EXPECT_EQ(back.eventId(), "sfx.003");
}

using zarn::audio::CustomAudioCommand;
using zarn::audio::CustomAudioParameters;

TEST(CustomAudioParametersRecord, DefaultsAreEmptyAndZero) {
    // The constructor and the builder must agree. Volume and pan start at 0 here, whereas a fresh
    // SfxDto has volume 1 and pan 0.5, so defaults cannot be carried from one record to the other.
    for (const CustomAudioParameters& p : {CustomAudioParameters(), CustomAudioParameters::builder().build()}) {
        EXPECT_TRUE(p.name().isEmpty());
        EXPECT_TRUE(p.file().isEmpty());
        EXPECT_EQ(p.volume(), 0.0);
        EXPECT_EQ(p.pan(), 0.0);
        EXPECT_EQ(p.repeats(), 0);
        EXPECT_EQ(p.command(), CustomAudioCommand::Play);
    }
    // The numbers are pinned along with the names, so reordering the enumerators makes this fail.
    EXPECT_EQ(static_cast<int>(CustomAudioCommand::Play), 0);
    EXPECT_EQ(static_cast<int>(CustomAudioCommand::Stop), 1);
}

// Every field differs from those of the targets used below, so a field that an assignment forgets
// is noticed.
CustomAudioParameters Source() {
    return CustomAudioParameters::builder()
        .name("other")
        .file("/tmp/b.wav")
        .outputPath("OUT2")
        .networkPatch("patch")
        .repeats(4)
        .fadeIn(100)
        .fadeOut(200)
        .volume(0.7)
        .reverb(0.2)
        .pan(0.1)
        .command(CustomAudioCommand::Stop)
        .build();
}

TEST(CustomAudioParametersRecord, AssignmentKeepsTheTargetsNameAndCommand) {
    CustomAudioParameters target("mine", "/tmp/a.wav", "OUT1", "", 0, 0, 0, 1.0, 0.0, 0.5, CustomAudioCommand::Play);
    const CustomAudioParameters source = Source();
    target = source;
    // Name and command belong to the target and survive the copy; the other nine fields are
    // overwritten.
    EXPECT_EQ(target.name(), "mine");
    EXPECT_EQ(target.command(), CustomAudioCommand::Play);
    EXPECT_EQ(target.file(), "/tmp/b.wav");
    EXPECT_EQ(target.outputPath(), "OUT2");
    EXPECT_EQ(target.networkPatch(), "patch");
    EXPECT_EQ(target.repeats(), 4);
    EXPECT_EQ(target.fadeIn(), 100u);
    EXPECT_EQ(target.fadeOut(), 200u);
    // The exact comparison works because the levels stay double all the way: a float in between
    // would turn 0.7 into a different number.
    EXPECT_EQ(target.volume(), 0.7);
    EXPECT_EQ(target.reverb(), 0.2);
    EXPECT_EQ(target.pan(), 0.1);
    EXPECT_EQ(source.name(), "other");  // the source is untouched
}

TEST(CustomAudioParametersRecord, MoveAssignmentTakesEverythingAndEmptiesTheSource) {
    CustomAudioParameters target("mine", "", "", "", 0, 0, 0, 0, 0, 0, CustomAudioCommand::Play);
    CustomAudioParameters source = Source();
    // Unlike the copy above, the move replaces name and command as well, and sets the source back
    // to the defaults.
    target = std::move(source);
    EXPECT_EQ(target.name(), "other");
    EXPECT_EQ(target.command(), CustomAudioCommand::Stop);
    EXPECT_EQ(target.repeats(), 4);
    EXPECT_TRUE(source.name().isEmpty());
    EXPECT_TRUE(source.file().isEmpty());
    EXPECT_EQ(source.repeats(), 0);
    EXPECT_EQ(source.volume(), 0.0);
    EXPECT_EQ(source.command(), CustomAudioCommand::Play);
}

TEST(CustomAudioExceptionRecord, CarriesPriorityAndMessage) {
    const zarn::sfx::CustomAudioException error("warning", "Error decoding audio file: 3");
    // The checks run on a copy, so the priority and the message have to survive copying, as
    // happens when an exception is caught by value.
    const zarn::sfx::CustomAudioException copy = error;
    EXPECT_STREQ(copy.what(), "Error decoding audio file: 3");
    EXPECT_EQ(copy.Priority(), "warning");
    EXPECT_EQ(copy.Message(), "Error decoding audio file: 3");
}

}  // namespace
