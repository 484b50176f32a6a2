// The change-log model: song-log lookup and order, copies, equality and the
// queries over songs and output paths.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/Sources/changelog/change_log.h"
#include "core/tests/changelog/changelog_fixture.h"

namespace {

using changelog_test::FullLog;
using changelog_test::kId;

// The numbers in the log's iteration order, copied so that one expectation checks both order and
// spelling. The braces pick the iterator-range constructor of the vector.
std::vector<std::string> Numbers(const CL::ChangeLog& log) {
    return {log.SongNumbersBegin(), log.SongNumbersEnd()};
}

TEST(ChangeLogTest, NewLogDefaults) {
    const CL::ChangeLog a;
    const CL::ChangeLog b;
    // A new log draws an id of its own. As the id counts in equality, two default logs differ, and
    // a test that wants equal logs has to set the id.
    EXPECT_FALSE(a.GetLicenseId() == b.GetLicenseId());
    EXPECT_EQ(a.GetVersion(), cmn::ZARNVersion(0, 0));
    EXPECT_EQ(a.GetFileVersion(), CL::LatestFileVersion);
    EXPECT_EQ(a.GetMinReadFileVersion(), cmn::FileVersion(0, 0));
    EXPECT_FALSE(a.ReadOnly());
    EXPECT_EQ(a.GetModifiedTime(), 0u);
    EXPECT_TRUE(a.GetSongLogs().empty());
}

TEST(ChangeLogTest, MutableLookupRetriesCaseConstLookupDoesNot) {
    CL::ChangeLog log;
    auto song = std::make_shared<CL::SongLog>("2B", "Two", 480, 1920);
    log.AddSongLog(song);
    // The stored key is "2B". The mutable lookup finds it under "2b", while the const lookup below
    // takes the key exactly as given.
    EXPECT_EQ(log.GetSongLog("2b"), song);
    EXPECT_EQ(log.GetSongLog("2B"), song);
    const CL::ChangeLog& constLog = log;
    EXPECT_EQ(constLog.GetSongLog("2B"), song);
    try {
        constLog.GetSongLog("2b");
        FAIL() << "no exception";
    } catch (const std::out_of_range& e) {
        // The wording is that of map::at in Microsoft's standard library; libstdc++ words it
        // differently, so with other libraries the text has to come from the log's own code.
        EXPECT_STREQ(e.what(), "invalid map<K, T> key");
    }
    // Trying the other case does not turn a missing song into a null pointer: a number that
    // matches in neither case still throws. VolumeAtTick on a const log looks songs up as strictly
    // as the const lookup does.
    EXPECT_THROW(log.GetSongLog("3"), std::out_of_range);
    EXPECT_THROW(constLog.VolumeAtTick("2b", 0), std::out_of_range);
    // The failed lookups must not leave an entry behind, as operator[] of a map would.
    EXPECT_EQ(log.GetSongLogs().size(), 1u);
}

TEST(ChangeLogTest, SongsAreOrderedAsNumbersAndEquivalentNumbersReplace) {
    CL::ChangeLog log;
    // Added out of order on purpose. As plain text "10" would sort before "2"; the number part is
    // compared first and the letter after it, which gives 1, 1A, 2, 10.
    for (const char* number : {"10", "2", "1A", "1"}) log.AddSongLog(std::make_shared<CL::SongLog>(number, "", 480, 0));
    EXPECT_EQ(Numbers(log), (std::vector<std::string>{"1", "1A", "2", "10"}));

    // "02" and "2" are equivalent keys, so this replaces the song and the count stays 4. The
    // listing then shows "02": the key's spelling is replaced too, which a plain assignment
    // through a map's operator[] would not do, since it keeps the old key.
    auto replacement = std::make_shared<CL::SongLog>("02", "New", 480, 0);
    log.AddSongLog(replacement);
    EXPECT_EQ(log.GetSongLogs().size(), 4u);
    EXPECT_EQ(log.GetSongLog("2"), replacement);
    EXPECT_EQ(Numbers(log), (std::vector<std::string>{"1", "1A", "02", "10"}));

    std::vector<std::string> names;
    // These iterators yield the songs themselves in the same number order, so index 2 is the song
    // that took the place of "2".
    for (auto it = log.song_logs_begin(); it != log.song_logs_end(); ++it) names.push_back((*it)->GetSongName());
    EXPECT_EQ(names[2], "New");
    EXPECT_THROW(log.AddSongLog(nullptr), std::invalid_argument);
}

// Log equality ignores the file version, minimum reader version, read-only flag, modified time and
// output device, so those are compared one by one. The fixed values ("OUT1", "Speakers", 2
// repeats) tie this helper to logs made from FullLog. A failing ASSERT leaves this helper, not the
// test that called it.
void ExpectSameFields(const CL::ChangeLog& copy, const CL::ChangeLog& source) {
    EXPECT_TRUE(copy == source);
    EXPECT_EQ(copy.GetFileVersion(), source.GetFileVersion());
    EXPECT_EQ(copy.GetMinReadFileVersion(), source.GetMinReadFileVersion());
    EXPECT_EQ(copy.ReadOnly(), source.ReadOnly());
    EXPECT_EQ(copy.GetModifiedTime(), source.GetModifiedTime());
    EXPECT_EQ(copy.GetNetworks(), source.GetNetworks());
    ASSERT_EQ(copy.GetOutputPaths().size(), source.GetOutputPaths().size());
    EXPECT_EQ(copy.GetOutputPaths().at("OUT1").GetDeviceName(), "Speakers");
    ASSERT_EQ(copy.GetSoundEffects().size(), 1u);
    // Different addresses with equal contents show that the sound effect was cloned; the last line
    // checks the same for the first song.
    EXPECT_NE(copy.GetSoundEffects()[0].get(), source.GetSoundEffects()[0].get());
    EXPECT_EQ(copy.GetSoundEffects()[0]->sfx_properties().repeats(), 2);
    EXPECT_NE(copy.GetSongLogs().begin()->second, source.GetSongLogs().begin()->second);
}

// The full fixture plus file state that equality does not look at, with values unlike a new log's,
// such as minimum reader 5.0 instead of 0.0 and time 1234 instead of 0. A copy that forgot one of
// them would show the default.
CL::ChangeLog SourceWithFileState() {
    CL::ChangeLog source = FullLog();
    source.SetFileVersion({5, 2});
    source.SetMinReadFileVersion({5, 0});
    source.SetReadOnly(true);
    source.setModifiedTime(1234);
    return source;
}

TEST(ChangeLogCopyTest, CopyConstructionCarriesEveryFieldDeeply) {
    CL::ChangeLog source = SourceWithFileState();
    const CL::ChangeLog copy(source);
    ExpectSameFields(copy, source);
    // Changing the source after the copy proves independence: the copy must keep "sfx.1" and its
    // one vamp.
    source.GetSoundEffectsToEdit()[0]->EventId("changed");
    source.GetSongLog("12A")->GetVamps().clear();
    EXPECT_EQ(copy.GetSoundEffects()[0]->EventId(), "sfx.1");
    EXPECT_EQ(copy.GetSongLog("12A")->GetVamps().size(), 1u);
}

TEST(ChangeLogCopyTest, CopyAssignmentReplacesEveryFieldAndTheSongMap) {
    const CL::ChangeLog source = SourceWithFileState();
    CL::ChangeLog target;
    // The target starts with a song, a network path and a sound effect that the source does not
    // have, so an assignment that merged instead of replacing would leave song "99" or extra
    // entries behind.
    target.AddSongLog(std::make_shared<CL::SongLog>("99", "Only in target", 480, 0));
    target.GetNetworks().push_back(CL::NetworkPath());
    target.AddSoundEffect(std::make_unique<CL::Sfx>(0, "other", CL::SfxProperties()));
    target = source;
    ExpectSameFields(target, source);
    EXPECT_EQ(Numbers(target), (std::vector<std::string>{"2", "12A"}));
    // Self-assignment goes through a reference, which keeps compilers from warning about it. An
    // assignment that cleared the target before copying would lose the contents here.
    CL::ChangeLog& alias = target;
    target = alias;
    ExpectSameFields(target, source);
}

TEST(ChangeLogCopyTest, MoveSharesTheSongLogs) {
    CL::ChangeLog source = SourceWithFileState();
    // Holds the address of the song, so that both moves can be checked for passing on the same
    // object rather than a clone.
    const auto song = source.GetSongLog("12A");
    CL::ChangeLog moved(std::move(source));
    EXPECT_EQ(moved.GetSongLog("12A"), song);
    EXPECT_TRUE(moved.ReadOnly());
    EXPECT_EQ(moved.GetSoundEffects().size(), 1u);
    CL::ChangeLog assigned;
    assigned = std::move(moved);
    EXPECT_EQ(assigned.GetSongLog("12A"), song);
}

TEST(ChangeLogEqualityTest, EachModelFieldCountsFileStateDoesNot) {
    const CL::ChangeLog base = FullLog();
    struct Change {
        const char* what;
        std::function<void(CL::ChangeLog&)> apply;
        bool staysEqual;
    };
    // Each row makes one change and says whether the log still equals the unchanged one. The true
    // rows are the output device and the file state; the others must be noticed, down to a fade-in
    // time inside a sound effect.
    const Change changes[] = {
        {"show", [](CL::ChangeLog& l) { l.SetShowName("T"); }, false},
        {"customer", [](CL::ChangeLog& l) { l.SetCustomerName(""); }, false},
        {"id", [](CL::ChangeLog& l) { l.SetLicenseId(kit::UUID()); }, false},
        {"version", [](CL::ChangeLog& l) { l.GetVersion().IncrementMinorVersion(); }, false},
        {"sfx count", [](CL::ChangeLog& l) { l.GetSoundEffectsToEdit().clear(); }, false},
        {"sfx properties", [](CL::ChangeLog& l) {
             // The properties are edited in a local copy and handed back through the setter of the
             // same name.
             auto properties = l.GetSoundEffects()[0]->sfx_properties();
             properties.setFadeInMs(1);
             l.GetSoundEffectsToEdit()[0]->sfx_properties(properties);
         }, false},
        {"output path id", [](CL::ChangeLog& l) { l.GetOutputPaths()["OUT2"] = CL::OutputPath("OUT2", "Main"); },
         false},
        {"output path name", [](CL::ChangeLog& l) { l.GetOutputPaths()["OUT1"].SetName("Side"); }, false},
        {"output device", [](CL::ChangeLog& l) { l.GetOutputPaths()["OUT1"].SetDeviceId("other"); }, true},
        {"network port", [](CL::ChangeLog& l) { l.GetNetworks()[0].Port(1); }, false},
        {"song event", [](CL::ChangeLog& l) { l.GetSongLog("12A")->GetCuts().clear(); }, false},
        {"extra song", [](CL::ChangeLog& l) { l.AddSongLog(std::make_shared<CL::SongLog>("3", "", 480, 0)); }, false},
        {"file version", [](CL::ChangeLog& l) { l.SetFileVersion({2, 0}); }, true},
        {"read-only", [](CL::ChangeLog& l) { l.SetReadOnly(true); }, true},
        {"minimum reader", [](CL::ChangeLog& l) { l.SetMinReadFileVersion({6, 0}); }, true},
        {"modified time", [](CL::ChangeLog& l) { l.setModifiedTime(5); }, true},
    };
    for (const auto& change : changes) {
        // A fresh copy per row keeps changes from piling up. It relies on copies being deep: with
        // shared songs, clearing the cuts of "12A" would empty them in the base as well and hide
        // the difference.
        CL::ChangeLog changed = base;
        change.apply(changed);
        EXPECT_EQ(changed == base, change.staysEqual) << change.what;
        // Both directions are tested, as a comparison that walked through the songs of one side
        // alone would miss the extra song "3" one way round.
        EXPECT_EQ(base == changed, change.staysEqual) << change.what;
    }
}

TEST(ChangeLogQueriesTest, AdvancedFeatures) {
    CL::ChangeLog log;
    log.AddSongLog(std::make_shared<CL::SongLog>("1", "", 480, 0));
    EXPECT_FALSE(log.HasAdvancedFeatures());
    // The plain log is copied for each case, so a single feature is present at a time: a network
    // path, a show-wide sound effect, or a song marker that carries an event id.
    CL::ChangeLog withNetwork = log;
    withNetwork.GetNetworks().push_back(CL::NetworkPath());
    EXPECT_TRUE(withNetwork.HasAdvancedFeatures());
    CL::ChangeLog withSfx = log;
    withSfx.AddSoundEffect(std::make_unique<CL::Sfx>(0, "", CL::SfxProperties()));
    EXPECT_TRUE(withSfx.HasAdvancedFeatures());
    CL::ChangeLog withId = log;
    withId.GetSongLog("1")->GetMarkers().push_back(CL::Marker(1, "m", "id"));
    EXPECT_TRUE(withId.HasAdvancedFeatures());
    EXPECT_THROW(log.AddSoundEffect(nullptr), std::invalid_argument);
}

TEST(ChangeLogQueriesTest, OutputPathIdsOfTheSongsInOrder) {
    CL::ChangeLog log;
    auto first = std::make_shared<CL::SongLog>("1", "", 480, 0);
    first->GetSfxs().push_back(CL::Sfx(10, "", changelog_test::Properties("a", "B")));
    first->GetSfxs().push_back(CL::Sfx(20, "", changelog_test::Properties("b", "B")));
    first->GetSfxAmbients().push_back(CL::SfxAmbient(1, 5, "", changelog_test::Properties("c", "A")));
    auto second = std::make_shared<CL::SongLog>("2", "", 480, 0);
    second->GetSfxAmbients().push_back(CL::SfxAmbient(1, 5, "", changelog_test::Properties("d", "")));
    // The second song goes in first, to show that the ids come out in song order and not in the
    // order of adding.
    log.AddSongLog(second);
    log.AddSongLog(first);
    log.AddSoundEffect(std::make_unique<CL::Sfx>(0, "sfx.1", changelog_test::Properties("e", "SHOW")));
    // Within song "1" the sound effects come before the ambient effects, and duplicates stay: B,
    // B, A, followed by the id from song "2". "SHOW" is missing because show-wide effects are not
    // songs.
    EXPECT_EQ(log.GetAllOutputPathIdsUsedInSongs(), (std::vector<std::string>{"B", "B", "A", ""}));

    log.GetOutputPaths()["A"] = CL::OutputPath("A", "a");
    log.GetOutputPaths()["B"] = CL::OutputPath("B", "b");
    try {
        // With A and B defined, the id used by the ambient effect of song "2" is the one left
        // without an output path. It goes into the message unquoted.
        log.ValidateOutputPaths();
        FAIL() << "no exception";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(),
                     "An output id named  is used in the sound effects or ambient effect songlog but there is no such "
                     "output defined.");
    }
    // Defining that path is enough to pass, although "SHOW" still has none: validation looks at
    // the songs' effects and not at the show-wide ones.
    log.GetOutputPaths()[""] = CL::OutputPath("", "none");
    EXPECT_NO_THROW(log.ValidateOutputPaths());
}

