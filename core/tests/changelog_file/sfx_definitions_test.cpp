// Sound-effect definition files and the scan of a definition folder.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/Sources/changelog/change_log.h"
#include "core/Sources/changelog/sfx_definitions.h"
#include "tests/support/temp_dir.h"

namespace {

using testing::HasSubstr;

// Writes small JSON files into temporary folders and checks what the two ways of reading
// sound-effect definitions make of them. The single-file tests mostly go through Load, which
// stores the text as def.json and parses it under the fixed label "L", so the failure table can
// spell out whole messages. The folder tests let a ChangeLog scan a directory instead; there the
// file's own path serves as the label. Both ways report faults as std::runtime_error, and each
// test has its own TempDir, so no test sees another's files.
CL::SfxProperties Load(const zarn::test::TempDir& folder, const std::string& json) {
    return CL::LoadSfxPropertiesFromJson("L", folder.write("def.json", json));
}

TEST(SfxDefinitionTest, OnlyEffectIdGivesTheDefaults) {
    zarn::test::TempDir folder;
    // Volume and pan fall back to 0.5 while the other numbers fall back to zero, so a reader that
    // simply zeroed absent keys would fail here.
    const CL::SfxProperties p = Load(folder, R"({"effect_id": "thunder"})");
    EXPECT_EQ(p.effectId(), "thunder");
    EXPECT_EQ(p.name(), "");
    EXPECT_EQ(p.outputPath(), "");
    EXPECT_FLOAT_EQ(p.volume(), 0.5f);
    EXPECT_FLOAT_EQ(p.pan(), 0.5f);
    EXPECT_FLOAT_EQ(p.reverb(), 0.0f);
    EXPECT_EQ(p.fadeInMs(), 0);
    EXPECT_EQ(p.fadeOutMs(), 0);
    EXPECT_EQ(p.repeats(), 0);
    EXPECT_EQ(p.effectIdIndex(), 0);
}

TEST(SfxDefinitionTest, EveryKeyIsRead) {
    zarn::test::TempDir folder;
    // The values differ from the defaults, so a key that was skipped would show. The integer 1 is
    // accepted for a fractional field, and the unknown key is ignored even though it holds an
    // array.
    const CL::SfxProperties p = Load(folder, R"({"name": "Storm", "effect_id": "thunder", "output_path": "OUT2",
        "volume": 1, "pan": 0.25, "repeats": 3, "reverb": 0.25, "fade_out": 1000, "fade_in": 500.9,
        "unknown": [1, 2]})");
    EXPECT_EQ(p.name(), "Storm");
    EXPECT_EQ(p.outputPath(), "OUT2");
    EXPECT_FLOAT_EQ(p.volume(), 1.0f);
    EXPECT_FLOAT_EQ(p.pan(), 0.25f);
    EXPECT_EQ(p.repeats(), 3);
    EXPECT_FLOAT_EQ(p.reverb(), 0.25f);
    EXPECT_EQ(p.fadeOutMs(), 1000);
    // The fraction is dropped, not rounded: 500.9 gives 500, where rounding would give 501.
    EXPECT_EQ(p.fadeInMs(), 500);
}

// The name becomes part of the generated test name, so it has to be unique in the table and made
// of letters, digits and underscores. The message is compared in full, punctuation included.
struct FailureCase {
    const char* name;
    const char* json;
    const char* message;
};

class SfxDefinitionFailureTest : public testing::TestWithParam<FailureCase> {};

// FAIL() returns from the test instead of throwing, so the catch below cannot swallow it. An
// exception of another type escapes the handler and is reported as a failure by the framework.
TEST_P(SfxDefinitionFailureTest, NamesTheLabelAndTheFault) {
    zarn::test::TempDir folder;
    try {
        Load(folder, GetParam().json);
        FAIL() << "read";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), GetParam().message);
    }
}

