// The output paths' device file and the naming rule of new paths.
#include <gtest/gtest.h>

#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/Sources/changelog/output_path_device_file.h"
#include "tests/support/temp_dir.h"

namespace zarn::test {
namespace {

using CL::DeviceFileText;
using CL::MakeUniquePathName;
using CL::ReadDeviceFile;
using CL::WriteDeviceFile;

// One call of the naming rule: the name asked for, the names already in use, and the name that
// must come back.
struct NameCase {
    const char* requested;
    std::vector<std::string> existing;
    const char* expected;
};

class UniquePathName : public ::testing::TestWithParam<NameCase> {};

// A match is the requested name itself, which counts as number 1, or that name followed by one
// whitespace character and digits. With "Stage" and "Stage 3" in use the highest number is 3, so
// the result is "Stage 4" and the gap at 2 stays open. Without a match the request comes back
// unchanged.
TEST_P(UniquePathName, TakesOneMoreThanTheHighestNumberTaken) {
    EXPECT_EQ(MakeUniquePathName(GetParam().requested, GetParam().existing), GetParam().expected);
}

// The order of the existing names has no influence, and letter case does. The requested name is
// taken whole, so a taken "Stage 2" gives "Stage 2 2" and not "Stage 3". 2147483647 is still
// accepted as a number, so adding one must not overflow a signed 32-bit integer.
INSTANTIATE_TEST_SUITE_P(
    Names, UniquePathName,
    ::testing::Values(NameCase{"Stage", {}, "Stage"}, NameCase{"Stage", {"Stage"}, "Stage 2"},
                      NameCase{"Stage", {"Stage", "Stage 3"}, "Stage 4"},
                      NameCase{"Stage", {"Stage 3", "Stage"}, "Stage 4"},
                      NameCase{"Stage", {"Stage 2", "Stage"}, "Stage 3"},
                      NameCase{"Stage", {"stage"}, "Stage"}, NameCase{"Stage", {"Stage  2"}, "Stage"},
                      NameCase{"Stage 2", {"Stage 2"}, "Stage 2 2"},
                      NameCase{"Speaker (L)", {"Speaker (L)"}, "Speaker (L) 2"},
                      // Any one whitespace character counts; leading zeros too.
                      NameCase{"Stage", {"Stage\t007"}, "Stage 8"},
                      // A number beyond 32 bits is no numbered form of the name.
                      NameCase{"Stage", {"Stage 99999999999"}, "Stage"},
                      NameCase{"Stage", {"Stage 2147483647"}, "Stage 2147483648"},
                      NameCase{"Stage", {"Stage 2x", "Stage -3", "Stage "}, "Stage"}));

// The paths go in as b1, a1 and must come out as a1, b1. The text holds just id and hwid, and the
// default device is stored as an empty hwid.
TEST(DeviceFile, IsWrittenCompactInIdOrder) {
    CL::OutputPathMapT paths;
    paths["b1"] = CL::OutputPath("b1", "Band", "d1", "Desk");
    paths["a1"] = CL::OutputPath("a1", "Apron", "", "(default)");
    EXPECT_EQ(DeviceFileText(paths), R"({"outputpaths":[{"id":"a1","hwid":""},{"id":"b1","hwid":"d1"}]})");
    // The array is written even when empty, because the reader rejects a file without that field.
    EXPECT_EQ(DeviceFileText({}), R"({"outputpaths":[]})");
}

TEST(DeviceFile, ReadsBackWhatWasWrittenAndTheLaterOfTwoEntries) {
    TempDir folder;
    const std::string path = folder.file("outputpathdevices.json");
    CL::OutputPathMapT paths;
    // The quote and the backslash have to be escaped on writing and restored on reading.
    paths["x\"1"] = CL::OutputPath("x\"1", "Quote", "dev\\1", "D");
    WriteDeviceFile(path, paths);
    CL::OutputPathMapT read = ReadDeviceFile(path);
    ASSERT_EQ(read.size(), 1u);
    EXPECT_EQ(read.at("x\"1").GetDeviceId(), "dev\\1");
    // The file carries no names, so a path read from it has an empty one.
    EXPECT_EQ(read.at("x\"1").GetName(), "");

    // The temporary stream closes at the end of the statement, so the text is on disk before the
    // next read. Member order, spacing and unknown members must not matter, and of the two entries
    // for id a the later one, h2, wins.
    std::ofstream(path) << " { \"other\": 1, \"outputpaths\" : [ {\"hwid\":\"h1\",\"id\":\"a\"},"
                           " {\"id\":\"a\",\"hwid\":\"h2\",\"extra\":[]} ] } ";
    read = ReadDeviceFile(path);
    ASSERT_EQ(read.size(), 1u);
    EXPECT_EQ(read.at("a").GetDeviceId(), "h2");
}

struct BadFileCase {
    const char* name;
    const char* text;
    const char* error;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of the
// type.
void PrintTo(const BadFileCase& c, std::ostream* out) { *out << c.name; }

class BadDeviceFile : public ::testing::TestWithParam<BadFileCase> {};

// The message is compared in full, including the double spaces some texts contain. Another
// exception type is not caught here and fails the test.
TEST_P(BadDeviceFile, ThrowsItsMessage) {
    TempDir folder;
    const std::string path = folder.file("outputpathdevices.json");
    std::ofstream(path) << GetParam().text;
    try {
        ReadDeviceFile(path);
        FAIL() << "no error";
    } catch (const std::runtime_error& error) {
        EXPECT_EQ(std::string(error.what()), GetParam().error);
    }
}

const char* const kNoField =
    "The output path config file does not contain a field called \"outputpaths\" and cannot be read.";

// An entry without an id is located by its predecessor's id, or as the first one found. An empty
// hwid is valid, but a null one counts as missing. With an empty id of its own, the entry is
// reported as the first found.
INSTANTIATE_TEST_SUITE_P(
    Files, BadDeviceFile,
    ::testing::Values(
        BadFileCase{"OpenBrace", "{", "The output path config file has a parse error: 4 Missing a name for object member."},
        BadFileCase{"NoField", R"({"paths":[]})", kNoField}, BadFileCase{"ArrayRoot", R"([1])", kNoField},
        BadFileCase{"FieldNotArray", R"({"outputpaths":{"id":"a"}})", kNoField},
        BadFileCase{"FirstWithoutId", R"({"outputpaths":[{"hwid":"h"}]})",
                    "The first outputpath found  does not have an id. Failing."},
        BadFileCase{"LaterWithoutId", R"({"outputpaths":[{"id":"a","hwid":""},{"hwid":"h"}]})",
                    "The outputpath after the outputpath with id a  does not have an id. Failing."},
        BadFileCase{"NumericId", R"({"outputpaths":[{"id":7,"hwid":"h"}]})",
                    "The first outputpath found  does not have an id. Failing."},
        BadFileCase{"EntryNotObject", R"({"outputpaths":["a"]})",
                    "The first outputpath found  does not have an id. Failing."},
        BadFileCase{"WithoutHwid", R"({"outputpaths":[{"id":"a"}]})",
                    "The outputpath with id a  does not have a hwid. Failing."},
        BadFileCase{"NullHwid", R"({"outputpaths":[{"id":"","hwid":null}]})",
                    "The first outputpath found  does not have a hwid. Failing."}),
    [](const auto& info) { return std::string(info.param.name); });

// The inner catch checks the text and rethrows, so that the outer check also fails when nothing is
// thrown at all.
TEST(DeviceFile, AMissingFileSaysSo) {
    TempDir folder;
    const std::string path = folder.file("outputpathdevices.json");
    EXPECT_THROW(
        {
            try {
                ReadDeviceFile(path);
            } catch (const std::runtime_error& error) {
                EXPECT_EQ(std::string(error.what()), "The Output path config file " + path + " does not exist.");
                throw;
            }
        },
        std::runtime_error);
}

}  // namespace
}  // namespace zarn::test
