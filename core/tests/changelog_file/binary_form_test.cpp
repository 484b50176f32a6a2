// The binary change-log form: the exact image of a small log, the version the
// writer chooses, and what the reader accepts and refuses.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstddef>
#include <filesystem>
#include <ios>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/Sources/changelog/change_log.h"
#include "core/Sources/changelog/change_log_exceptions.h"
#include "core/Sources/common/binary_io.h"
#include "core/Sources/common/file_io.h"
#include "core/Sources/sequences/block_io.h"
#include "core/tests/changelog_file/changelog_file_support.h"
#include "kit/exceptions.h"
#include "kit/rapidjson.h"
#include "tests/support/temp_dir.h"

namespace {

using namespace changelog_file_test;
using testing::HasSubstr;
using zarn::test::ChangeLogBuilder;

// Fixes the binary form byte by byte, along with the rules for choosing and accepting versions.
// Small logs come from the builder, are turned into bytes for a requested version, and are read
// back through the constructors for bytes, streams and paths. The writer may settle on a lower
// version than requested, or on JSON, depending on what the log holds. The refusal tests mostly
// patch a few bytes of MinimalImage() at offsets shared through the support header, so a change of
// layout has to be made there too.
TEST(ChangeLogBinaryTest, NewLogSavesAsExactlyOneFileWithTheKnownImage) {
    zarn::test::TempDir folder;
    CL::ChangeLog log = Minimal().Build();
    const std::string path = log.Save(folder.path().string());

    const std::string name = "s-" + kIdText + "-0.0.logdata";
    EXPECT_EQ(path, folder.file(name));
    std::vector<std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder.path())) {
        files.push_back(entry.path().filename().string());
    }
    // Compares the whole folder listing, so a temporary or backup file left behind by the save
    // would also fail the test.
    EXPECT_EQ(files, std::vector<std::string>{name});

    const std::vector<uint8_t> bytes = zarn::ReadBinaryFile(path);
    ASSERT_EQ(bytes.size(), kMinimalBytes);
    EXPECT_EQ(bytes, MinimalImage());
    EXPECT_EQ(log.SaveToVector(), MinimalImage());
}

// In kBinaryThenJson the JSON object follows the last binary byte directly; in kJson there is no
// binary part at all.
enum class Form { kBinary, kBinaryThenJson, kJson };

struct VersionCase {
    const char* name;
    // What the writer is asked for. What it settles on is `written`, which can be lower: a plain
    // log asked for as 6.0 comes out as 2.0.
    cmn::FileVersion requested;
    CL::ChangeLog log;
    Form form;
    cmn::FileVersion written;
    int blocksInSong;  // the K byte of song "1"; -1 where there is no binary part
    // Can be lower than the number put in: a file of version 3.0 has no place for the effect, so
    // that case expects 0.
    size_t songSoundEffectsReadBack;
};

// The same log with one song sound effect appears three times. Asked for as 5.0 it is written as
// 4.0 with a tenth block, as 3.0 the effect is dropped and nine blocks remain, and as 6.0 the
// whole log becomes JSON.
std::vector<VersionCase> VersionCases() {
    return {
        {"PlainLogGoesDownToBinary2", {6, 0}, Minimal().Build(), Form::kBinary, {2, 0}, 9, 0},
        {"OutputPathGivesBinary5WithJson",
         {6, 0},
         Minimal().Output("OUT1", "Main").Build(),
         Form::kBinaryThenJson,
         {5, 0},
         9,
         0},
        {"NetworkPathGivesJson6",
         {6, 0},
         Minimal().Network(zarn::test::QLabPeer()).Build(),
         Form::kJson,
         {6, 0},
         -1,
         0},
        {"SongSoundEffectAt5GivesBinary4",
         {5, 0},
         Minimal().Sfx(100, zarn::test::SfxProps("bell")).Build(),
         Form::kBinary,
         {4, 0},
         10,
         1},
        {"SongSoundEffectAt3IsLeftOut",
         {3, 0},
         Minimal().Sfx(100, zarn::test::SfxProps("bell")).Build(),
         Form::kBinary,
         {3, 0},
         9,
         0},
        {"SoundEffectIsAdvancedAt6",
         {6, 0},
         Minimal().Sfx(100, zarn::test::SfxProps("bell")).Build(),
         Form::kJson,
         {6, 0},
         -1,
         1},
    };
}

class ChangeLogVersionChoiceTest : public testing::TestWithParam<VersionCase> {};

