// The report's pictures: which images become inline SVG objects and at what
// size, how an object draws its SVG, and what the report document loads.
#include <gtest/gtest.h>

#include <QAbstractTextDocumentLayout>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFragment>
#include <QTextImageFormat>
#include <QSvgRenderer>
#include <vector>

#include "core/Sources/timeline/allowed_click_table.h"
#include "musical_ui/controllers/Sources/export_manager.h"
#include "musical_ui/controllers/Sources/svg_inline_object.h"
#include "musical_ui/tests/score_pdf/score_fixtures.h"

namespace zarn::test {
namespace {

using qt::SvgInlineObject;

// The formats come back in document order, one for each picture character, so a caller can both
// count the pictures and read their properties. Replaced pictures and untouched images are both
// collected, which lets a test tell "left as an image" from "lost".
std::vector<QTextCharFormat> Pictures(const QTextDocument& document) {
    std::vector<QTextCharFormat> formats;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat format = it.fragment().charFormat();
            if (format.objectType() == SvgInlineObject::kObjectType || format.isImageFormat()) {
                // Neighbouring characters with equal formats share one fragment, so two identical
                // icons side by side arrive as a fragment of length 2. Pushing the format once per
                // character makes that count as two pictures.
                for (int i = 0; i < it.fragment().length(); ++i) formats.push_back(format);
            }
        }
    }
    return formats;
}

struct ImageCase {
    const char* name;
    const char* html;
    // When false, the picture must stay an ordinary image format, and width and height are not
    // looked at.
    bool object;
    double width;
    double height;
};

class SvgImages : public ::testing::TestWithParam<ImageCase> {};

TEST_P(SvgImages, BecomeObjectsOfTheirSizeWhenTheKeyIsMapped) {
    QTextDocument document;
    document.setHtml(GetParam().html);
    // The log has to exist before the replacement runs, since both branches below look in it for
    // the message about an unmapped key.
    MessageLog log;
    qt::ExportManager::ReplaceImagesWithSvgObjects(&document, qt::BuildSvgImageMap("Kestrun"));
    const std::vector<QTextCharFormat> pictures = Pictures(document);
    ASSERT_EQ(pictures.size(), 1u);
    if (GetParam().object) {
        // The number is written out instead of using kObjectType: Pictures already searches by the
        // constant, so a change of its value would go unnoticed without the literal.
        EXPECT_EQ(pictures[0].objectType(), 5399);
        EXPECT_EQ(pictures[0].doubleProperty(SvgInlineObject::kWidthProperty), GetParam().width);
        EXPECT_EQ(pictures[0].doubleProperty(SvgInlineObject::kHeightProperty), GetParam().height);
        EXPECT_FALSE(log.Contains("no SVG mapping"));
    } else {
        EXPECT_TRUE(pictures[0].isImageFormat());
        EXPECT_TRUE(log.Contains("  -> no SVG mapping for key"));
    }
}

