// The multi-player manager reads the stock manifest itself: its own rules
// for versions and paths, and failures printed instead of thrown.
#include <filesystem>
#include <stdexcept>
#include <string>

#include <gtest/gtest.h>

#include "sfx/Sources/cross_platform/sfx_manager.h"
#include "sfx/tests/sfx_assets/manager_test_kit.h"
#include "tests/support/output_capture.h"
#include "tests/support/sfx/stock_manifest.h"

namespace zarn::audio::test {
namespace {

using zarn::test::OutputCapture;
using zarn::test::SfxDataScope;
using zarn::test::StockManifest;

constexpr const char* kFailed = "The Population of SFX Manager has failed: ";

// Builds a manager and returns what it printed.
std::string Construct(std::unique_ptr<SfxManager>& manager) {
    OutputCapture capture;
    manager = std::make_unique<SfxManager>();
    capture.Stop();
    return capture.Out();
}

TEST(ManagerManifest, OnlyTheAmbientListTurnsBackslashes) {
    SfxDataScope data(StockManifest()
                          .Sfx("thunder", "Thunder", "loops\\rain.ogg")
                          .Sfx("door", "Door", "door.sfx", /*withFile=*/false)
                          .Ambient("rain", "Rain", "loops\\rain.ogg"));
    std::unique_ptr<SfxManager> manager;
    EXPECT_EQ(Construct(manager), "");
    const std::string folder = data.effectFolder().string();

    sfx::SfxVector& primary = manager->GetSfxList();
    ASSERT_EQ(primary.Count(), 2u) << "files are not looked for";
    EXPECT_STREQ(primary.Get(0), "thunder");
    EXPECT_EQ(std::string(primary.GetPath(0)), folder + "/loops\\rain.ogg");
    EXPECT_EQ(std::string(primary.GetPath(1)), folder + "/door.sfx");
    sfx::SfxVector& ambient = manager->GetAmbientList();
    ASSERT_EQ(ambient.Count(), 1u);
    EXPECT_EQ(std::string(ambient.GetPath(0)), folder + "/loops/rain.ogg");
}

TEST(ManagerManifest, VersionsFromOnePointOneBelowTwo) {
    struct Case {
        std::optional<std::string> version;  // raw JSON; nullopt leaves it out
        bool read;
    };
    const Case cases[] = {{"\"1.1\"", true},  {"\"1.9\"", true},  {"\"1.0\"", false},
                          {std::nullopt, false}, {"\"2.0\"", false}, {"1.5", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version.value_or("none"));
        SfxDataScope data(StockManifest().Sfx("door", "Door", "door.sfx").Ambient("rain", "Rain", "rain.sfx")
                              .Metadata("version", c.version));
        std::unique_ptr<SfxManager> manager;
        const std::string printed = Construct(manager);
        if (c.read) {
            EXPECT_EQ(printed, "");
            EXPECT_EQ(manager->GetSfxList().Count(), 1u);
            EXPECT_EQ(manager->GetAmbientList().Count(), 1u);
        } else {
            EXPECT_EQ(printed, std::string(kFailed) + "Unsupported sfx manifest version\n");
            // Still usable; asking for a list reads again and throws this time.
            EXPECT_EQ(manager->AddPlayer(std::make_unique<FakePlayer>(std::make_shared<PlayerLog>())), 0);
            EXPECT_EQ(manager->AddPlayer(EffectRecord("door", PRIMARY)), SfxManager::kNoPlayer);
            try {
                manager->GetSfxList();
                ADD_FAILURE() << "no exception";
            } catch (const std::runtime_error& error) {
                EXPECT_STREQ(error.what(), "Unsupported sfx manifest version");
            }
        }
    }
}

TEST(ManagerManifest, RefusedManifestsArePrinted) {
    struct Case {
        const char* name;
        StockManifest manifest;
        std::string reason;
        sfx::SfxDto probe;  // names an entry of the refused list
    };
    const Case cases[] = {
        {"no metadata", StockManifest().Sfx("door", "Door", "door.sfx").WithoutMetadata(),
         "No metadata available for sound effects", EffectRecord("door", PRIMARY)},
        {"no primary list", StockManifest().Ambient("rain", "Rain", "rain.sfx").WithoutSfxList(),
         "No sound effects available", EffectRecord("rain", AMBIENT)},
        {"absolute", StockManifest().Sfx("door", "Door", "/etc/passwd"), "Invalid sound effect path: /etc/passwd",
         EffectRecord("door", PRIMARY)},
        {"up with backslashes", StockManifest().Sfx("door", "Door", "sub\\..\\..\\x.sfx", false),
         "Invalid sound effect path: sub\\..\\..\\x.sfx", EffectRecord("door", PRIMARY)},
        {"up with slashes", StockManifest().Ambient("rain", "Rain", "../rain.sfx", false),
         "Invalid sound effect path: ../rain.sfx", EffectRecord("rain", AMBIENT)},
        // The refused list keeps none of its entries, not even those before the bad one.
        {"leading backslash", StockManifest().Sfx("a", "A", "a.sfx").Sfx("door", "Door", "\\door.sfx", false),
         "Invalid sound effect path: \\door.sfx", EffectRecord("a", PRIMARY)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SfxDataScope data(c.manifest);
        std::unique_ptr<SfxManager> manager;
        EXPECT_EQ(Construct(manager), kFailed + c.reason + "\n");
        EXPECT_EQ(manager->AddPlayer(c.probe), SfxManager::kNoPlayer);
    }
}

TEST(ManagerManifest, NamesWithDotsStayReadable) {
    SfxDataScope data(StockManifest().Sfx("door", "Door", "..door/x..sfx", false).Ambient("r", "R", "a/.../b", false));
    std::unique_ptr<SfxManager> manager;
    EXPECT_EQ(Construct(manager), "");
    EXPECT_EQ(manager->GetSfxList().Count(), 1u);
    EXPECT_EQ(manager->GetAmbientList().Count(), 1u);
}

TEST(ManagerManifest, AFailedAmbientReadKeepsThePrimaryList) {
    SfxDataScope data(StockManifest().Sfx("door", "Door", "door.sfx").WithoutAmbientList());
    std::unique_ptr<SfxManager> manager;
    EXPECT_EQ(Construct(manager), std::string(kFailed) + "No sound effects available\n");
    EXPECT_EQ(manager->GetSfxList().Count(), 1u);
    EXPECT_THROW(manager->GetAmbientList(), std::runtime_error);
}

// Counts only size the lists: every entry is read, and a huge count
// allocates nothing beyond what the entries need.
TEST(ManagerManifest, CountsAreClampedToTheEntries) {
    for (const char* count : {"-1", "0", "1", "1099511627776", "\"many\""}) {
        SCOPED_TRACE(count);
        SfxDataScope data(StockManifest()
                              .Sfx("a", "A", "a.sfx")
                              .Sfx("b", "B", "b.sfx")
                              .Sfx("c", "C", "c.sfx")
                              .Ambient("r", "R", "r.sfx")
                              .Metadata("count", count)
                              .Metadata("ambientCount", count));
        std::unique_ptr<SfxManager> manager;
        EXPECT_EQ(Construct(manager), "");
        EXPECT_EQ(manager->GetSfxList().Count(), 3u);
        EXPECT_LE(manager->GetSfxList().Capacity(), 4u);
        EXPECT_EQ(manager->GetAmbientList().Count(), 1u);
        EXPECT_LE(manager->GetAmbientList().Capacity(), 1u);
    }
}

TEST(ManagerManifest, NoManifestIsNoFailure) {
    SfxDataScope data;
    std::unique_ptr<SfxManager> manager;
    EXPECT_EQ(Construct(manager), "") << "no stock effects is nothing to say";

    OutputCapture capture;
    EXPECT_EQ(manager->GetSfxList().Count(), 0u);  // read once already: not again
    EXPECT_EQ(manager->GetAmbientList().Count(), 0u);  // empty: read again
    capture.Stop();
    EXPECT_EQ(capture.Out(), "");
}

TEST(ManagerManifest, UnparsableManifestIsPrinted) {
    SfxDataScope data;
    std::filesystem::create_directories(data.effectFolder());
    zarn::test::TempDir scratch;
    std::filesystem::copy_file(scratch.write("m.json", "{\"metadata\": "), data.effectFolder() / "manifest.json");
    std::unique_ptr<SfxManager> manager;
    EXPECT_EQ(Construct(manager), std::string(kFailed) + "Error parsing sound effects manifest\n");
}

}  // namespace
}  // namespace zarn::audio::test
