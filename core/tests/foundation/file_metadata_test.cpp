#include <gtest/gtest.h>

#include "core/Sources/meta/file_metadata.h"
#include "tests/support/temp_dir.h"

namespace {

using zarn::meta::FileMetadata;
using zarn::meta::ZarnFileMetadataDict;

std::vector<uint8_t> Sha256OfAbc() {
    return {0xba, 0x78, 0x16, 0xbf, 0x8f, 0x01, 0xcf, 0xea, 0x41, 0x41, 0x40, 0xde, 0x5d, 0xae, 0x22, 0x23,
            0xb0, 0x03, 0x61, 0xa3, 0x96, 0x17, 0x7a, 0x9c, 0xb4, 0x10, 0xff, 0x61, 0xf2, 0x00, 0x15, 0xad};
}

TEST(FileMetadata, ReadsSizeTimeAndDigestOfAFile) {
    zarn::test::TempDir dir;
    const std::string path = dir.write("abc.txt", "abc");
    const auto withDigest = FileMetadata::CreateWithFileName(path, true);
    EXPECT_EQ(withDigest.FileName(), path);
    EXPECT_EQ(withDigest.Size(), 3u);
    EXPECT_EQ(withDigest.Modified(), zarn::meta::GetModifiedTime(path));
    EXPECT_EQ(withDigest.Checksum(), Sha256OfAbc());

    const auto withoutDigest = FileMetadata::CreateWithFileName(path, false);
    EXPECT_TRUE(withoutDigest.Checksum().empty());
    EXPECT_FALSE(withoutDigest.GetMatchesChecksum(withoutDigest)) << "no checksum never matches";
}

TEST(FileMetadata, AMissingPathIsAnIoError) {
    zarn::test::TempDir dir;
    const std::string path = dir.file("missing");
    try {
        FileMetadata::CreateWithFileName(path, true);
        FAIL();
    } catch (const zarn::meta::JsonFileMetadataIoError& e) {
        EXPECT_EQ(std::string(e.what()), "JsonFileMetadataIoError" + path + " is not a valid file");
    }
}

TEST(FileMetadata, MatchesCompareDigestThenEverything) {
    const auto a = FileMetadata::CreateWithMetadata(3, 10.0, Sha256OfAbc());
    const auto b = FileMetadata::CreateWithMetadata(4, 10.0, Sha256OfAbc());
    EXPECT_TRUE(a.GetMatchesChecksum(b));
    EXPECT_FALSE(a.GetMatchesAll(b));
    EXPECT_TRUE(a.GetMatchesAll(FileMetadata::CreateWithMetadata(3, 10.0, Sha256OfAbc())));
}

TEST(FileMetadataDict, ReadsAServersList) {
    const auto dict = ZarnFileMetadataDict::CreateFromString(R"({
        "show.showdata": [4294967296, 1700000000.5, "0xba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"],
        "a.score": [3, 1700000000, "abc"],
        "empty": [0, 0, ""],
        "a.score": [5, 1, "0xA"]
    })");
    ASSERT_EQ(dict->Data().size(), 3u);
    EXPECT_EQ(dict->Data().at("show.showdata").Size(), 4294967296u) << "sizes past 2^31 keep their value";
    EXPECT_EQ(dict->Data().at("show.showdata").Checksum(), Sha256OfAbc());
    EXPECT_EQ(dict->Data().at("a.score").Size(), 5u) << "the last occurrence wins";
    EXPECT_EQ(dict->Data().at("a.score").Checksum(), std::vector<uint8_t>{0x0A});
    EXPECT_TRUE(dict->Data().at("empty").Checksum().empty());
    EXPECT_EQ(dict->TotalSize(), 4294967296u + 5u);
}

TEST(FileMetadataDict, EmptyObjectAndMissingNames) {
    auto dict = ZarnFileMetadataDict::CreateFromString("{}");
    EXPECT_EQ(dict->TotalSize(), 0u);
    EXPECT_EQ((*dict)["new"].Size(), 0u);
    EXPECT_EQ(dict->Data().size(), 1u);
}

TEST(FileMetadataDict, RefusesBadJsonAndOtherLayouts) {
    try {
        ZarnFileMetadataDict::CreateFromString("{not json");
        FAIL();
    } catch (const zarn::meta::JsonFileMetadataBadData& e) {
        EXPECT_STREQ(e.what(), "JsonFileMetadataBadDataNo JSON object found Data.");
    }
    for (const char* bad : {"[]", R"({"a": 1})", R"({"a": [1, 2]})", R"({"a": ["1", 2, ""]})",
                            R"({"a": [-1, 2, ""]})", R"({"a": [1, "x", ""]})", R"({"a": [1, 2, 3]})",
                            R"({"a": [1.5, 2, ""]})", R"({"a": [1, 2, "zz"]})", R"({"a": [1, 2, "0a-1"]})",
                            R"({"a": [1, 2, "0a+1"]})", R"({"a": [1, 2, " a0b"]})", R"({"a": [1, 2, "0a0x"]})",
                            R"({"a": [1, 2, "0x-1"]})"}) {
        EXPECT_THROW(ZarnFileMetadataDict::CreateFromString(bad), zarn::meta::JsonFileMetadataBadData) << bad;
    }
}

// The digest takes hex digits only, after an optional "0x".
TEST(FileMetadataDict, DigestsAreHexDigits) {
    const auto dict = ZarnFileMetadataDict::CreateFromString(R"({"a": [1, 2, "0A1bff"], "b": [1, 2, "0x1"], "c": [1, 2, ""]})");
    EXPECT_EQ(dict->Data().at("a").Checksum(), (std::vector<uint8_t>{0x0A, 0x1B, 0xFF}));
    EXPECT_EQ(dict->Data().at("b").Checksum(), (std::vector<uint8_t>{0x01}));
    EXPECT_TRUE(dict->Data().at("c").Checksum().empty());
}

// The list comes from the cast server: nesting deeper than any call stack
// holds is refused like other bad data, never a crash.
TEST(FileMetadataDict, RefusesNestingDeeperThanTheStack) {
    const size_t depth = 1'000'000;
    const std::string open(depth, '[');
    const std::string nested = open + std::string(depth, ']');
    for (const std::string& bad : {open, nested, "{\"a\": " + nested + "}"}) {
        EXPECT_THROW(ZarnFileMetadataDict::CreateFromString(bad), zarn::meta::JsonFileMetadataBadData);
    }
}

}  // namespace