// Without a size a picture gets 12 by 12, and width and height attributes are kept even when they
// differ, as in 20 by 16. Point heights follow no single factor: 28pt on the logo gives 35 by 35,
// while 10pt on the notehead gives 10 by 10. The last row has a key that looks like the others but
// is not in the map.
INSTANTIATE_TEST_SUITE_P(
    Keys, SvgImages,
    ::testing::Values(ImageCase{"IconWithoutSize", "<img src='icon-osc'>", true, 12, 12},
                      ImageCase{"IconWithSize", "<img src='icon-check' width='12' height='12'/>", true, 12, 12},
                      ImageCase{"IconWithOtherSize", "<img src='icon-cut' width='20' height='16'/>", true, 20, 16},
                      ImageCase{"Logo", "<img src='zarn-logo' style='height:28pt; width:auto;'>", true, 35, 35},
                      ImageCase{"Notehead", "<img src='notehead-8' style='height:10pt;'/>", true, 10, 10},
                      ImageCase{"NoteheadWithoutDrawing", "<img src='notehead-5'>", false, 0, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SvgImageMap, HoldsEveryPictureTheReportNames) {
    const qt::SvgImageMap map = qt::BuildSvgImageMap("Kestrun");
    // The map must hold exactly 32 entries, so adding or dropping a picture in BuildSvgImageMap
    // means changing this sum too.
    EXPECT_EQ(map.size(), 1 + 16 + 15);
    // A click of any length the program allows shows its note.
    for (int value : TL::detail::kAllowedClickValues) {
        EXPECT_TRUE(map.contains(QStringLiteral("notehead-%1").arg(value))) << value;
    }
    // Each drawing leaves ink on white paper: a valid file that draws
    // nothing, or draws white, would leave its place in the report blank.
    for (auto it = map.constBegin(); it != map.constEnd(); ++it) {
        SCOPED_TRACE(it.key().toStdString());
        EXPECT_TRUE(QSvgRenderer(it.value()).isValid());
        SvgInlineObject object(map, nullptr);
        QTextCharFormat format;
        format.setProperty(SvgInlineObject::kKeyProperty, it.key());
        QImage paper(48, 48, QImage::Format_RGB32);
        // A new QImage has undefined pixels. Without the white fill, leftover dark values could be
        // counted as ink.
        paper.fill(Qt::white);
        {
            // The inner block destroys the painter, which ends painting on the image before its
            // pixels are read.
            QPainter painter(&paper);
            // No document and no position are passed, so the key in the format and the rectangle
            // must be enough for drawObject to find and place the drawing.
            object.drawObject(&painter, QRectF(0, 0, 48, 48), nullptr, 0, format);
        }
        int dark = 0;
        for (int y = 0; y < paper.height(); ++y) {
            // Only clearly dark pixels count: white has a qGray of 255, pure green 127 and pure
            // red 87, so red counts as ink and green does not. More than 20 of the 48 x 48 = 2304
            // pixels must pass.
            for (int x = 0; x < paper.width(); ++x) dark += qGray(paper.pixel(x, y)) < 110 ? 1 : 0;
        }
        EXPECT_GT(dark, 20);
    }
    // The name given to BuildSvgImageMap must change the logo entry, so a map built for one name
    // cannot stand in for another.
    EXPECT_NE(map.value("zarn-logo"), qt::BuildSvgImageMap("Other").value("zarn-logo"));
}

// The click tool shows the chosen length as a note: every length the
// program offers has one.
TEST(ClickNoteImages, EveryAllowedClickLengthHasItsNote) {
    for (int value : TL::detail::kAllowedClickValues) {
        // This opens the Qt resource directly instead of going through BuildSvgImageMap, so it can
        // fail for a length whose report picture is fine, and the other way round.
        EXPECT_TRUE(QSvgRenderer(QStringLiteral(":/images/notehead-%1.svg").arg(value)).isValid()) << value;
    }
}

// Two equal icons in a row can be stored as one fragment of two characters. A replacement that
// inserted one object per fragment would leave a single picture and fail the size check.
TEST(SvgImagesSideBySide, EachKeepsItsObject) {
    QTextDocument document;
    document.setHtml("<p><img src='icon-vamp'><img src='icon-vamp'></p>");
    qt::ExportManager::ReplaceImagesWithSvgObjects(&document, qt::BuildSvgImageMap("Kestrun"));
    const std::vector<QTextCharFormat> pictures = Pictures(document);
    ASSERT_EQ(pictures.size(), 2u);
    for (const QTextCharFormat& format : pictures) EXPECT_EQ(format.objectType(), 5399);
}

// A black SVG drawn into a 40 x 40 white square; the band it covers.
struct DrawCase {
    const char* name;
    const char* svg;
    // First row of the band; bottom is the first row below it, so the band is bottom - top rows
    // high.
    int top;
    int bottom;
};

class SvgDrawing : public ::testing::TestWithParam<DrawCase> {};

TEST_P(SvgDrawing, ScalesUniformlyAndCentres) {
    TempDir folder;
    const QString path = QString::fromStdString((folder.path() / "p.svg").string());
    // The file is written before the object is built, and the folder outlives the object, so the
    // path is good whenever the object opens it.
    WriteBytes(folder.path() / "p.svg", GetParam().svg);
    SvgInlineObject object({{"p", path}}, nullptr);
    QTextCharFormat format;
    format.setProperty(SvgInlineObject::kKeyProperty, QStringLiteral("p"));
    QImage image(40, 40, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        object.drawObject(&painter, QRectF(0, 0, 40, 40), nullptr, 0, format);
    }
    // For the band 15 to 25 this samples rows 16, 20 and 23. Columns 2 and 37 lie near the two
    // sides, so a drawing that is centred but too narrow fails.
    for (int y : {GetParam().top + 1, 20, GetParam().bottom - 2}) {
        EXPECT_EQ(image.pixelColor(2, y), QColor(Qt::black)) << "y " << y;
        EXPECT_EQ(image.pixelColor(37, y), QColor(Qt::black)) << "y " << y;
    }
    // Rows 13 and 26 for the band 15 to 25. A drawing stretched to fill the square would paint
    // them black. Staying a row clear of the edge leaves room for a softened border.
    for (int y : {GetParam().top - 2, GetParam().bottom + 1}) EXPECT_EQ(image.pixelColor(20, y), QColor(Qt::white));
}

// A 40 x 10 view box fits the square's width at scale 1, leaving (40 - 10) / 2 = 15 rows above it.
// With the empty view box the 20 x 10 size has to serve instead: scaled by 2 it is 40 x 20, which
// leaves 10 rows above.
INSTANTIATE_TEST_SUITE_P(
    Boxes, SvgDrawing,
    ::testing::Values(DrawCase{"WideViewBox",
                               "<svg xmlns='http://www.w3.org/2000/svg' width='8' height='2' viewBox='0 0 40 10'>"
                               "<rect width='40' height='10' fill='black'/></svg>",
                               15, 25},
                      DrawCase{"EmptyViewBox",
                               "<svg xmlns='http://www.w3.org/2000/svg' width='20' height='10' viewBox='0 0 0 0'>"
                               "<rect width='20' height='10' fill='black'/></svg>",
                               10, 30}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SvgObjectSize, FallsBackToTwelveForMissingSides) {
    SvgInlineObject object({}, nullptr);
    QTextCharFormat format;
    EXPECT_EQ(object.intrinsicSize(nullptr, 0, format), QSizeF(12, 12));
    // Each side falls back on its own: a width of 35 does not pull the missing height along, which
    // stays 12.
    format.setProperty(SvgInlineObject::kWidthProperty, 35.0);
    EXPECT_EQ(object.intrinsicSize(nullptr, 0, format), QSizeF(35, 12));
}

TEST(ReportDocument, LoadsOnlyPictureKeysAndResources) {
    TempDir folder;
    // The file really exists, so the empty result for it below comes from the document declining
    // the address and not from a missing picture.
    WriteBytes(folder.path() / "local.png", SolidPng(Qt::red));
    qt::ReportDocument document(qt::BuildSvgImageMap("Kestrun"));
    const QUrl local = QUrl::fromLocalFile(QString::fromStdString((folder.path() / "local.png").string()));
    EXPECT_FALSE(document.resource(QTextDocument::ImageResource, local).isValid());
    EXPECT_FALSE(document.resource(QTextDocument::ImageResource, QUrl("file:///etc/hostname")).isValid());
    EXPECT_FALSE(document.resource(QTextDocument::ImageResource, QUrl("http://example.com/a.png")).isValid());
    EXPECT_TRUE(document.resource(QTextDocument::ImageResource, QUrl("icon-osc")).isValid());
    EXPECT_TRUE(document.resource(QTextDocument::ImageResource, QUrl("qrc:/images/report/check.svg")).isValid());
}

}  // namespace
}  // namespace zarn::test