// Gives a marker text in place of an error, so a broken document shows up as a failed comparison.
// IsObject() has to come before HasMember(), which RapidJSON allows on objects only. The result is
// copied into a string because the document's own text goes away on return.
std::string JsonVersion(const std::string& json) {
    rapidjson::Document document;
    document.Parse(json.data(), json.size());
    if (document.HasParseError() || !document.IsObject() || !document.HasMember("version") ||
        !document["version"].IsString()) {
        return "<no version>";
    }
    return document["version"].GetString();
}

TEST_P(ChangeLogVersionChoiceTest, WritesTheChosenForm) {
    const VersionCase& c = GetParam();
    const std::vector<uint8_t> bytes = Written(c.log, c.requested);
    ASSERT_FALSE(bytes.empty());
    const std::string text = AsText(bytes);
    const std::string writtenText =
        std::to_string(c.written.majorVersion) + "." + std::to_string(c.written.minorVersion);

    if (c.form == Form::kJson) {
        EXPECT_EQ(bytes[0], '{');
        EXPECT_EQ(JsonVersion(text), writtenText);
    } else {
        // Guards the fixed-offset reads below.
        ASSERT_GT(bytes.size(), kFirstBlockOffset);
        EXPECT_EQ(text.substr(0, 8), "ZARNCHLG");
        EXPECT_EQ(bytes[8], c.written.majorVersion);
        EXPECT_EQ(bytes[9], c.written.minorVersion);
        EXPECT_EQ(bytes[kBlockCountOffset], c.blocksInSong);
        // With nine blocks the binary part is as long as the minimal image: the output path goes
        // into the JSON part, and a dropped effect takes no bytes.
        size_t binaryEnd = kMinimalBytes;
        if (c.blocksInSong == 10) {
            // Measures the effect's record by writing it to a counter, in the version actually
            // written, since a record's size may depend on it.
            cmn::ByteCounter record;
            c.log.GetSongLog("1")->GetSfxs().front().WriteBinary(record, c.written);
            // The tenth block adds five bytes of its own plus the record: a record of 40 bytes
            // would move the end by 45.
            binaryEnd += 5 + record.count();
        }
        if (c.form == Form::kBinaryThenJson) {
            ASSERT_GT(bytes.size(), binaryEnd);
            // The JSON starts exactly where the binary part ends, with nothing between them.
            EXPECT_EQ(bytes[binaryEnd], '{');
            EXPECT_EQ(JsonVersion(text.substr(binaryEnd)), writtenText);
        } else {
            EXPECT_EQ(bytes.size(), binaryEnd);
        }
    }

    const CL::ChangeLog read(bytes);
    // A log that was read reports the version found in the file, not the one that was requested.
    EXPECT_EQ(read.GetFileVersion(), c.written);
    EXPECT_EQ(read.GetSongLog("1")->GetSfxs().size(), c.songSoundEffectsReadBack);
    // Output paths have to come back in every case, including the one where they exist only in the
    // JSON part.
    EXPECT_EQ(read.GetOutputPaths().size(), c.log.GetOutputPaths().size());
}

// The case name becomes part of the test name, so it must be unique and made of letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, ChangeLogVersionChoiceTest, testing::ValuesIn(VersionCases()),
                         [](const testing::TestParamInfo<VersionCase>& info) { return info.param.name; });

TEST(ChangeLogBinaryTest, SongSoundEffectBlockFollowsTheNineInFileOrder) {
    const CL::ChangeLog log = Minimal().Sfx(100, zarn::test::SfxProps("bell")).Build();
    const std::vector<uint8_t> bytes = Written(log, {5, 0});
    std::string codes;
    // The nine always-written blocks are empty here: five bytes each.
    for (size_t i = 0; i < 10; ++i) codes.push_back(static_cast<char>(bytes.at(kFirstBlockOffset + 5 * i)));
    // The tenth code can be read at a fixed place, 45 bytes after the first, because the nine
    // blocks before it are empty. It is 'Q', the song's sound effects.
    EXPECT_EQ(codes, "@ABCDELNMQ");
}

struct ReadCase {
    const char* name;
    cmn::FileVersion version;
    bool accepted;
};

class ChangeLogHeaderVersionTest : public testing::TestWithParam<ReadCase> {};

