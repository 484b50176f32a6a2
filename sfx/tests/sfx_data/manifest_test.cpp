// The stock manifest read from a sound-effect data folder built by the test.
#include <filesystem>
#include <fstream>
#include <optional>
#include <stdexcept>
#include <string>

#include <gtest/gtest.h>

#include "sfx/Sources/cross_platform/sfx_manifest.h"
#include "tests/support/output_capture.h"
#include "tests/support/sfx/stock_manifest.h"

namespace {

using zarn::sfx::SfxManifest;
using zarn::test::SfxDataScope;
using zarn::test::StockManifest;

// Builds a data folder with a manifest and effect files, loads it by constructing SfxManifest, and
// checks the answers or the exact failure text. The constructor takes no arguments and finds the
// folder through the SfxDataScope in force, so the scope must be created before the manifest and
// stay alive during the load. Problems with single files are collected as tab-indented lines under
// the header below, while a manifest that is unusable as a whole fails with one short reason. Once
// loaded, asking for an unknown id gives an empty optional and no exception.
constexpr const char* kMissingHeader =
    "The SFX manifest failed to find certain files, indicating the SFX install has failed or was corrupted. Please "
    "contact ZARN. The following errors were found:\n";

// The load's failure text, or "" when it loads.
std::string LoadError(const StockManifest& manifest) {
    SfxDataScope data(manifest);
    try {
        SfxManifest loaded;
        return "";
    } catch (const std::runtime_error& error) {
        // Copied into the returned string, because the text belongs to the exception and is gone
        // after the handler.
        return error.what();
    }
}

// A manifest that loads as it stands, with one entry in each list. Tests change a single thing in
// it, such as the version, so a failure can be put down to that change.
StockManifest Complete() {
    return StockManifest().Sfx("door", "Door", "sub\\door.sfx").Ambient("rain", "Rain", "rain.sfx");
}

TEST(SfxManifestLoad, AnswersForBothLists) {
    SfxDataScope data(Complete());
    const SfxManifest manifest;
    const std::string folder = data.effectFolder().string();

    EXPECT_EQ(manifest.type("door"), zarn::audio::PRIMARY);
    EXPECT_EQ(manifest.type("rain"), zarn::audio::AMBIENT);
    EXPECT_EQ(manifest.path("door"), folder + "/sub/door.sfx");
    EXPECT_EQ(manifest.path("rain"), folder + "/rain.sfx");
    EXPECT_EQ(manifest.displayName("door"), "Door");
    EXPECT_TRUE(manifest.Found());
    EXPECT_TRUE(manifest.HasEffectId("door"));
    EXPECT_TRUE(manifest.HasEffectId("rain"));
    // "Door" is the display name and differs from the id only in case: ids must match exactly, and
    // a name does not serve as one.
    for (const char* unknown : {"wind", "", "Door"}) {
        EXPECT_FALSE(manifest.HasEffectId(unknown)) << unknown;
        EXPECT_EQ(manifest.path(unknown), std::nullopt) << unknown;
        EXPECT_EQ(manifest.type(unknown), std::nullopt) << unknown;
        EXPECT_EQ(manifest.displayName(unknown), std::nullopt) << unknown;
    }
    EXPECT_EQ(manifest.SoundEffects().Count(), 1u);
    EXPECT_EQ(manifest.AmbientEffects().Count(), 1u);
}

TEST(SfxManifestLoad, BackslashPathsAreStoredWithForwardSlashes) {
    SfxDataScope data(StockManifest().Sfx("door", "Door", "sub\\door.sfx").Sfx("bell", "Bell", "sub/bell.sfx"));
    const SfxManifest manifest;
    // With the empty fallback a missing path fails the checks below with a readable message, where
    // reading an empty optional would not.
    const std::string door = manifest.path("door").value_or("");
    EXPECT_TRUE(door.ends_with("zarn_data/sfx/sub/door.sfx")) << door;
    EXPECT_EQ(door.find('\\'), std::string::npos) << door;
    EXPECT_TRUE(manifest.path("bell").value_or("").ends_with("zarn_data/sfx/sub/bell.sfx"));
}

TEST(SfxManifestLoad, AnIdInBothListsAnswersFromThePrimaryListButKeepsTheAmbientName) {
    SfxDataScope data(StockManifest().Sfx("wind", "Wind (sfx)", "w1.sfx").Ambient("wind", "Wind (ambient)", "w2.sfx"));
    const SfxManifest manifest;
    EXPECT_EQ(manifest.type("wind"), zarn::audio::PRIMARY);
    EXPECT_TRUE(manifest.path("wind").value_or("").ends_with("/w1.sfx"));
    // The lists are consulted differently for names: a caller gets the file w1.sfx together with
    // the label of w2.sfx.
    EXPECT_EQ(manifest.displayName("wind"), "Wind (ambient)");
}

TEST(SfxManifestLoad, VersionsFromOnePointOneBelowTwoAreAccepted) {
    // The json field is raw JSON text, so the quoted entries are strings and 1.5 is a number. The
    // number is refused although its value lies inside the range; 1.1 is the inclusive lower bound
    // and 2.0 the exclusive upper one.
    const struct {
        const char* what;
        std::optional<std::string> json;
        bool loads;
    } cases[] = {
        {"1.1", "\"1.1\"", true},  {"1.9", "\"1.9\"", true},  {"1.0", "\"1.0\"", false},
        {"2.0", "\"2.0\"", false}, {"number", "1.5", false}, {"missing", std::nullopt, false},
    };
    for (const auto& c : cases) {
        const std::string error = LoadError(Complete().Metadata("version", c.json));
        // A missing version or one of the wrong type gives the same text as a version out of
        // range.
        EXPECT_EQ(error, c.loads ? "" : "Unsupported sfx manifest version") << c.what;
    }
}

// The count sizes the list up front and nothing more.
TEST(SfxManifestLoad, CountsAreOnlyHints) {
    // Raw JSON again: too small, negative, the lowest signed 64-bit value, far more than memory
    // could hold, beyond any integer type, and not numbers at all. None may stop the load or
    // change the entries read.
    const char* counts[] = {"0", "1", "-1", "-9223372036854775808", "1000000000000", "1e300", "\"3\"", "null"};
    for (const char* count : counts) {
        SfxDataScope data(StockManifest()
                              .Sfx("a", "A", "a.sfx")
                              .Sfx("b", "B", "b.sfx")
                              .Sfx("c", "C", "c.sfx")
                              .Ambient("r", "R", "r.sfx")
                              .Metadata("count", count)
                              .Metadata("ambientCount", count));
        try {
            const SfxManifest manifest;
            EXPECT_EQ(manifest.SoundEffects().Count(), 3u) << count;
            // Three entries need a capacity of 3 when reserved exactly, or 4 when an empty list
            // grows by doubling (1, 2, 4). Reserving a large count as given would exceed that.
            EXPECT_LE(manifest.SoundEffects().Capacity(), 4u) << count;
            EXPECT_EQ(manifest.AmbientEffects().Count(), 1u) << count;
            EXPECT_EQ(manifest.AmbientEffects().Capacity(), 1u) << count;
        } catch (const std::exception& error) {
            ADD_FAILURE() << count << ": " << error.what();
        }
    }
}

TEST(SfxManifestFailures, MissingFilesAreReportedInEntryOrder) {
    // The last argument, false, lists an entry without creating its file. "z" is added before "a",
    // so sorted output would be noticed.
    SfxDataScope data(StockManifest()
                          .Ambient("r", "R", "r.sfx")
                          .Sfx("z", "Z", "z.sfx", false)
                          .Sfx("ok", "Ok", "ok.sfx")
                          .Sfx("a", "A", "deep\\a.sfx", false));
    const std::string folder = data.effectFolder().string();
    try {
        SfxManifest manifest;
        FAIL() << "loaded with missing files";
    } catch (const std::runtime_error& error) {
        // Both files are named, so the load carries on after the first one missing, and "ok" is
        // left out. The backslash in deep\a.sfx is already a forward slash here.
        EXPECT_EQ(std::string(error.what()),
                  std::string(kMissingHeader) + "\tMissing: " + folder + "/z.sfx\n\tMissing: " + folder + "/deep/a.sfx\n");
    }
}

// A path from the file must not reach outside the effect folder, even where
// a file lies at the place it names.
TEST(SfxManifestFailures, PathsLeavingTheEffectFolderAreRefusedUnseen) {
    // Steps to the parent with either kind of slash, one hidden behind a subfolder, an absolute
    // path, and an empty one. From the effect folder, sub/../../outside.sfx goes down one level
    // and up two, ending beside that folder.
    const char* paths[] = {"../outside.sfx", "..\\outside.sfx", "sub/../../outside.sfx", "/etc/hostname", ""};
    for (const char* path : paths) {
        SfxDataScope data(StockManifest().Ambient("r", "R", "r.sfx").Sfx("bad", "Bad", path, false));
        // This is where the three relative paths lead, so a check for existence alone would accept
        // them. The unnamed stream closes at the end of the statement, and the file is complete
        // before the load.
        std::ofstream(data.base() / "zarn_data" / "outside.sfx") << "outside";
        try {
            SfxManifest manifest;
            ADD_FAILURE() << path << " was accepted";
        } catch (const std::runtime_error& error) {
            // The path is reported as the manifest spells it, backslashes included, and as invalid
            // rather than missing.
            EXPECT_EQ(std::string(error.what()), std::string(kMissingHeader) + "\tInvalid path: " + path + "\n") << path;
        }
    }
}

TEST(SfxManifestFailures, BrokenManifestsFailWithTheirReason) {
    // 200000 open brackets would exhaust the stack of a parser that recurses without a limit; the
    // load must answer with an ordinary parse error.
    const std::string deep = "{\"metadata\": " + std::string(200000, '[');
    const struct {
        const char* what;
        StockManifest manifest;
        std::string rawJson;  // written instead of the manifest when not empty
        const char* error;
    } cases[] = {
        {"no ambient list", Complete().WithoutAmbientList(), "", "No sound effects available"},
        {"no sfx list", Complete().WithoutSfxList(), "", "No sound effects available"},
        {"no metadata", Complete().WithoutMetadata(), "", "No metadata available for sound effects"},
        {"not json", Complete(), "{\"metadata\": ", "Error parsing sound effects manifest"},
        {"deep nesting", Complete(), deep, "Error parsing sound effects manifest"},
        {"an array", Complete(), "[1, 2]", "No metadata available for sound effects"},
    };
    // The array case is valid JSON, so it passes the parser and fails only when the metadata is
    // looked up; the cut-off text fails in the parser itself.
    for (const auto& c : cases) {
        SfxDataScope data(c.manifest);
        // Replaces the manifest the scope has just written, so this must come after the scope and
        // before the load.
        if (!c.rawJson.empty()) std::ofstream(data.effectFolder() / "manifest.json") << c.rawJson;
        try {
            SfxManifest manifest;
            ADD_FAILURE() << c.what << " loaded";
        } catch (const std::runtime_error& error) {
            EXPECT_EQ(std::string(error.what()), c.error) << c.what;
        }
    }
}

TEST(SfxManifestFailures, EntriesWithoutTheirStringsAreRefused) {
    SfxDataScope data;
    const auto folder = data.effectFolder();
    // A scope made without a manifest does not provide the effect folder's contents, and opening a
    // file for writing does not create missing folders.
    std::filesystem::create_directories(folder);
    // Written by hand to give the name as the number 5, where a string is required.
    std::ofstream(folder / "manifest.json")
        << R"({"metadata": {"version": "1.1"}, "ambient": [{"id": "r", "name": 5, "path": "r.sfx"}], "sfx": []})";
    EXPECT_THROW(SfxManifest(), std::runtime_error);
}

TEST(SfxManifestLoad, NoManifestFileGivesAnEmptyManifestSilently) {
    SfxDataScope data;
    // Capturing starts before the load and stops before the checks, so the texts compared below
    // cover the whole construction.
    zarn::test::OutputCapture output;
    const SfxManifest manifest;
    output.Stop();
    // Found tells a missing file from a manifest with empty lists, since the lookups answer alike
    // for both.
    EXPECT_FALSE(manifest.Found());
    EXPECT_FALSE(manifest.HasEffectId("door"));
    EXPECT_EQ(manifest.path("door"), std::nullopt);
    EXPECT_EQ(manifest.SoundEffects().Count(), 0u);
    // A show without stock effects needs no manifest: nothing to say.
    EXPECT_EQ(output.Out(), "");
    EXPECT_EQ(output.Err(), "");
    // The expected location is known even when no file lies there.
    EXPECT_EQ(SfxManifest::FilePath(), (data.effectFolder() / "manifest.json").string());
}

}  // namespace
