// The written PDF, read back with poppler's tools: page size, headings,
// vector pictures, the ink of the logo and of every picture the report
// names, and what an export does to the player.
#include <gtest/gtest.h>

#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <memory>
#include <stdexcept>
#include <tuple>
#include <vector>
#include <unistd.h>

#include "musical_ui/controllers/Sources/export_manager.h"
#include "musical_ui/controllers/Sources/show_manager.h"
#include "musical_ui/tests/score_pdf/score_fixtures.h"
#include "player_core/Sources/player/player_state.h"

namespace zarn::test {
namespace {

CL::SfxProperties Named(CL::SfxProperties properties, const std::string& name) {
    properties.setName(name);
    return properties;
}

QString RunTool(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(60000) || process.exitCode() != 0) {
        ADD_FAILURE() << program.toStdString() << " failed: " << process.readAllStandardError().toStdString();
    }
    return QString::fromUtf8(process.readAllStandardOutput());
}

class PdfReport : public ::testing::Test {
protected:
    PdfReport()
        : show(ChangeLogBuilder("S")
                   .Song("1", "One", 480, PagedShow::kLength)
                   .Vamp(1920, 3840)
                   .Click(3840, 5760, 8)
                   .Osc(5760, "NET-L", "/go")
                   .Marker(1920, "<img src='file:///etc/hostname'>")
                   .Song("2", "Two", 480, PagedShow::kLength)
                   .Network(CL::NetworkPath("Lights", "NET-L", "10.0.0.5", CL::NetworkMode::udp, 9000))
                   .Build()),
          manager(std::make_shared<ShowManager>(show.player, [](const std::string&) {})) {}

    QString PdfPath() const { return QString::fromStdString((folder.path() / "report.pdf").string()); }
    void Export(const QString& path) {
        qt::ExportManager(manager, show.player, 55037, "Show", QUrl::fromLocalFile(path), "Kestrun", "Customer", "id")
            .Export();
    }