// Only the two version bytes change and the rest stays the 2.0 image, so each accepted version
// must read that same body. The cases sit on the edges: 1.0 is refused and 1.1 read, 6.9 is read
// and 7.0 refused.
TEST_P(ChangeLogHeaderVersionTest, AcceptsFrom11UpToBut7) {
    std::vector<uint8_t> bytes = MinimalImage();
    bytes[8] = GetParam().version.majorVersion;
    bytes[9] = GetParam().version.minorVersion;
    if (GetParam().accepted) {
        const CL::ChangeLog log(bytes);
        EXPECT_EQ(log.GetFileVersion(), GetParam().version);
        EXPECT_EQ(log.GetShowName(), "S");
        EXPECT_EQ(log.GetLicenseId().uuid_string(), kIdText);
        EXPECT_EQ(log.GetSongLog("1")->GetSongLength(), 1920u);
    } else {
        try {
            const CL::ChangeLog log(bytes);
            FAIL() << "read";
        } catch (const CL::ChangeLogVersionError& e) {
            EXPECT_STREQ(e.what(), "Unsupported ShowData Version");
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Versions, ChangeLogHeaderVersionTest,
                         testing::Values(ReadCase{"V1_0", {1, 0}, false}, ReadCase{"V1_1", {1, 1}, true},
                                         ReadCase{"V6_9", {6, 9}, true}, ReadCase{"V7_0", {7, 0}, false}),
                         [](const testing::TestParamInfo<ReadCase>& info) { return info.param.name; });

TEST(ChangeLogReadTest, FirstByteChoosesTheForm) {
    const CL::ChangeLog source = Minimal().Version(2, 3).Network(zarn::test::QLabPeer()).Build();
    std::ostringstream json;
    // The network path is something the binary form cannot carry, and WriteJson is called
    // directly, so the text starts with '{' whatever the saver would choose.
    source.WriteJson(json, {6, 0});
    std::istringstream in(json.str());
    const CL::ChangeLog fromJson(in);
    EXPECT_EQ(fromJson.GetVersion(), cmn::ZARNVersion(2, 3));
    EXPECT_EQ(fromJson.GetLicenseId().uuid_string(), kIdText);

    // Neither "Z" nor "{": handed to the JSON reader, which refuses it.
    std::istringstream other("X" + json.str());
    EXPECT_THROW(CL::ChangeLog{other}, std::runtime_error);

    std::vector<uint8_t> badTag = MinimalImage();
    // The first byte is still 'Z', so the binary reader is chosen and must then reject the tag as
    // a whole.
    badTag[4] = 'X';
    try {
        const CL::ChangeLog log(badTag);
        FAIL() << "read";
    } catch (const cmn::FileHeaderError& e) {
        EXPECT_STREQ(e.what(), "Not a valid CHLG file.");
    }
}

TEST(ChangeLogReadTest, UnknownBlockCodeNamesCodeAndOffset) {
    std::vector<uint8_t> bytes = MinimalImage();
    // 'S' is 0x53, the code in the message. A song log in memory has a sequence with this code,
    // but the binary reader knows no such block.
    bytes[kFirstBlockOffset] = 'S';
    try {
        const CL::ChangeLog log(bytes);
        FAIL() << "read";
    } catch (const CL::UnknownSequenceType& e) {
        EXPECT_STREQ(e.what(), "SongLog found unknown event code: 0X53 at 47");
    }
}

// Removes the block with the code from the single song of the minimal image.
std::vector<uint8_t> WithoutBlock(char code) {
    std::vector<uint8_t> bytes = MinimalImage();
    // Steps by five because each block of the minimal image is empty and so has the same size;
    // this would not work on an image with events in it.
    for (size_t at = kFirstBlockOffset; at < bytes.size(); at += 5) {
        if (bytes[at] == static_cast<uint8_t>(code)) {
            bytes.erase(bytes.begin() + static_cast<std::ptrdiff_t>(at),
                        bytes.begin() + static_cast<std::ptrdiff_t>(at + 5));
            // The count has to drop with the block. Otherwise the reader would look for a ninth
            // block past the end and fail for another reason than the one under test.
            --bytes[kBlockCountOffset];
            return bytes;
        }
    }
    return bytes;
}

TEST(ChangeLogReadTest, MissingAlwaysWrittenBlockFailsTheCompletionCheck) {
    try {
        const CL::ChangeLog log(WithoutBlock('C'));
        FAIL() << "read";
    } catch (const std::logic_error& e) {
        // The shortened file reads without error as far as its bytes go; it is the check for
        // completeness that names the sequence left out.
        EXPECT_THAT(e.what(), HasSubstr("Missing transpositions"));
    }
}

TEST(ChangeLogReadTest, BlocksInAnotherOrderReadTheSame) {
    // Puts events into four of the blocks, so they differ in length and a reader relying on fixed
    // places would go wrong.
    const CL::ChangeLog source = Minimal().Vamp(480, 960).Marker(0, "Top").Caesura(720).Fermata(100, 200).Build();
    const std::vector<uint8_t> bytes = Written(source, {6, 0});
    // The blocks are written again below as version 2.0, so the header copied in front of them
    // must say the same.
    ASSERT_EQ(bytes[8], 2);
    // The same header and song identity, then the nine blocks last to first.
    std::string reversed = AsText(bytes).substr(0, kFirstBlockOffset);
    const auto& sequences = source.GetSongLog("1")->GetAllSequences();
    // Counts down with an int, since an unsigned index would never fall below 0. Indexes 0 to 8
    // are the nine blocks of a 2.0 file; the sequences from 9 on have no block there.
    for (int i = 8; i >= 0; --i) {
        std::ostringstream block;
        sequences[static_cast<size_t>(i)]->WriteBinary(block, {2, 0});
        reversed += block.str();
    }
    // The same total length shows that no block was lost or doubled before the two logs are
    // compared.
    ASSERT_EQ(reversed.size(), bytes.size());
    const CL::ChangeLog inOrder(bytes);
    const CL::ChangeLog shuffled(std::vector<uint8_t>(reversed.begin(), reversed.end()));
    EXPECT_TRUE(inOrder == shuffled);
    // Equality alone would also hold if both logs had lost their events, so the contents are
    // counted as well.
    EXPECT_EQ(shuffled.GetSongLog("1")->GetCaesuras().size(), 1u);
    EXPECT_EQ(shuffled.GetSongLog("1")->GetMarkers().size(), 1u);
}

TEST(ChangeLogReadTest, SongCountBeyondTheBytesIsRefusedBeforeReading) {
    std::vector<uint8_t> bytes = MinimalImage();
    // Both bytes of the count become 0xFF, which makes 65535. The count must be held against the
    // bytes that remain before any song is read.
    bytes[kSongCountOffset] = 0xFF;
    bytes[kSongCountOffset + 1] = 0xFF;
    try {
        const CL::ChangeLog log(bytes);
        FAIL() << "read";
    } catch (const std::ios_base::failure& e) {
        EXPECT_THAT(e.what(), HasSubstr("65535 song logs"));
    }
}

TEST(ChangeLogReadTest, EveryCutShortImageIsRefused) {
    const std::vector<uint8_t> whole = Written(Minimal().Vamp(480, 960).Marker(10, "Top").Build(), {6, 0});
    // Covers every length from an empty file to one byte short, including cuts that fall exactly
    // between two blocks. The full length is left out because it is valid.
    for (size_t size = 0; size < whole.size(); ++size) {
        const std::vector<uint8_t> cut(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(size));
        // Accepts any standard exception, as the kind may depend on where the cut falls.
        EXPECT_THROW(CL::ChangeLog{cut}, std::exception) << size << " bytes";
    }
}

TEST(ChangeLogReadTest, PathThatCannotBeReadIsAnIoErrorNamingIt) {
    zarn::test::TempDir folder;
    // Two ways to fail: a file that does not exist and a path that is a folder. Both must give the
    // same kind of error and name the path.
    for (const std::string& path : {folder.file("missing.logdata"), folder.path().string()}) {
        try {
            const CL::ChangeLog log(path);
            FAIL() << path;
        } catch (const kit::IoError& e) {
            EXPECT_THAT(e.what(), HasSubstr(path));
        }
    }
}

TEST(ChangeLogReadTest, PathFormRemembersFolderNameAndTime) {
    zarn::test::TempDir folder;
    const std::string path = folder.write("c-s-" + kIdText + "-4.2.logdata", AsText(MinimalImage()));
    CL::ChangeLog log(path);
    EXPECT_EQ(log.GetModifiedTime(), zarn::GetFileLastModifiedTime(path));
    // Without this, the comparison above would also pass if both times were 0, the value for a log
    // that came from no file.
    EXPECT_NE(log.GetModifiedTime(), 0u);
    EXPECT_EQ(log.GetFileVersion(), cmn::FileVersion(2, 0));
    // The stream and byte forms know no file.
    EXPECT_EQ(CL::ChangeLog(MinimalImage()).GetModifiedTime(), 0u);
}

}  // namespace
