// The song log: construction, copies that share nothing, the sequence list
// that follows every replacement, and what equality reads.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/Sources/changelog/song_log.h"
#include "core/tests/changelog/changelog_fixture.h"

namespace {

using changelog_test::FullLog;

// Pins down who owns a song log's sequences: each log has its own twelve, and the list from
// GetAllSequences() must point at the same objects as the typed getters. Tests that need content
// take song "12A" of the fixture's full log by value, so they can edit it freely, then compare it
// with another log after a copy, an assignment or an edit. Codes() reduces a log to its sequence
// codes, which are held against kFixedOrder after construction, copying and replacement, the
// points where list and members could drift apart.
CL::SongLog FullSong() { return *FullLog().GetSongLog("12A"); }

// Follows the order of the list, so a sequence in the wrong slot shows up as well as a missing
// one. It dereferences every entry, so the list must hold no null pointer.
std::vector<uint8_t> Codes(const CL::SongLog& log) {
    std::vector<uint8_t> codes;
    for (const auto& sequence : log.GetAllSequences()) codes.push_back(sequence->code());
    return codes;
}

// The position here is the index into GetAllSequences(): '@' at 0 is the vamps, 'B' at 2 the cuts,
// 'E' at 5 the markers, 'S' at 11 the oscs. The order is not alphabetical, since 'N' (caesuras, 7)
// comes before 'M' (fermatas, 8).
const std::vector<uint8_t> kFixedOrder = {'@', 'A', 'B', 'C', 'D', 'E', 'L', 'N', 'M', 'Q', 'R', 'S'};

TEST(SongLogTest, ConstructorsMakeTwelveEmptySequencesInFixedOrder) {
    const CL::SongLog empty;
    EXPECT_EQ(Codes(empty), kFixedOrder);
    const CL::SongLog named("7", "Song", 480, 1920);
    EXPECT_EQ(Codes(named), kFixedOrder);
    EXPECT_EQ(named.GetSongNumber(), "7");
    EXPECT_EQ(named.GetSongName(), "Song");
    EXPECT_EQ(named.GetPulsesPerQuarterNote(), 480);
    EXPECT_EQ(named.GetSongLength(), 1920u);
    EXPECT_EQ(named.GetAttaccaState(), 0);
    EXPECT_FALSE(named.HasParluneStartTicks());
    for (const auto& sequence : named.GetAllSequences()) EXPECT_EQ(sequence->Size(), 0u);
}

TEST(SongLogTest, SequenceListHoldsTheMembers) {
    CL::SongLog log = FullSong();
    const auto& all = log.GetAllSequences();
    // Compared by address, through the base type the list stores: a separate sequence with equal
    // content would not do, because an edit made through the getter has to be visible through the
    // list.
    EXPECT_EQ(all[0].get(), static_cast<cmn::ZARNSequence*>(&log.GetVamps()));
    EXPECT_EQ(all[5].get(), static_cast<cmn::ZARNSequence*>(&log.GetMarkers()));
    EXPECT_EQ(all[7].get(), static_cast<cmn::ZARNSequence*>(&log.GetCaesuras()));
    EXPECT_EQ(all[8].get(), static_cast<cmn::ZARNSequence*>(&log.GetFermatas()));
    EXPECT_EQ(all[11].get(), static_cast<cmn::ZARNSequence*>(&log.GetOscs()));
}

TEST(SongLogTest, CopySharesNothingWithItsSource) {
    CL::SongLog source = FullSong();
    const CL::SongLog copy(source);
    EXPECT_EQ(copy, source);
    EXPECT_EQ(Codes(copy), kFixedOrder);
    for (size_t i = 0; i < copy.GetAllSequences().size(); ++i) {
        // These are shared pointers, so inequality means different objects even though the two
        // logs have just compared equal.
        EXPECT_NE(copy.GetAllSequences()[i], source.GetAllSequences()[i]) << i;
    }
    // Differing from the source is not enough: the copy's list must also lead to the copy's own
    // members.
    EXPECT_EQ(copy.GetAllSequences()[0].get(), static_cast<const cmn::ZARNSequence*>(&copy.GetVamps()));

    // Edits the source both ways, by adding an element and by changing one in place. The copy must
    // keep its single vamp and the event id "s1".
    source.GetVamps().push_back(CL::Vamp(5000, 6000, "v2", 1));
    source.GetSfxs().front().EventId("changed");
    EXPECT_FALSE(copy == source);
    EXPECT_EQ(copy.GetVamps().size(), 1u);
    EXPECT_EQ(copy.GetSfxs().front().EventId(), "s1");
}

TEST(SongLogTest, AssignmentReplacesEverySequenceAndTheList) {
    const CL::SongLog source = FullSong();
    CL::SongLog target("9", "Other", 96, 10);
    // Gives the target a cut of its own, so an assignment that added to the old sequences instead
    // of replacing them would break the equality below.
    target.GetCuts().push_back(CL::Cut(1, 2, "", 0));
    target = source;
    EXPECT_EQ(target, source);
    EXPECT_EQ(target.GetOscs().size(), 1u);
    EXPECT_NE(&target.GetVamps(), &source.GetVamps());
    // Equality could hold while the list still pointed at the sequences from before the
    // assignment, so the entry is checked by address.
    EXPECT_EQ(target.GetAllSequences()[2].get(), static_cast<cmn::ZARNSequence*>(&target.GetCuts()));
}

TEST(SongLogTest, SelfAssignmentThrowsAndKeepsTheLog) {
    CL::SongLog log = FullSong();
    // A separate copy taken before the attempt. Comparing with it afterwards shows that the
    // refusal came before anything was cleared or overwritten.
    const CL::SongLog before = log;
    CL::SongLog& alias = log;
    try {
        log = alias;
        // FAIL() returns from the test, so the checks after the catch run only when the exception
        // was thrown.
        FAIL() << "no exception";
    } catch (const std::logic_error& e) {
        EXPECT_STREQ(e.what(), "SongLog::operator= Copy to self");
    }
    EXPECT_EQ(log, before);
    EXPECT_EQ(log.GetOscs().size(), 1u);
}

TEST(SongLogTest, SettersReplaceTheListEntry) {
    CL::SongLog log;
    auto vamps = std::make_shared<CL::SongLog::VampSequence>();
    log.SetVamps(vamps);
    // The entry must be the very pointer passed in: the log shares ownership with the caller and
    // does not copy the sequence.
    EXPECT_EQ(log.GetAllSequences()[0], std::static_pointer_cast<cmn::ZARNSequence>(vamps));
    auto oscs = std::make_shared<CL::SongLog::OscSequence>();
    log.SetOscs(oscs);
    EXPECT_EQ(log.GetAllSequences()[11], std::static_pointer_cast<cmn::ZARNSequence>(oscs));
    auto ambients = std::make_shared<CL::SongLog::SfxAmbientSequence>();
    log.SetAmbients(ambients);
    EXPECT_EQ(log.GetSfxAmbientsPtr(), ambients);
    EXPECT_EQ(Codes(log), kFixedOrder);
    // A null sequence must be refused before it is stored. The Codes() call that follows walks
    // every entry and would dereference the null if it had reached the list.
    EXPECT_THROW(log.SetCaesuras(nullptr), std::invalid_argument);
    EXPECT_EQ(Codes(log), kFixedOrder);
}

TEST(SongLogTest, EqualityReadsIdentityAndEverySequence) {
    const CL::SongLog base = FullSong();
    struct Change {
        const char* what;
        std::function<void(CL::SongLog&)> apply;
        // The expected result of == after the edit. It is true in two rows, the version target of
        // a caesura and the Dovetone end tick, which equality leaves out.
        bool staysEqual;
    };
    const Change changes[] = {
        {"number", [](CL::SongLog& l) { l.SetSongNumber("12B"); }, false},
        {"name", [](CL::SongLog& l) { l.SetSongName("x"); }, false},
        {"ppqn", [](CL::SongLog& l) { l.SetPulsesPerQuarterNote(96); }, false},
        {"length", [](CL::SongLog& l) { l.SetSongLength(1); }, false},
        {"attacca", [](CL::SongLog& l) { l.SetAttaccaState(2); }, false},
        {"vamp", [](CL::SongLog& l) { l.GetVamps().front().int_value(4); }, false},
        {"repeat", [](CL::SongLog& l) { l.GetRepeats().front().end(401); }, false},
        {"cut", [](CL::SongLog& l) { l.GetCuts().front().EventId("c9"); }, false},
        {"transpose", [](CL::SongLog& l) { l.GetTranspositions().front().int_value(2); }, false},
        {"tempo", [](CL::SongLog& l) { l.GetTempoScales().front().float_value(1.2f); }, false},
        {"marker", [](CL::SongLog& l) { l.GetMarkers().front().value("Bottom"); }, false},
        {"click", [](CL::SongLog& l) { l.GetClicks().pop_back(); }, false},
        {"fermata", [](CL::SongLog& l) { l.GetFermatas().front().start(1401); }, false},
        {"caesura", [](CL::SongLog& l) { l.GetCaesuras().front().abs_time(1301); }, false},
        {"caesura target", [](CL::SongLog& l) { l.GetCaesuras().front().VersionTarget(3); }, true},
        {"sfx", [](CL::SongLog& l) { l.GetSfxs().clear(); }, false},
        {"ambient", [](CL::SongLog& l) { l.GetSfxAmbients().front().EventId("zz"); }, false},
        {"ambient sound",
         [](CL::SongLog& l) {
             // Works on a local copy of the properties and sets it back. The pan is shifted
             // relative to its present value, so the row does not depend on which pan the fixture
             // uses.
             CL::SfxProperties sound = l.GetSfxAmbients().front().sfx_properties();
             sound.setPan(sound.pan() + 0.5f);
             l.GetSfxAmbients().front().sfx_properties(sound);
         },
         false},
        {"osc", [](CL::SongLog& l) { l.GetOscs().push_back(CL::Osc(5, "", {})); }, false},
        {"packaging tick", [](CL::SongLog& l) { l.SetDovetoneEndTicks(7); }, true},
    };
    for (const auto& change : changes) {
        // Starts again from base for every row, so edits never add up. This relies on copies
        // sharing nothing, as otherwise an edit would change base too.
        CL::SongLog changed = base;
        change.apply(changed);
        EXPECT_EQ(changed == base, change.staysEqual) << change.what;
        // Asked in both directions, because == has to be symmetric.
        EXPECT_EQ(base == changed, change.staysEqual) << change.what;
    }
}

TEST(SongLogTest, PackagingTickSettersMarkTheirTick) {
    CL::SongLog log;
    // Sets the end tick alone. The start tick must stay unmarked, so the two marks are independent
    // of each other.
    log.SetParluneEndTicks(480);
    EXPECT_TRUE(log.HasParluneEndTicks());
    EXPECT_EQ(log.GetParluneEndTicks(), 480u);
    EXPECT_FALSE(log.HasParluneStartTicks());
    // A copy has to carry the mark together with the value.
    const CL::SongLog copy(log);
    EXPECT_TRUE(copy.HasParluneEndTicks());
    EXPECT_EQ(copy.GetParluneEndTicks(), 480u);
}

}  // namespace
