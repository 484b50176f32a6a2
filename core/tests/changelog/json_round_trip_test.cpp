// A change log with every kind of event written and read back whole.
#include <gtest/gtest.h>

#include <string>

#include "core/Sources/changelog/sequence_equality.h"
#include "core/tests/changelog/changelog_fixture.h"

namespace {

using changelog_test::FromJson;
using changelog_test::FullLog;
using changelog_test::ToJson;

// Writes the fixture's full log as JSON text, reads that text into a new log and compares the two.
// The logs' own equality comes first, then single checks on parts it passes over. A second test
// reads a log the same way and looks at how its song's list of sequences is tied to the song's own
// members.
TEST(JsonRoundTripTest, EveryKindOfEventAndEveryShowWidePartComesBack) {
    const CL::ChangeLog written = FullLog();
    const std::string text = ToJson(written);
    const CL::ChangeLog read = FromJson(text);

    EXPECT_TRUE(read == written);
    EXPECT_EQ(read.GetFileVersion(), cmn::FileVersion(6, 0));
    EXPECT_EQ(read.GetMinReadFileVersion(), cmn::FileVersion(6, 0));
    EXPECT_FALSE(read.ReadOnly());

    // The song-log equality leaves these out; they must come back as well.
    const auto before = written.GetSongLog("12A");
    const auto after = read.GetSongLog("12A");
    EXPECT_TRUE(after->GetSfxs() == before->GetSfxs());
    EXPECT_TRUE(after->GetSfxAmbients() == before->GetSfxAmbients());
    EXPECT_EQ(after->GetSfxAmbients().front().sfx_properties(), before->GetSfxAmbients().front().sfx_properties());
    EXPECT_TRUE(after->GetOscs() == before->GetOscs());
    EXPECT_EQ(after->GetCaesuras().front().VersionTarget(), 2u);
    EXPECT_EQ(after->GetMarkers().front().abs_time(), 0u);
    EXPECT_EQ(after->GetAttaccaState(), 1);
    EXPECT_EQ(read.GetSoundEffects().front()->sfx_properties().repeats(), 2);
    // An output path is written with its id and name and nothing else, so the device id is empty
    // after reading.
    EXPECT_EQ(read.GetOutputPaths().at("OUT1").GetDeviceId(), "");

    // Writing the read log again must give the same text, which catches a written value that
    // changed on the way and that no check above looks at.
    EXPECT_EQ(ToJson(read), text);
}

TEST(JsonRoundTripTest, ReadLogsKeepTheSequenceListInStep) {
    const CL::ChangeLog read = FromJson(ToJson(FullLog()));
    const auto song = read.GetSongLog("12A");
    const auto& all = song->GetAllSequences();
    ASSERT_EQ(all.size(), 12u);
    // Addresses are compared, not contents: a list that pointed at copies would hold equal events
    // and still fail here. The cast is needed because the list holds base-class pointers.
    EXPECT_EQ(all[0].get(), static_cast<const cmn::ZARNSequence*>(&song->GetVamps()));
    EXPECT_EQ(all[5].get(), static_cast<const cmn::ZARNSequence*>(&song->GetMarkers()));
    EXPECT_EQ(all[9].get(), static_cast<const cmn::ZARNSequence*>(&song->GetSfxs()));
    EXPECT_EQ(all[11].get(), static_cast<const cmn::ZARNSequence*>(&song->GetOscs()));
    for (const auto& sequence : all) EXPECT_EQ(sequence->Size(), 1u);
}

}  // namespace