// The numeric rows sit just past a limit or far beyond it: 65536 is one more than 16 unsigned bits
// hold, and 3000000000 exceeds 2147483647. 1e39 still fits a double, so it parses and is then
// refused as a float for pan, whereas 1e400 fits no double and already fails as a parse error,
// without the field being named.
INSTANTIATE_TEST_SUITE_P(
    Faults, SfxDefinitionFailureTest,
    testing::Values(
        FailureCase{"NoEffectId", R"({"name": "x"})", "The SFX identified as L does not have a effect_id field."},
        FailureCase{"CutShort", "{", "The SFX identified as L has a parse error: 4 Missing a name for object member."},
        FailureCase{"Empty", "", "The SFX identified as L has a parse error: 1 The document is empty."},
        FailureCase{"RootNotObject", R"(["effect_id"])", "The SFX identified as L has an invalid root."},
        FailureCase{"EffectIdNumber", R"({"effect_id": 7})", "The SFX identified as L has an invalid effect_id."},
        FailureCase{"NameNull", R"({"effect_id": "e", "name": null})", "The SFX identified as L has an invalid name."},
        FailureCase{"OutputPathNumber", R"({"effect_id": "e", "output_path": 2})",
                    "The SFX identified as L has an invalid output_path."},
        FailureCase{"VolumeText", R"({"effect_id": "e", "volume": "loud"})",
                    "The SFX identified as L has an invalid volume."},
        FailureCase{"PanBeyondFloat", R"({"effect_id": "e", "pan": 1e39})",
                    "The SFX identified as L has an invalid pan."},
        FailureCase{"RepeatsBeyondInt", R"({"effect_id": "e", "repeats": 3000000000})",
                    "The SFX identified as L has an invalid repeats."},
        FailureCase{"RepeatsBool", R"({"effect_id": "e", "repeats": true})",
                    "The SFX identified as L has an invalid repeats."},
        FailureCase{"FadeInBeyondU16", R"({"effect_id": "e", "fade_in": 65536})",
                    "The SFX identified as L has an invalid fade_in."},
        FailureCase{"FadeOutNegative", R"({"effect_id": "e", "fade_out": -1})",
                    "The SFX identified as L has an invalid fade_out."},
        FailureCase{"FadeOutHuge", R"({"effect_id": "e", "fade_out": 18446744073709551615})",
                    "The SFX identified as L has an invalid fade_out."},
        FailureCase{"VolumeBeyondDouble", R"({"effect_id": "e", "volume": 1e400})",
                    "The SFX identified as L has a parse error: 13 Number too big to be stored in double."}),
    [](const testing::TestParamInfo<FailureCase>& info) { return info.param.name; });

// Numbers of these shapes once crashed the parse: now they read as the zero
// they round to, and as a whole file they are a clear error.
TEST(SfxDefinitionTest, LongNumbersBelowTheDoubleRangeReadAsZero) {
    // This is about 9.2e-352, and the next one about 5.7e-378. Both lie below the smallest
    // positive double, roughly 4.9e-324.
    const std::string longZeroRun = "0." + std::string(351, '0') + "9160759492035360994";
    const std::string longMantissa = "566363636666." + std::string(115, '3') + "e-389";
    zarn::test::TempDir folder;
    const CL::SfxProperties p =
        Load(folder, R"({"effect_id": "e", "volume": )" + longZeroRun + R"(, "pan": )" + longMantissa + "}");
    // Compared exactly, because EXPECT_FLOAT_EQ would also let a tiny nonzero value pass.
    EXPECT_EQ(p.volume(), 0.0f);
    EXPECT_EQ(p.pan(), 0.0f);
    // A bare number is a valid JSON document, so the parse succeeds and the complaint is about the
    // root not being an object.
    try {
        Load(folder, longZeroRun);
        FAIL() << "read";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "The SFX identified as L has an invalid root.");
    }
}

