// Writing and reading back: ids and default peers added on reading, bytes for
// upload in the version that keeps everything, and read-only logs.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cfloat>
#include <filesystem>
#include <limits>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "core/Sources/changelog/change_log.h"
#include "core/Sources/changelog/change_log_exceptions.h"
#include "core/Sources/changelog/network_ids.h"
#include "core/tests/changelog_file/changelog_file_support.h"
#include "tests/support/temp_dir.h"

namespace {

using namespace changelog_file_test;
using zarn::test::KestrunPeer;
using zarn::test::LegacyPeer;
using zarn::test::QLabPeer;

TEST(ChangeLogRoundTripTest, VampWithoutIdGoesOutAsBinary2AndComesBackWithIdAndPeers) {
    // The vamp has no id, which is what lets the old binary form hold this log.
    const CL::ChangeLog source = Minimal().Vamp(480, 960, 2).Build();
    const std::vector<uint8_t> bytes = Written(source, CL::LatestFileVersion);
    // Bytes 8 and 9 follow the eight signature bytes and hold the file version's major and minor
    // numbers.
    ASSERT_EQ(bytes.at(8), 2);
    ASSERT_EQ(bytes.at(9), 0);
    // The image of Minimal() counts nine blocks too, without any vamp: the number is of blocks,
    // not of events.
    EXPECT_EQ(bytes.at(kBlockCountOffset), 9);

    const CL::ChangeLog read(bytes);
    // The comparison is with a log that has the id and both peers, not with source, because
    // reading adds them. The id is made from the song number, the kind and a counter: "1.vamp.1".
    EXPECT_TRUE(read == Minimal().Vamp(480, 960, 2, "1.vamp.1").Network(QLabPeer()).Network(KestrunPeer()).Build());
    const auto& vamps = read.GetSongLog("1")->GetVamps();
    ASSERT_EQ(vamps.size(), 1u);
    EXPECT_EQ(vamps[0].EventId(), "1.vamp.1");
    EXPECT_EQ(read.GetNetworks(), (CL::NetworkPathVectorT{QLabPeer(), KestrunPeer()}));
    // Now it has ids and peers: the next save keeps them as JSON.
    EXPECT_EQ(Written(read, CL::LatestFileVersion).at(0), '{');
}

// A log is saved with peers and cueIds and read back, and its networks must then equal expected,
// order included.
struct PeerCase {
    const char* name;
    // This is the show's version, not the file's. It decides a case: a lone legacy peer is
    // replaced at 0.0 and kept at 1.0.
    cmn::ZARNVersion version;
    CL::NetworkPathVectorT peers;
    CL::NetworkPathVectorT expected;
    // The destinations the log's OSC cues name.
    std::vector<std::string> cueIds = {};
};

// GoogleTest finds this by argument lookup and prints the row's name instead of the raw bytes of
// the struct.
void PrintTo(const PeerCase& c, std::ostream* out) { *out << c.name; }

class DefaultPeersTest : public testing::TestWithParam<PeerCase> {};

TEST_P(DefaultPeersTest, AreAddedWhereThereAreNone) {
    zarn::test::ChangeLogBuilder builder =
        Minimal().Version(GetParam().version.GetMajorVersion(), GetParam().version.GetMinorVersion());
    for (const CL::NetworkPath& peer : GetParam().peers) builder.Network(peer);
    uint32_t tick = 0;
    // Each cue gets a later tick, 60, 120, 180, so the cues come back in the order of cueIds and
    // the two lists can be compared directly.
    for (const std::string& id : GetParam().cueIds) builder.Osc(tick += 60, id, "/zarn/stop");
    const CL::ChangeLog read(Written(builder.Build(), CL::LatestFileVersion));
    EXPECT_EQ(read.GetNetworks(), GetParam().expected);
    // The cues keep the ids they were saved with.
    std::vector<std::string> cueIds;
    for (const CL::Osc& cue : read.GetSongLog("1")->GetOscs()) cueIds.push_back(cue.osc_properties().NetworkId());
    EXPECT_EQ(cueIds, GetParam().cueIds);
}

// A peer that is neither a default nor the legacy one, so its presence alone must stop defaults
// from being added.
const CL::NetworkPath kLights("Lights", "NETWORK3", "10.0.0.7", CL::NetworkMode::tcp, 9000);

// Only the id changes. The name and address stay those of the default, so a row fails if the
// loader alters more than the id.
CL::NetworkPath Renamed(CL::NetworkPath peer, const std::string& networkId) {
    peer.NetworkId(networkId);
    return peer;
}

// The QLab default normally has NETWORK2 and the Kestrun one NETWORK1. With cues on NETWORK0, 2
// and 3, QLab passes over those and also NETWORK1, which the other default keeps, and gets
// NETWORK4. The searches do not start alike: with a cue on NETWORK1 alone, Kestrun moves to
// NETWORK3 although NETWORK0 is free, while QLab does move to NETWORK0 when its own id is held.
INSTANTIATE_TEST_SUITE_P(
    Peers, DefaultPeersTest,
    testing::Values(PeerCase{"NoneGetsBoth", {0, 0}, {}, {QLabPeer(), KestrunPeer()}},
                    PeerCase{"LegacyAloneAt00IsReplaced", {0, 0}, {LegacyPeer()}, {QLabPeer(), KestrunPeer()}},
                    PeerCase{"LegacyAloneAt10Stays", {1, 0}, {LegacyPeer()}, {LegacyPeer()}},
                    PeerCase{"LegacyWithAnotherStays", {0, 0}, {LegacyPeer(), kLights}, {LegacyPeer(), kLights}},
                    PeerCase{"OthersStay", {0, 0}, {kLights}, {kLights}},
                    // Cues whose destinations were deleted: no default
                    // takes an id they hold, nor one the other default has.
                    PeerCase{"CuesOnBothDefaultIds",
                             {1, 0},
                             {},
                             {Renamed(QLabPeer(), "NETWORK0"), Renamed(KestrunPeer(), "NETWORK3")},
                             {"NETWORK1", "NETWORK2"}},
                    PeerCase{"CueOnTheKestrunId",
                             {1, 0},
                             {},
                             {QLabPeer(), Renamed(KestrunPeer(), "NETWORK3")},
                             {"NETWORK1"}},
                    PeerCase{"CueOnTheQLabId", {1, 0}, {}, {Renamed(QLabPeer(), "NETWORK0"), KestrunPeer()}, {"NETWORK2"}},
                    PeerCase{"FreeIdsSkipTheCuesAndTheOtherDefault",
                             {1, 0},
                             {},
                             {Renamed(QLabPeer(), "NETWORK4"), KestrunPeer()},
                             {"NETWORK0", "NETWORK2", "NETWORK3"}},
                    // Cues on other ids, and commands to this program, leave
                    // the defaults as they are.
                    PeerCase{"CuesElsewhereKeepTheDefaultIds",
                             {1, 0},
                             {},
                             {QLabPeer(), KestrunPeer()},
                             {"", "DESK", "NETWORK7"}},
                    // The legacy peer's cues meant the address the "Kestrun"
                    // default has: they keep reaching it.
                    PeerCase{"LegacyCuesKeepTheKestrunId",
                             {0, 0},
                             {LegacyPeer()},
                             {QLabPeer(), KestrunPeer()},
                             {"NETWORK1"}},
                    PeerCase{"LegacyWithACueOnTheQLabId",
                             {0, 0},
                             {LegacyPeer()},
                             {Renamed(QLabPeer(), "NETWORK0"), KestrunPeer()},
                             {"NETWORK1", "NETWORK2"}},
                    // With a destination left, nothing is added or renamed.
                    PeerCase{"CuesWithADestinationLeft", {1, 0}, {kLights}, {kLights}, {"NETWORK1", "NETWORK2"}}),
    [](const testing::TestParamInfo<PeerCase>& info) { return info.param.name; });

// The manager's free-id rule, which the loader uses as well.
TEST(NextFreeNetworkIdTest, CountsUpFromTheStartPastEveryTakenId) {
    struct Case {
        std::size_t from;
        std::set<std::string> taken;
        const char* expected;
    };
    // The third row tries NETWORK1 and NETWORK2 and stops at the gap, NETWORK3, without going past
    // the highest taken id. An id of another form, like "QLAB", has no effect on the count.
    const Case cases[] = {
        {0, {}, "NETWORK0"},
        {2, {}, "NETWORK2"},
        {1, {"NETWORK1", "NETWORK2", "NETWORK4"}, "NETWORK3"},
        {0, {"NETWORK0", "NETWORK1", "QLAB"}, "NETWORK2"},
        // Ids below the start are not looked at.
        {3, {"NETWORK0"}, "NETWORK3"},
    };
    for (const Case& c : cases) EXPECT_EQ(CL::NextFreeNetworkId(c.from, c.taken), c.expected) << c.expected;
}

TEST(ChangeLogRoundTripTest, UploadBytesOfALogReadAsBinary2KeepWhatWasAddedSince) {
    CL::ChangeLog log(MinimalImage());
    // The log remembers the version it was read from. Saving must not simply reuse it, because
    // binary records cannot hold the OSC cue added below.
    ASSERT_EQ(log.GetFileVersion(), cmn::FileVersion(2, 0));
    // The song is edited through the pointer, so the changes land in log itself.
    auto song = log.GetSongLog("1");
    song->GetOscs().push_back(CL::Osc(480, "1.osc.1", CL::OscProperties("/zarn/volume -6", "NETWORK1")));
    song->GetSfxs().push_back(CL::Sfx(960, "1.sfx.1", zarn::test::SfxProps("bell", "OUT1")));
    log.GetOutputPaths()["OUT1"] = CL::OutputPath("OUT1", "Main");
    // This effect belongs to the show and is stored apart from the song's own effects, so it is
    // counted separately below. The log takes ownership of it.
    log.AddSoundEffect(std::make_unique<CL::Sfx>(0, "sfx.1", zarn::test::SfxProps("gong", "OUT1")));

    const std::vector<uint8_t> bytes = log.SaveToVector();
    ASSERT_FALSE(bytes.empty());
    EXPECT_EQ(bytes[0], '{');
    const CL::ChangeLog read(bytes);
    EXPECT_EQ(read.GetFileVersion(), CL::LatestFileVersion);
    // The counts come before the full comparison so that a failure tells which part was lost.
    EXPECT_EQ(read.GetSongLog("1")->GetOscs().size(), 1u);
    EXPECT_EQ(read.GetSongLog("1")->GetSfxs().size(), 1u);
    EXPECT_EQ(read.GetSoundEffects().size(), 1u);
    EXPECT_EQ(read.GetOutputPaths().count("OUT1"), 1u);
    // Reading the image already gave log the default peers, so the second reading adds none and
    // the two can be equal.
    EXPECT_TRUE(read == log);
}

TEST(ChangeLogRoundTripTest, Binary5KeepsShowWidePartsInItsJsonTail) {
    // The output path is a show-wide part, and the vamp again has no id.
    const CL::ChangeLog source = Minimal().Vamp(480, 960).Output("OUT1", "Main", "dev", "Speakers").Build();
    const std::vector<uint8_t> bytes = Written(source, CL::LatestFileVersion);
    // A vamp without id alone went out as version 2 in the first test; the output path raises this
    // log to 5.
    ASSERT_EQ(bytes.at(8), 5);
    const CL::ChangeLog read(bytes);
    EXPECT_EQ(read.GetFileVersion(), cmn::FileVersion(5, 0));
    ASSERT_EQ(read.GetOutputPaths().count("OUT1"), 1u);
    EXPECT_EQ(read.GetOutputPaths().at("OUT1").GetName(), "Main");
    // The song's events are checked as well, since they must survive next to the tail.
    EXPECT_EQ(read.GetSongLog("1")->GetVamps().size(), 1u);
}

// Every kind of event a song log stores, sound effects, ambient sounds and
// OSC cues included, and the show-wide parts.
zarn::test::ChangeLogBuilder EveryKind(bool withOsc) {
    // Both default peers are included below, so reading adds no networks and the result can equal
    // its source.
    zarn::test::ChangeLogBuilder builder = Minimal();
    builder.Vamp(0, 240, 2)
        .Repeat(240, 480, 1)
        .Cut(480, 720)
        .Transpose(720, 960, -2)
        .TempoScale(960, 1200, 1.25)
        .Marker(120, "Top")
        .Click(1200, 1440, 2)
        .Caesura(1440)
        .Fermata(1500, 1560)
        .Sfx(600, zarn::test::SfxProps("bell", "OUT1"))
        .Ambient(300, 900, zarn::test::SfxProps("rain", "OUT1"))
        .Output("OUT1", "Main")
        .ShowSfx("sfx.1", zarn::test::SfxProps("gong", "OUT1"))
        .Network(QLabPeer())
        .Network(KestrunPeer());
    // Two cues are needed: one loss removes the last cue and another changes the first. The
    // builder takes the network id before the message, while CL::OscProperties takes the message
    // first.
    if (withOsc) builder.Osc(60, "NETWORK1", "/cue/1/go").Osc(1800, "NETWORK1", "/cue/2/go");
    return builder;
}

// The copy a reader makes: every event has its id.
CL::ChangeLog WithIds(CL::ChangeLog log) {
    // The builder gave these events no ids but the reader will. Without this step a perfect round
    // trip would still compare unequal.
    log.CreateEventIdsForAllSequences(true);
    return log;
}

struct LossCase {
    const char* name;
    // A plain function pointer is enough because the lambdas in the table capture nothing. Each
    // one damages the song it is given in place.
    void (*lose)(CL::SongLog& song);
};

// Whatever a round trip loses, the logs must not compare equal.
const LossCase kLosses[] = {
    {"AnOscCue", [](CL::SongLog& song) { song.GetOscs().erase(song.GetOscs().end() - 1); }},
    {"AnOscMessage", [](CL::SongLog& song) { song.GetOscs()[0].osc_properties(CL::OscProperties("/cue/9/go", "NETWORK1")); }},
    {"ASoundEffect", [](CL::SongLog& song) { song.GetSfxs().erase(song.GetSfxs().begin()); }},
    {"ASoundEffectsSound", [](CL::SongLog& song) { song.GetSfxs()[0].sfx_properties(zarn::test::SfxProps("gong", "OUT1")); }},
    {"AnAmbientSound", [](CL::SongLog& song) { song.GetSfxAmbients().erase(song.GetSfxAmbients().begin()); }},
    {"AnAmbientsSound", [](CL::SongLog& song) { song.GetSfxAmbients()[0].sfx_properties(zarn::test::SfxProps("wind", "OUT1")); }},
};

TEST(ChangeLogRoundTripTest, EveryKindOfEventSurvivesJsonAndBinaryAndALostOneIsSeen) {
    struct Form {
        const char* name;
        bool withOsc;  // binary records have no OSC cues
        std::vector<uint8_t> (*write)(const CL::ChangeLog&);
    };
    // Both writers name their version outright. The latest version would not do for the second
    // form, because a log with ids and peers then goes out as JSON.
    const Form forms[] = {
        {"Json", true,
         [](const CL::ChangeLog& log) {
             std::ostringstream out;
             log.WriteJson(out, {6, 0});
             const std::string text = out.str();
             return std::vector<uint8_t>(text.begin(), text.end());
         }},
        {"Binary5", false, [](const CL::ChangeLog& log) { return Written(log, {5, 0}); }},
    };
    for (const Form& form : forms) {
        // The traces put the form, and further down the loss, into a failure message, since all
        // combinations share the same expectations.
        SCOPED_TRACE(form.name);
        const CL::ChangeLog source = WithIds(EveryKind(form.withOsc).Build());
        const CL::ChangeLog read(form.write(source));
        EXPECT_TRUE(read == source);
        for (const LossCase& loss : kLosses) {
            // Without cues, erasing end() - 1 or reading element 0 of the empty list would be
            // undefined behaviour, so both "AnOsc" losses are left out for the binary form.
            if (!form.withOsc && std::string(loss.name).starts_with("AnOsc")) continue;
            SCOPED_TRACE(loss.name);
            // Each loss gets a fresh copy. On a shared one the damage would add up, and a loss the
            // comparison misses would be hidden by an earlier one.
            CL::ChangeLog damaged(read);
            loss.lose(*damaged.GetSongLog("1"));
            // The check is made for the whole log and for the song alone, as either comparison
            // could overlook a field.
            EXPECT_FALSE(damaged == source);
            EXPECT_FALSE(*damaged.GetSongLog("1") == *source.GetSongLog("1"));
        }
    }
}

// A document from a newer writer that still lets this reader open it.
std::string NewerDocument() {
    const CL::ChangeLog source = Minimal().Network(QLabPeer()).Build();
    std::ostringstream out;
    source.WriteJson(out, {6, 0});
    std::string text = out.str();
    // The text must match the writer's output exactly, down to the blank after the colon. If it is
    // not found, find gives npos and replace throws std::out_of_range, so the helper cannot
    // quietly return an unchanged document.
    const std::string from = "\"version\": \"6.0\"";
    // Only the minor number rises, from 6.0 to 6.5, and the content stays the same.
    text.replace(text.find(from), from.size(), "\"version\": \"6.5\"");
    return text;
}

// Every float the writer writes reads back, the extremes of the range too:
// a binary log read and saved again goes out as JSON, where ±FLT_MAX must not
// parse to a value beyond the range check.
TEST(ChangeLogRoundTripTest, ExtremeFloatsOfABinaryLogSurviveTheSaveAsJson) {
    CL::SfxProperties effect = zarn::test::SfxProps("bell");
    // FLT_MAX is about 3.40282347e+38. Written with one digit less, as 3.4028235e+38, it is larger
    // than FLT_MAX when parsed as a double, and a range check would reject it.
    effect.setReverb(FLT_MAX);
    effect.setVolume(-FLT_MAX);
    effect.setPan(FLT_MAX);
    // The log is written as binary 4 and read back first, because the values have to arrive
    // through the binary reader. That reading also adds the ids and peers that make the next save
    // JSON.
    const CL::ChangeLog binary(Written(Minimal().Sfx(480, effect).TempoScale(0, 960, FLT_MAX).Build(), {4, 0}));
    const std::vector<uint8_t> saved = binary.SaveToVector();
    // Without this check the test could pass on a binary save and never parse a printed float.
    ASSERT_EQ(saved.at(0), '{');

    const CL::ChangeLog reopened(saved);
    EXPECT_TRUE(reopened == binary);
    const auto song = reopened.GetSongLog("1");
    ASSERT_EQ(song->GetSfxs().size(), 1u);
    const CL::SfxProperties read = song->GetSfxs()[0].sfx_properties();
    // The values are compared exactly, not within a tolerance: the text must lead back to the very
    // same float.
    EXPECT_EQ(read.reverb(), FLT_MAX);
    EXPECT_EQ(read.volume(), -FLT_MAX);
    EXPECT_EQ(read.pan(), FLT_MAX);
    ASSERT_EQ(song->GetTempoScales().size(), 1u);
    EXPECT_EQ(song->GetTempoScales()[0].float_value(), FLT_MAX);
}

// A level that is not a finite number has no JSON form: such a log could be
// opened but never saved again, so the binary reader refuses it.
TEST(ChangeLogRoundTripTest, ABinaryLogWithALevelThatIsNoNumberIsRefused) {
    const float bad[] = {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                         -std::numeric_limits<float>::infinity()};
    for (const float value : bad) {
        // The loop runs over pointers to the three setters. With three values and two kinds of
        // event this makes 18 logs, each with a single bad level.
        for (void (CL::SfxProperties::*set)(float) :
             {&CL::SfxProperties::setVolume, &CL::SfxProperties::setReverb, &CL::SfxProperties::setPan}) {
            // A new effect each round keeps the bad level of the previous setter out of this one.
            CL::SfxProperties effect = zarn::test::SfxProps("bell");
            (effect.*set)(value);
            // Ambient sounds and plain effects are different events, so the refusal is tested for
            // both.
            for (const bool ambient : {false, true}) {
                zarn::test::ChangeLogBuilder builder = Minimal();
                if (ambient) {
                    builder.Ambient(0, 480, effect);
                } else {
                    builder.Sfx(480, effect);
                }
                // Writing stands outside the expectation: the bad value must get through the
                // writer, and only reading may throw.
                const std::vector<uint8_t> bytes = Written(builder.Build(), {4, 0});
                // The braces matter: with parentheses the statement would declare a variable
                // called bytes instead of constructing a log.
                EXPECT_THROW(CL::ChangeLog{bytes}, CL::ChangeLogException) << value << (ambient ? " ambient" : "");
            }
        }
    }
}

TEST(ChangeLogRoundTripTest, ReadOnlyLogIsNeitherSavedNorUploaded) {
    std::istringstream in(NewerDocument());
    CL::ChangeLog log(in);
    // A higher minor version is still opened, but marked read-only, and the log reports the
    // document's 6.5 instead of this reader's own version.
    ASSERT_TRUE(log.ReadOnly());
    ASSERT_EQ(log.GetFileVersion(), cmn::FileVersion(6, 5));

    zarn::test::TempDir folder;
    // The folder exists, so the refusal comes from the version and not from the target. It has to
    // come before anything is written, as the empty folder shows.
    EXPECT_THROW(log.Save(folder.path().string()), CL::ChangeLogVersionError);
    EXPECT_TRUE(std::filesystem::is_empty(folder.path()));
    // The bytes for upload are refused with the same error, so a read-only log cannot get out that
    // way either.
    EXPECT_THROW(log.SaveToVector(), CL::ChangeLogVersionError);
}

}  // namespace
