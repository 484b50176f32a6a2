// The written PDF, read back with poppler's tools: page size, headings,
// vector pictures, the logo's ink, and what an export does to the player.
#include <gtest/gtest.h>

#include <QImage>
#include <QProcess>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <unistd.h>

#include "musical_ui/controllers/Sources/export_manager.h"
#include "musical_ui/controllers/Sources/show_manager.h"
#include "musical_ui/tests/score_pdf/score_fixtures.h"
#include "player_core/Sources/player/player_state.h"

namespace zarn::test {
namespace {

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
