// The score archive reader on archives of our own writer: the pages it keeps,
// damaged and cut archives, and each limit hit once.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "score_archive/Sources/score_archive_reader.h"
#include "tests/support/score/score_archive_writer.h"

namespace zarn::test {
namespace {

using score_archive::ReadScoreArchive;
using score_archive::ScoreArchiveLimits;
using score::GreyPng;
using score::WriteTar;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

using Names = std::vector<std::string>;

Names NamesOf(const score_archive::ScoreArchiveContents& contents) {
    Names names;
    for (const score_archive::ScorePage& page : contents.pages) names.push_back(page.name);
    return names;
}

// Three small pages: each entry is one 512-byte header and one 512-byte block.
const std::vector<score::TarEntry> kThreePages = {
    {"1.png", GreyPng(10)}, {"2.png", GreyPng(20)}, {"3.png", GreyPng(30)}};

class ScoreArchiveFormats : public ::testing::TestWithParam<bool> {};

TEST_P(ScoreArchiveFormats, KeepsThePngPagesInArchiveOrderAndSkipsTheRest) {
    const std::string tar = WriteTar({{"pages/page10.png", GreyPng(1)},
                                      {"._page1.png", GreyPng(2)},
                                      {".hidden/1.png", GreyPng(3)},
                                      {"notes.txt", "no page"},
                                      {"scan.PNG", GreyPng(4)},
                                      {"page2.png", GreyPng(5)}},
                                     GetParam());
    const auto contents = ReadScoreArchive(tar, {});
    EXPECT_THAT(NamesOf(contents), ElementsAre("pages/page10.png", "page2.png"));
    ASSERT_EQ(contents.pages.size(), 2u);
    EXPECT_EQ(contents.pages[0].bytes, GreyPng(1));
    EXPECT_EQ(contents.pages[1].bytes, GreyPng(5));
    EXPECT_THAT(contents.warnings, IsEmpty());
}

INSTANTIATE_TEST_SUITE_P(PlainAndGzip, ScoreArchiveFormats, ::testing::Bool());

struct DamageCase {
    const char* name;
    std::string bytes;
    Names pages;
    const char* warning;  // empty: none
};

class DamagedArchives : public ::testing::TestWithParam<DamageCase> {};

TEST_P(DamagedArchives, KeepThePagesBeforeTheDamageAndSayWhy) {
    const auto contents = ReadScoreArchive(GetParam().bytes, {});
    EXPECT_EQ(NamesOf(contents), GetParam().pages);
    if (*GetParam().warning == '\0') {
        EXPECT_THAT(contents.warnings, IsEmpty());
    } else {
        ASSERT_EQ(contents.warnings.size(), 1u);
        EXPECT_THAT(contents.warnings[0], HasSubstr(GetParam().warning));
        // One line of printable text, whatever the archive held.
        for (const char c : contents.warnings[0]) EXPECT_TRUE(c >= 0x20 && c < 0x7F) << int{c};
    }
}

std::string Cut(const std::string& bytes, size_t length) { return bytes.substr(0, length); }

std::string WithByte(std::string bytes, size_t at, char value) {
    bytes.at(at) = value;
    return bytes;
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, DamagedArchives,
    ::testing::Values(
        DamageCase{"Empty", "", {}, "Failed to open in-memory archive:"},
        DamageCase{"NotAnArchive", std::string(2048, 'x'), {}, "Failed to open in-memory archive:"},
        DamageCase{"CutInTheThirdHeader", Cut(WriteTar(kThreePages, false), 2 * 1024 + 100), {"1.png", "2.png"},
                   "damaged after 2 pages"},
        DamageCase{"CutInTheSecondPage", Cut(WriteTar(kThreePages, false), 1024 + 600), {"1.png"},
                   "damaged in 2.png after 1 pages"},
        DamageCase{"SecondHeaderChecksumBroken", WithByte(WriteTar(kThreePages, false), 1024 + 148, 'x'),
                   {"1.png"}, "damaged after 1 pages"},
        DamageCase{"GzipCutShort", Cut(WriteTar(kThreePages, true), WriteTar(kThreePages, true).size() / 2), {},
                   "truncated gzip input"},
        DamageCase{"ControlBytesInANameAreEscaped",
                   Cut(WriteTar({{"1.png", GreyPng(1)}, {"\x1b[2J\n.png", std::string(2000, 'p')}}, false), 1024 + 700),
                   {"1.png"}, "damaged in \\x1B[2J\\x0A.png after 1 pages"},
        DamageCase{"OnlyTheEndBlocks", std::string(1024, '\0'), {}, ""}),
    [](const auto& info) { return std::string(info.param.name); });

struct LimitCase {
    const char* name;
    ScoreArchiveLimits limits;
    Names pages;
    std::string warning;
};

class ScoreLimits : public ::testing::TestWithParam<LimitCase> {};

TEST_P(ScoreLimits, StopTheReadingWithAWarningAndKeepWhatWasRead) {
    const std::string tar = WriteTar(kThreePages, true);
    const auto contents = ReadScoreArchive(tar, GetParam().limits);
    EXPECT_EQ(NamesOf(contents), GetParam().pages);
    ASSERT_EQ(contents.warnings.size(), 1u);
    EXPECT_EQ(contents.warnings[0], GetParam().warning);
}

const std::int64_t kPngBytes = static_cast<std::int64_t>(GreyPng(0).size());

INSTANTIATE_TEST_SUITE_P(
    EachOnce, ScoreLimits,
    ::testing::Values(
        LimitCase{"ArchiveFile", {100, std::int64_t{1} << 20, 10}, {}, "The score archive is larger than 100 bytes; not read."},
        LimitCase{"DecodedBytes", {std::int64_t{1} << 20, 2 * kPngBytes + 1, 10}, {"1.png", "2.png"},
                  "The score's pages pass " + std::to_string(2 * kPngBytes + 1) + " bytes; the rest are left out."},
        LimitCase{"PageCount", {std::int64_t{1} << 20, std::int64_t{1} << 20, 2}, {"1.png", "2.png"},
                  "The score has more than 2 pages; the rest are left out."}),
    [](const auto& info) { return std::string(info.param.name); });

// An entry whose header claims far more data than the archive holds is read
// for what is there: its size reserves nothing beyond the archive.
TEST(ScoreArchiveSizes, AHeaderClaimingMoreThanTheArchiveReservesNothingForIt) {
    // 8 GiB in the size field.
    const std::string tar = score::WithFirstSizeClaimed(WriteTar({{"1.png", GreyPng(1)}}, false), "77777777777");
    const auto contents = ReadScoreArchive(tar, {});
    EXPECT_THAT(NamesOf(contents), IsEmpty());
    ASSERT_EQ(contents.warnings.size(), 1u);
    EXPECT_THAT(contents.warnings[0], HasSubstr("damaged in 1.png after 0 pages"));
}

}  // namespace
}  // namespace zarn::test