TEST(ChangeLogQueriesTest, VolumeAndIdsForwardToTheSongs) {
    CL::ChangeLog log = FullLog();
    // The fixture has the message "/zarn/volume -6" at tick 1900. One tick earlier the volume is
    // still 1.0; from 1900 it is -6 dB as a linear factor, 10^(-6/20) = 0.5012, so the event's own
    // tick counts.
    EXPECT_DOUBLE_EQ(log.VolumeAtTick("12A", 1899), 1.0);
    EXPECT_DOUBLE_EQ(log.VolumeAtTick("12A", 1900), 0.5011872336272722);
    log.GetSongLog("2")->GetVamps().push_back(CL::Vamp(1, 2, "", 0));
    // The new vamp gets an id built from its song number and kind, while an id that is already
    // there, "v1", is kept.
    log.CreateEventIdsForAllSequences(true);
    EXPECT_EQ(log.GetSongLog("2")->GetVamps().front().EventId(), "2.vamp.1");
    EXPECT_EQ(log.GetSongLog("12A")->GetVamps().front().EventId(), "v1");
}

TEST(ChangeLogQueriesTest, WriteString) {
    CL::ChangeLog log = FullLog();
    std::ostringstream out;
    log.WriteString(out);
    // The text is matched exactly: the quotes inside the show name are not escaped, and licenseId,
    // version and songCount have spaces around their equals signs where the two names have none.
    EXPECT_EQ(out.str(), "ChangeLog(showName=Show \"One\", customerName=Customer, licenseId = " + kId.uuid_string() +
                             ", version = 3.14, songCount = 2)");
}

}  // namespace