    PagedShow show;
    std::shared_ptr<ShowManager> manager;
    TempDir folder;
};

TEST_F(PdfReport, IsAnA4DocumentWithTheHeadingsAndVectorPictures) {
    Export(PdfPath());
    EXPECT_TRUE(RunTool("pdfinfo", {PdfPath()}).contains("595 x 842 pts (A4)"));
    const QString text = RunTool("pdftotext", {PdfPath(), "-"});
    for (const char* heading : {"Event Log Summary", "Table of Contents", "Network Paths", "Song 1: Song 1"}) {
        EXPECT_TRUE(text.contains(heading)) << heading;
    }
    // The marker's text is text: no local file became a picture.
    EXPECT_TRUE(text.contains("file:///etc/hostname")) << text.toStdString();
    // pdfimages -list prints two header lines and one line per image.
    const QStringList lines = RunTool("pdfimages", {"-list", PdfPath()}).split('\n', Qt::SkipEmptyParts);
    EXPECT_EQ(lines.size(), 2) << lines.join('\n').toStdString();
}

TEST_F(PdfReport, TheLogoLeavesInkInTheTopLeftCorner) {
    Export(PdfPath());
    const QString prefix = QString::fromStdString((folder.path() / "page").string());
    RunTool("pdftoppm", {"-r", "50", "-png", "-f", "1", "-l", "1", "-singlefile", PdfPath(), prefix});
    const QImage page(prefix + ".png");
    ASSERT_FALSE(page.isNull());
    // Margins of 0.75 inch; the logo is about 30 points square inside them.
    const int from = 50 * 3 / 4, to = from + 50 * 40 / 72;
    int dark = 0;
    for (int y = from; y < to; ++y) {
        for (int x = from; x < to; ++x) {
            if (qGray(page.pixel(x, y)) < 80) ++dark;
        }
    }
    EXPECT_GT(dark, 20);
}

// One word of the PDF's text layer with its box in points.
struct PdfWord {
    int page;
    QString text;
    QRectF box;
};

std::vector<PdfWord> Words(const QString& pdf) {
    const QString layer = RunTool("pdftotext", {"-bbox", pdf, "-"});
    std::vector<PdfWord> words;
    int page = 0;
    static const QRegularExpression pattern(
        R"re(<page |<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re");
    for (auto it = pattern.globalMatch(layer); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        if (match.captured(0).startsWith("<page")) {
            ++page;
            continue;
        }
        const QPointF topLeft(match.captured(1).toDouble(), match.captured(2).toDouble());
        const QPointF bottomRight(match.captured(3).toDouble(), match.captured(4).toDouble());
        words.push_back({page, match.captured(5), QRectF(topLeft, bottomRight)});
    }
    return words;
}

// Dark pixels of a page inside a box given in points.
int Ink(const QImage& page, const QRectF& points, double dotsPerPoint) {
    const QRect box = QRectF(points.topLeft() * dotsPerPoint, points.bottomRight() * dotsPerPoint).toAlignedRect();
    int dark = 0;
    for (int y = std::max(0, box.top()); y <= std::min(page.height() - 1, box.bottom()); ++y) {
        for (int x = std::max(0, box.left()); x <= std::min(page.width() - 1, box.right()); ++x) {
            if (qGray(page.pixel(x, y)) < 110) ++dark;
        }
    }
    return dark;
}

// Every picture the report names is drawn where it stands: each event
// type's icon left of its type, the click's notehead in its value cell and
// each song's playback-state mark after "Playback State:". A name without
// a drawing would leave its place blank on paper.
TEST(PdfReportPictures, EveryNamedPictureLeavesInk) {
    PagedShow show(ChangeLogBuilder("S")
                       .Song("1", "One", 480, PagedShow::kLength)
                       .Attacca(0)
                       .Vamp(1920, 3840)
                       .Repeat(3840, 5760, 2)
                       .Cut(5760, 7680)
                       .Transpose(7680, 9600, 2)
                       .Song("2", "Two", 480, PagedShow::kLength)
                       .Attacca(1)
                       .TempoScale(1920, 3840, 0.95)
                       .Marker(3840, "m")
                       .Click(5760, 7680, 8)
                       .Song("3", "Three", 480, PagedShow::kLength)
                       .Attacca(2)
                       .Fermata(1920, 2400)
                       .Caesura(3840)
                       .Osc(5760, "NET-L", "/go")
                       .Sfx(6720, Named(SfxProps("door.wav"), "Door"), "3.sfx.1")
                       .Ambient(7680, 9600, Named(SfxProps("rain.wav"), "Rain"), "3.ambient.1")
                       .Network(CL::NetworkPath("Lights", "NET-L", "10.0.0.5", CL::NetworkMode::udp, 9000))
                       .Build(),
                   {PagedShow::Song("1"), PagedShow::Song("2"), PagedShow::Song("3")});
    auto manager = std::make_shared<ShowManager>(show.player, [](const std::string&) {});
    TempDir folder;
    const QString pdf = QString::fromStdString((folder.path() / "report.pdf").string());
    qt::ExportManager(manager, show.player, 55037, "Show", QUrl::fromLocalFile(pdf), "Kestrun", "Customer", "id")
        .Export();

    constexpr int kDotsPerInch = 144;
    constexpr double kDotsPerPoint = kDotsPerInch / 72.0;
    const QString prefix = QString::fromStdString((folder.path() / "page").string());
    RunTool("pdftoppm", {"-r", QString::number(kDotsPerInch), "-png", pdf, prefix});
    std::map<int, QImage> pages;
    const auto page = [&](int number) -> const QImage& {
        if (!pages.count(number)) pages[number] = QImage(prefix + QStringLiteral("-%1.png").arg(number));
        return pages[number];
    };
    const std::vector<PdfWord> words = Words(pdf);
    ASSERT_FALSE(words.empty());
#ifdef REPORT_SCREENSHOT_DIR
    // The first page as the operator sees it, beside the program's screenshots.
    page(1).save(QStringLiteral(REPORT_SCREENSHOT_DIR "/pdf_report.png"));
#endif

    // An event type stands in its cell after the icon cell; the row number
    // stands before that.
    const auto typeWords = [&](const QString& type) {
        std::vector<PdfWord> found;
        for (const PdfWord& word : words) {
            if (word.text == type && word.box.left() > 90 && word.box.left() < 160) found.push_back(word);
        }
        return found;
    };
    // The words on a word's line.
    const auto lineOf = [&](const PdfWord& on) {
        std::vector<QString> line;
        for (const PdfWord& word : words) {
            if (word.page == on.page && std::abs(word.box.center().y() - on.box.center().y()) < 3) {
                line.push_back(word.text);
            }
        }
        return line;
    };
    for (const char* type : {"Vamp", "Repeat", "Cut", "Transpose", "Scale", "Marker", "Click", "Skip", "Caesura", "Osc",
                             "Sfx", "Ambient"}) {
        SCOPED_TRACE(type);
        std::vector<PdfWord> found = typeWords(type);
        // "Sfx" also ends the ambient region's type.
        std::erase_if(found, [&](const PdfWord& word) {
            return QString(type) == "Sfx" && std::ranges::count(lineOf(word), QString("Ambient")) > 0;
        });
        ASSERT_EQ(found.size(), 1u);
        const QRectF iconCell(found[0].box.left() - 28, found[0].box.top(), 24, found[0].box.height());
        EXPECT_GT(Ink(page(found[0].page), iconCell, kDotsPerPoint), 6);
    }

    // A sound-effect cue prints its name and its bar and beat, and no end of
    // its own; an ambient region both ends.
    static const QRegularExpression barBeat(R"(^\d{4}\|\d{2}$)");
    const auto barsOn = [&](const std::vector<QString>& line) {
        return std::ranges::count_if(line, [](const QString& word) { return barBeat.match(word).hasMatch(); });
    };
    for (const auto& [type, name, bars] :
         {std::tuple<const char*, const char*, long>{"Sfx", "Door", 1}, {"Ambient", "Rain", 2}}) {
        SCOPED_TRACE(name);
        const std::vector<PdfWord> found = typeWords(type);
        ASSERT_FALSE(found.empty());
        const std::vector<QString> line = lineOf(found.front());
        EXPECT_EQ(std::ranges::count(line, QString(name)), 1);
        EXPECT_EQ(barsOn(line), bars);
        EXPECT_EQ(std::ranges::count(line, QString("0000|01")), 0);
    }

    std::vector<PdfWord> states;
    for (const PdfWord& word : words) {
        if (word.text == "State:") states.push_back(word);
    }
    ASSERT_EQ(states.size(), 3u);  // songs 1, 2 and 3: check, down arrow, cross
    for (const PdfWord& state : states) {
        SCOPED_TRACE(state.box.top());
        const QRectF mark(state.box.right() + 1, state.box.top(), 24, state.box.height());
        EXPECT_GT(Ink(page(state.page), mark, kDotsPerPoint), 6);
    }

    // The click's value cell holds only its notehead: ink right of the out
    // cell's text, on the click's line.
    for (const PdfWord& click : typeWords("Click")) {
        SCOPED_TRACE(click.box.top());
        double outRight = 0;
        for (const PdfWord& word : words) {
            if (word.page == click.page && std::abs(word.box.center().y() - click.box.center().y()) < 3) {
                outRight = std::max(outRight, word.box.right());
            }
        }
        const QRectF valueCell(outRight + 4, click.box.top(), 540 - outRight - 4, click.box.height());
        EXPECT_GT(Ink(page(click.page), valueCell, kDotsPerPoint), 6);
    }
}

TEST_F(PdfReport, ExportingWhilePlayingLeavesThePlayerPaused) {
    show.player->Play();
    show.engine.Step(*show.player, 2);
    Export(PdfPath());
    EXPECT_EQ(show.player->GetState(), static_cast<unsigned char>(PlayerState::Paused));
    show.player->Stop();
}

TEST_F(PdfReport, AnUnwritableOutputThrowsAndKeepsTheOldFile) {
    const QString missingFolder = QString::fromStdString((folder.path() / "missing" / "report.pdf").string());
    EXPECT_THROW(Export(missingFolder), std::runtime_error);
    EXPECT_FALSE(std::filesystem::exists(missingFolder.toStdString()));

    WriteBytes(folder.path() / "report.pdf", "old report");
    std::filesystem::permissions(folder.path(), std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    const bool rootCanWrite = ::access(folder.path().c_str(), W_OK) == 0;
    if (!rootCanWrite) {
        EXPECT_THROW(Export(PdfPath()), std::runtime_error);
        EXPECT_EQ(RunTool("cat", {PdfPath()}), "old report");
    }
    std::filesystem::permissions(folder.path(), std::filesystem::perms::owner_all);
}

}  // namespace
}  // namespace zarn::test