// The label is free text that goes into the message as given. The two spaces before sfxId belong
// to the compared text.
TEST(SfxDefinitionTest, MissingFileNamesPathAndLabel) {
    zarn::test::TempDir folder;
    const std::string path = folder.file("none.json");
    try {
        CL::LoadSfxPropertiesFromJson("@sfx bell", path);
        FAIL() << "read";
    } catch (const std::runtime_error& e) {
        EXPECT_EQ(e.what(),
                  "The SFX config file " + path + " does not exist so  sfxId @sfx bell cannot be configured.");
    }
}

// Joins each id with its effect in list order, so one comparison covers numbering, order and
// pairing. With a.json and b.json scanned, the result is "sfx.1=A", "sfx.2=B".
std::vector<std::string> Ids(const CL::ChangeLog& log) {
    std::vector<std::string> ids;
    for (const auto& effect : log.GetSoundEffects())
        ids.push_back(effect->EventId() + "=" + effect->sfx_properties().effectId());
    return ids;
}

// b.json is written before a.json so that creation order cannot pass for name order. The other
// entries must be passed over without using up a number: outputpaths.json by its name, since
// reading it would fail for want of an effect_id, notes.txt and data.JSON by their extensions,
// where case counts, and c.json because it is a directory.
TEST(SfxFolderScanTest, TakesJsonFilesInNameOrderAndNumbersThemOnEveryScan) {
    zarn::test::TempDir folder;
    folder.write("b.json", R"({"effect_id": "B"})");
    folder.write("a.json", R"({"effect_id": "A"})");
    folder.write("outputpaths.json", R"({"not": "a definition"})");
    folder.write("notes.txt", "x");
    folder.write("data.JSON", R"({"effect_id": "upper"})");
    std::filesystem::create_directory(folder.file("c.json"));

    CL::ChangeLog log;
    log.CreateSoundEffectsFromConfig(folder.path().string());
    EXPECT_EQ(Ids(log), (std::vector<std::string>{"sfx.1=A", "sfx.2=B"}));
    EXPECT_EQ(log.GetSoundEffects().front()->abs_time(), 0u);
    // A second scan appends to the list and starts numbering at 1 again, so the same id can then
    // occur twice in one log.
    log.CreateSoundEffectsFromConfig(folder.path().string());
    EXPECT_EQ(Ids(log), (std::vector<std::string>{"sfx.1=A", "sfx.2=B", "sfx.1=A", "sfx.2=B"}));
}

// The bad file sits between two good ones: the effect from a.json stays in the log, and c.json is
// not reached.
TEST(SfxFolderScanTest, FaultyFileStopsTheScanKeepingWhatCameBefore) {
    zarn::test::TempDir folder;
    folder.write("a.json", R"({"effect_id": "A"})");
    const std::string bad = folder.write("b.json", R"({"name": "no id"})");
    folder.write("c.json", R"({"effect_id": "C"})");
    CL::ChangeLog log;
    try {
        log.CreateSoundEffectsFromConfig(folder.path().string());
        FAIL() << "scanned";
    } catch (const std::runtime_error& e) {
        EXPECT_EQ(e.what(), "The SFX identified as " + bad + " does not have a effect_id field.");
    }
    EXPECT_EQ(Ids(log), std::vector<std::string>{"sfx.1=A"});
}

TEST(SfxFolderScanTest, MissingFolderAppendsNothing) {
    zarn::test::TempDir folder;
    const std::string missing = folder.file("none");
    folder.write("file", "x");
    CL::ChangeLog log;
    // A path that does not exist and a path to a regular file get the same message.
    for (const std::string& path : {missing, folder.file("file")}) {
        try {
            log.CreateSoundEffectsFromConfig(path);
            FAIL() << path;
        } catch (const std::runtime_error& e) {
            EXPECT_EQ(e.what(), "Could not read SFX directory. Directory does not exist: " + path);
        }
    }
    EXPECT_TRUE(log.GetSoundEffects().empty());
}

}  // namespace
