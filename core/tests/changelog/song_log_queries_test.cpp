// Song-log queries: event ids, events by id, advanced features, the volume
// the OSC cues set, the caesuras shown and the text forms.
#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "core/Sources/changelog/caesura_version_target.h"
#include "core/Sources/changelog/song_log.h"
#include "core/tests/changelog/changelog_fixture.h"

namespace {

// Fills song logs by hand and checks what their queries return. Events go in through the mutable
// sequence getters, then a query runs on the whole log: numbering event ids, finding events by id,
// detecting advanced features, working out a volume, choosing caesuras or printing text. The
// helpers here serve the id checks, one gathering the ids of a sequence in order and the other
// building a log of vamps from a list of ids. Which caesuras are shown also depends on a setting
// kept outside the log, so the test that changes it puts it back.
template <class Sequence>
std::vector<std::string> Ids(const Sequence& sequence) {
    std::vector<std::string> ids;
    for (const auto& event : sequence) ids.push_back(event.EventId());
    return ids;
}

// The vamps do not overlap: the first runs from tick 100 to 150, the second from 200 to 250, and
// so on. An empty string in ids makes a vamp without an id.
CL::SongLog Vamps(const std::string& number, const std::vector<std::string>& ids) {
    CL::SongLog log(number, "Song", 480, 10000);
    uint32_t tick = 100;
    for (const auto& id : ids) {
        log.GetVamps().push_back(CL::Vamp(tick, tick + 50, id, 0));
        tick += 100;
    }
    return log;
}

TEST(EventIdsTest, FreshIdsCountFromOneInEachSequence) {
    CL::SongLog log = Vamps("3A", {"", "", ""});
    log.GetFermatas().push_back(CL::Fermata(10, 20, "", 0));
    log.GetFermatas().push_back(CL::Fermata(30, 40, "old", 0));
    log.GetMarkers().push_back(CL::Marker(5, "Top", ""));
    log.GetCuts().push_back(CL::Cut(50, 60, "", 0));
    // With false, ids already present are replaced too, so "old" becomes 3A.skip.2. Counting
    // starts again at one for each sequence, and fermatas use the word skip.
    log.CreateEventIdsForAllSequences(false);
    EXPECT_EQ(Ids(log.GetVamps()), (std::vector<std::string>{"3A.vamp.1", "3A.vamp.2", "3A.vamp.3"}));
    EXPECT_EQ(Ids(log.GetFermatas()), (std::vector<std::string>{"3A.skip.1", "3A.skip.2"}));
    EXPECT_EQ(Ids(log.GetMarkers()), (std::vector<std::string>{"3A.marker.1"}));
    EXPECT_EQ(Ids(log.GetCuts()), (std::vector<std::string>{"3A.cut.1"}));
}

TEST(EventIdsTest, EveryKindHasItsWord) {
    CL::SongLog log("7", "Song", 480, 10000);
    log.GetVamps().push_back(CL::Vamp(1, 2, "", 0));
    log.GetRepeats().push_back(CL::Repeat(1, 2, "", 0));
    log.GetCuts().push_back(CL::Cut(1, 2, "", 0));
    log.GetTranspositions().push_back(CL::Transpose(1, 2, "", 0));
    log.GetTempoScales().push_back(CL::TempoScale(1, 2, "", 1.0));
    log.GetMarkers().push_back(CL::Marker(1, "m", ""));
    log.GetClicks().push_back(CL::Click(1, 2, "", 0));
    log.GetCaesuras().push_back(CL::Caesura(1, "", 0));
    log.GetFermatas().push_back(CL::Fermata(1, 2, "", 0));
    log.GetSfxs().push_back(CL::Sfx(1, "", {}));
    log.GetSfxAmbients().push_back(CL::SfxAmbient(1, 2, "", {}));
    // Ten cues take the count into two digits and show that numbers are not padded: the last id is
    // 7.osc.10.
    for (int i = 0; i < 10; ++i) log.GetOscs().push_back(CL::Osc(1, "", {}));
    log.CreateEventIdsForAllSequences(true);
    EXPECT_EQ(log.GetVamps().front().EventId(), "7.vamp.1");
    EXPECT_EQ(log.GetRepeats().front().EventId(), "7.repeat.1");
    EXPECT_EQ(log.GetCuts().front().EventId(), "7.cut.1");
    EXPECT_EQ(log.GetTranspositions().front().EventId(), "7.transpose.1");
    EXPECT_EQ(log.GetTempoScales().front().EventId(), "7.temposcale.1");
    EXPECT_EQ(log.GetMarkers().front().EventId(), "7.marker.1");
    EXPECT_EQ(log.GetClicks().front().EventId(), "7.click.1");
    EXPECT_EQ(log.GetCaesuras().front().EventId(), "7.caesura.1");
    EXPECT_EQ(log.GetFermatas().front().EventId(), "7.skip.1");
    EXPECT_EQ(log.GetSfxs().front().EventId(), "7.sfx.1");
    EXPECT_EQ(log.GetSfxAmbients().front().EventId(), "7.ambient.1");
    EXPECT_EQ(log.GetOscs().back().EventId(), "7.osc.10");
}

// The lists before and after hold the vamps' ids in sequence order, with an empty string for a
// missing one.
struct IdCase {
    const char* what;
    std::vector<std::string> before;
    bool onlyMissing;
    std::vector<std::string> after;
};

TEST(EventIdsTest, OnlyMissingNumbersOnWithoutRepeatingAnId) {
    // With onlyMissing set, numbering starts one above the count of ids present, duplicates
    // included, and passes over numbers in use. For 3A.vamp.3, empty, 3A.vamp.4, empty, two ids
    // are present, so it tries 3 and 4, finds both taken and gives 5, then 6 to the last vamp.
    const IdCase cases[] = {
        {"fresh", {"x", "", "y"}, false, {"3A.vamp.1", "3A.vamp.2", "3A.vamp.3"}},
        {"numbered on from the ids present", {"x", "", "y"}, true, {"x", "3A.vamp.3", "y"}},
        {"none missing", {"a", "b", "c"}, true, {"a", "b", "c"}},
        {"skips a number in use", {"3A.vamp.2", ""}, true, {"3A.vamp.2", "3A.vamp.3"}},
        {"skips several", {"3A.vamp.3", "", "3A.vamp.4", ""}, true, {"3A.vamp.3", "3A.vamp.5", "3A.vamp.4", "3A.vamp.6"}},
        {"duplicates already there stay", {"d", "d", ""}, true, {"d", "d", "3A.vamp.3"}},
    };
    for (const auto& c : cases) {
        CL::SongLog log = Vamps("3A", c.before);
        log.CreateEventIdsForAllSequences(c.onlyMissing);
        EXPECT_EQ(Ids(log.GetVamps()), c.after) << c.what;
    }
}

TEST(EventIdsTest, NewIdsAvoidIdsOfOtherKindsToo) {
    CL::SongLog log = Vamps("5", {""});
    // A marker holds the id the vamp would get first. Uniqueness runs across the whole song, so
    // the vamp takes number 2; otherwise the two events would share one key in the map and one
    // would be lost.
    log.GetMarkers().push_back(CL::Marker(10, "m", "5.vamp.1"));
    log.CreateEventIdsForAllSequences(true);
    EXPECT_EQ(log.GetVamps().front().EventId(), "5.vamp.2");
    EXPECT_EQ(log.GetMarkers().front().EventId(), "5.vamp.1");
    const auto byId = log.GetEventsByEventId();
    EXPECT_EQ(byId.size(), 2u);
    EXPECT_EQ(byId.at("5.vamp.2")->code(), CL::Vamp::evt_code);
}

TEST(EventIdsTest, AfterNumberingEveryEventIsFoundById) {
    CL::SongLog log = Vamps("5", {"5.vamp.2", ""});
    log.CreateEventIdsForAllSequences(true);
    const auto byId = log.GetEventsByEventId();
    ASSERT_EQ(byId.size(), 2u);
    // The map must give the address of the event stored in the log, not of a copy.
    EXPECT_EQ(byId.at("5.vamp.2"), &log.GetVamps()[0]);
    EXPECT_EQ(byId.at("5.vamp.3"), &log.GetVamps()[1]);
}

TEST(EventsByIdTest, LaterSequenceWinsAndEmptyIdsShareOneKey) {
    CL::SongLog log("1", "Song", 480, 10000);
    log.GetVamps().push_back(CL::Vamp(1, 2, "same", 0));
    log.GetMarkers().push_back(CL::Marker(3, "m", "same"));
    log.GetCuts().push_back(CL::Cut(4, 5, "", 0));
    log.GetOscs().push_back(CL::Osc(6, "", {}));
    // Sequences are visited in a fixed order and a later event overwrites an earlier one under the
    // same id. Markers come after vamps and cues after cuts, so four events leave two entries, the
    // marker and the cue.
    const auto byId = log.GetEventsByEventId();
    ASSERT_EQ(byId.size(), 2u);
    EXPECT_EQ(byId.at("same"), &log.GetMarkers()[0]);
    EXPECT_EQ(byId.at(""), &log.GetOscs()[0]);
}

TEST(AdvancedFeaturesTest, IdsOrOutsideEventsMakeAdvancedFeatures) {
    struct Case {
        const char* what;
        std::function<void(CL::SongLog&)> fill;
        bool advanced;
    };
    // An event id makes a song advanced, as the vamp and caesura cases show. OSC cues, effects and
    // ambients do so even without an id.
    const Case cases[] = {
        {"empty", [](CL::SongLog&) {}, false},
        {"vamp without id", [](CL::SongLog& l) { l.GetVamps().push_back(CL::Vamp(1, 2, "", 0)); }, false},
        {"vamp with id", [](CL::SongLog& l) { l.GetVamps().push_back(CL::Vamp(1, 2, "v", 0)); }, true},
        {"caesura with id", [](CL::SongLog& l) { l.GetCaesuras().push_back(CL::Caesura(1, "c", 0)); }, true},
        {"osc without id", [](CL::SongLog& l) { l.GetOscs().push_back(CL::Osc(1, "", {})); }, true},
        {"sfx without id", [](CL::SongLog& l) { l.GetSfxs().push_back(CL::Sfx(1, "", {})); }, true},
        {"ambient without id", [](CL::SongLog& l) { l.GetSfxAmbients().push_back(CL::SfxAmbient(1, 2, "", {})); },
         true},
    };
    for (const auto& c : cases) {
        CL::SongLog log("1", "Song", 480, 10000);
        c.fill(log);
        EXPECT_EQ(log.HasAdvancedFeatures(), c.advanced) << c.what;
    }
}

struct Cue {
    uint32_t tick;
    const char* message;
};

struct VolumeCase {
    const char* what;
    std::vector<Cue> cues;
    uint32_t tick;
    double volume;
};

TEST(VolumeAtTickTest, LastReadableLevelAtOrBeforeTheTick) {
    // The level is in decibels and the result is the factor 10^(level/20): -6 gives about 0.501,
    // -20 gives 0.1 and 0 gives 1.0. With no usable cue at or before the tick the result is 1.0.
    // The second number of a fade does not change the result.
    const VolumeCase cases[] = {
        {"no cues", {}, 100, 1.0},
        {"volume", {{0, "/zarn/volume -6"}}, 100, 0.5011872336272722},
        {"fade, time not read", {{0, "/zarn/fadeto -20 4"}}, 100, 0.1},
        {"before the second cue", {{0, "/zarn/volume -6"}, {960, "/zarn/volume 0"}}, 959, 0.5011872336272722},
        {"on the second cue", {{0, "/zarn/volume -6"}, {960, "/zarn/volume 0"}}, 960, 1.0},
        {"cue after the tick", {{200, "/zarn/volume -20"}}, 100, 1.0},
        {"no blank after the address", {{0, "/zarn/volume-6"}}, 100, 1.0},
        {"other address", {{0, "/zarn/go -6"}}, 100, 1.0},
        {"unreadable level keeps the last", {{0, "/zarn/volume -20"}, {10, "/zarn/volume loud"}}, 100, 0.1},
        {"sequence order, not tick order", {{50, "/zarn/volume 0"}, {10, "/zarn/volume -20"}}, 100, 0.1},
    };
    for (const auto& c : cases) {
        CL::SongLog log("1", "Song", 480, 10000);
        // Cues are added in the order listed, without sorting. That matters for the last case,
        // where the cue at tick 10 stands after the one at tick 50 and therefore wins.
        for (const auto& cue : c.cues) log.GetOscs().push_back(CL::Osc(cue.tick, "", CL::OscProperties(cue.message, "N")));
        // This comparison allows a difference of a few units in the last place, enough for the
        // rounding of a computed power.
        EXPECT_DOUBLE_EQ(log.VolumeAtTick(c.tick), c.volume) << c.what;
    }
}

TEST(DisplayCaesurasTest, TheIgnoredTargetIsHidden) {
    CL::SongLog log("1", "Song", 480, 10000);
    log.GetCaesuras().push_back(CL::Caesura(10, "t0", 0));
    log.GetCaesuras().push_back(CL::Caesura(20, "t1", 1));
    log.GetCaesuras().push_back(CL::Caesura(30, "t2", 2));
    log.GetCaesuras().push_back(CL::Caesura(40, "t3", 3));
    struct Case {
        uint32_t selected;
        std::vector<std::string> shown;
    };
    // The hidden target is 3 minus the selected one: 0 hides 3, 1 hides 2 and 2 hides 1. Caesuras
    // with target 0 are shown for all three.
    const Case cases[] = {
        {0, {"t0", "t1", "t2"}},
        {1, {"t0", "t1", "t3"}},
        {2, {"t0", "t2", "t3"}},
    };
    for (const auto& c : cases) {
        // The call names no log, so the choice applies beyond this one and the query below picks
        // it up from there.
        CL::SetCaesuraVersionTarget(c.selected);
        EXPECT_EQ(Ids(log.GetDisplayCaesuras()), c.shown) << c.selected;
        std::vector<std::string> referenced;
        for (const CL::Caesura& caesura : log.GetDisplayCaesurasRef()) {
            referenced.push_back(caesura.EventId());
            // An address between the first and last stored caesura shows that the list refers to
            // the log's own events rather than to copies.
            EXPECT_GE(&caesura, &log.GetCaesuras().front());
            EXPECT_LE(&caesura, &log.GetCaesuras().back());
        }
        EXPECT_EQ(referenced, c.shown) << c.selected;
    }
    // Puts the shared selection back to 0, so that tests run later in the same process do not
    // inherit 2.
    CL::SetCaesuraVersionTarget(0);
}

TEST(SongLogTextTest, WriteStringNamesTheAttaccaState) {
    CL::SongLog log("3A", "Finale", 480, 1920);
    log.SetAttaccaState(1);
    std::ostringstream out;
    log.WriteString(out);
    EXPECT_EQ(out.str(), "SongLog(song_number=3A, song_name=Finale, ppqn=480, song_length=1920, attacca_state=Attacca)");
    // A state without a name does not fail; the text after the equals sign is just empty.
    log.SetAttaccaState(7);
    std::ostringstream unnamed;
    log.WriteString(unnamed);
    EXPECT_EQ(unnamed.str(), "SongLog(song_number=3A, song_name=Finale, ppqn=480, song_length=1920, attacca_state=)");
}

TEST(SongLogTextTest, DetailedTextListsEverySequenceOneLevelDeeper) {
    CL::SongLog log("1", "A", 480, 1920);
    log.GetVamps().push_back(CL::Vamp(1, 2, "", 0));
    std::ostringstream out;
    log.WriteStringDetailed(out, 1);
    std::vector<std::string> lines;
    std::istringstream in(out.str());
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    // One line for the song, one for each of the twelve sequences, empty ones included, and one
    // for the single vamp.
    ASSERT_EQ(lines.size(), 1u + 12u + 1u);
    EXPECT_EQ(lines[0], "\tSongLog(song_number=1, song_name=A, ppqn=480, song_length=1920, attacca_state=Play)");
    EXPECT_EQ(lines[1], "\t\tVampSequence(code=0x40, event count = 1)");
    // Checks the depth alone: the song has one tab, its sequences two and their events three.
    EXPECT_EQ(lines[2].substr(0, 3), "\t\t\t");
    EXPECT_EQ(lines[3], "\t\tRepeatSequence(code=0x41, event count = 0)");
    EXPECT_EQ(lines[9], "\t\tCaesuraSequence(code=0x4e, event count = 0)");
    EXPECT_EQ(lines[10], "\t\tSkipSequence(code=0x4d, event count = 0)");
}

}  // namespace
