// A director's PDF score becomes the show's score archive: one PNG page per
// PDF page, numbered as the score view numbers them, each as the PDF draws it.
// A PDF that cannot be shown is refused in words.
#include <png.h>

#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "packaging/Sources/show/score_input.h"
#include "packaging/tests/pdf_fixture.h"
#include "score_archive/Sources/score_archive_reader.h"
#include "tests/support/temp_dir.h"

namespace pdf_score_test {

using packaging_test::PdfOfColouredPages;
using packaging_test::Rgb;
using testing::HasSubstr;
using zarn::packaging::ReadScoreInput;

// A decoded picture, three bytes a pixel, with rows following each other without padding.
struct DecodedPng {
    unsigned width = 0;
    unsigned height = 0;
    std::vector<uint8_t> rgb;
    Rgb At(unsigned x, unsigned y) const {
        // Widened to size_t before multiplying. At (800, 1200) in a picture 1600 wide, the index
        // is (1200 * 1600 + 800) * 3 = 5762400. Nothing checks the range, so x and y must lie
        // inside the picture.
        const size_t i = (size_t{y} * width + x) * 3;
        return {rgb[i], rgb[i + 1], rgb[i + 2]};
    }
};

// Uses libpng's simplified reading: the first call reads the header, the second the pixels. When
// the header cannot be read, the result has no pixels, and callers must test for that before using
// At.
DecodedPng Decode(const std::string& bytes) {
    png_image image{};
    // libpng requires the version to be set and the rest of the structure zeroed before the first
    // call.
    image.version = PNG_IMAGE_VERSION;
    DecodedPng decoded;
    if (png_image_begin_read_from_memory(&image, bytes.data(), bytes.size()) == 0) {
        ADD_FAILURE() << "not a PNG: " << image.message;
        return decoded;
    }
    // Must come after the header is read, which fills in the file's own format, and before
    // PNG_IMAGE_SIZE, which works from this field.
    image.format = PNG_FORMAT_RGB;
    decoded.width = image.width;
    decoded.height = image.height;
    decoded.rgb.resize(PNG_IMAGE_SIZE(image));
    // A row stride of 0 asks for tightly packed rows, which is what At reckons with.
    if (png_image_finish_read(&image, nullptr, decoded.rgb.data(), 0, nullptr) == 0) {
        ADD_FAILURE() << "the PNG does not decode: " << image.message;
        // Keeps the size but drops half-read pixels, so At stays within the buffer and later
        // colour checks see black.
        decoded.rgb.assign(decoded.rgb.size(), 0);
    }
    return decoded;
}

TEST(PdfScore, EachPageBecomesAPngOfItsOwnColourNumberedFromOne) {
    const zarn::test::TempDir dir;
    const std::vector<Rgb> colours = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}};
    std::vector<std::pair<int, int>> drawn;  // page, count, as each is said
    // The callback notes each page as it is reported, so the order and the total can be checked
    // afterwards.
    const auto score = ReadScoreInput(dir.write("score.pdf", PdfOfColouredPages(colours)),
                                      [&drawn](int page, int count) { drawn.emplace_back(page, count); });
    EXPECT_EQ(score.pageCount, 3);
    EXPECT_EQ(drawn, (std::vector<std::pair<int, int>>{{1, 3}, {2, 3}, {3, 3}}));

    // Only a view of the score's bytes, so `score` must outlive it.
    const std::string_view archive(reinterpret_cast<const char*>(score.bytes.data()), score.bytes.size());
    const auto contents = zarn::score_archive::ReadScoreArchive(archive, {});
    EXPECT_THAT(contents.warnings, testing::IsEmpty());
    // The loop below indexes the pages by colour, so a wrong count has to stop the test here.
    ASSERT_EQ(contents.pages.size(), 3u);
    for (size_t i = 0; i < colours.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(contents.pages[i].name, "page" + std::to_string(i + 1) + ".png");
        const DecodedPng page = Decode(contents.pages[i].bytes);
        // 1600 pixels wide, as the score view shows a page; the height keeps the
        // page's proportions (400 by 600 points).
        EXPECT_EQ(page.width, 1600u);
        // 400 points become 1600 pixels, a factor of 4, so 600 points become 2400.
        EXPECT_EQ(page.height, 2400u);
        // Without pixels At would read outside the buffer. Decode has already reported the
        // failure.
        if (page.rgb.empty()) continue;
        // The first pixel, the middle and the very last one, so a margin left at either corner
        // shows up.
        for (const auto& [x, y] : {std::pair{0u, 0u}, {800u, 1200u}, {1599u, 2399u}}) {
            const Rgb pixel = page.At(x, y);
            // Compared exactly: the channels are all 0 or 255, which the PDF writes as 0.0000 or
            // 1.0000 with nothing lost to rounding.
            EXPECT_EQ(pixel.r, colours[i].r);
            EXPECT_EQ(pixel.g, colours[i].g);
            EXPECT_EQ(pixel.b, colours[i].b);
        }
    }
}

TEST(PdfScore, APdfThatCannotBeShownIsRefusedInWords) {
    const zarn::test::TempDir dir;
    // Page i takes objects 3 + 2i and 4 + 2i, so object 8 is what draws the third page. Cutting
    // there also loses the cross-reference table and the trailer.
    const std::string good = PdfOfColouredPages({{255, 0, 0}, {0, 255, 0}, {0, 0, 255}});
    const struct {
        const char* name;
        std::string bytes;
        // Each cause has its own words. 2001 pages is one more than a score holds, so that case
        // tests the limit itself.
        const char* says;
    } cases[] = {
        {"cut in half", good.substr(0, good.size() / 2), "the PDF cannot be read"},
        {"cut before its last page's drawing", good.substr(0, good.rfind("8 0 obj")), "the PDF cannot be read"},
        {"a letter named .pdf", "Dear director, the score follows.\n", "the PDF cannot be read"},
        {"empty", "", "the PDF cannot be read"},
        {"no page", PdfOfColouredPages({}), "the PDF has no page"},
        {"locked", PdfOfColouredPages({{255, 0, 0}}, true), "the PDF is locked with a password"},
        {"more pages than a score holds", PdfOfColouredPages(std::vector<Rgb>(2001, {0, 0, 0})),
         "the PDF has 2001 pages; a score holds at most 2000"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            // Every case is given the .pdf ending, so the refusal has to come from the content.
            // The progress callback may be left out.
            ReadScoreInput(dir.write(std::string(c.name) + ".pdf", c.bytes));
            ADD_FAILURE() << "not refused";
        } catch (const std::runtime_error& refused) {
            EXPECT_THAT(refused.what(), HasSubstr(c.says));
        }
    }
}

}  // namespace pdf_score_test
