// score_view_screenshot <png>: the main window on the demo show with a score
// of six solid-colour pages, on the Score tab in double-page mode after the
// player reported page 3, as a user sees it under X. It checks that the
// middle of each page slot shows its page: 2 on the left, 3 on the right.
#include <QApplication>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "kestrun2/Sources/kestrun_player_factory.h"
#include "musical_ui/controllers/Sources/musical_main_controller.h"
#include "musical_ui/controllers/Sources/player_event_display.h"
#include "musical_ui/screenshots/screenshot_home.h"
#include "musical_ui/tests/score_pdf/score_archive_writer.h"
#include "tests/support/quick/pixel_probes.h"
#include "zarn_paths/paths.h"

namespace {

const QColor kPages[] = {QColor("#D04040"), QColor("#40A040"), QColor("#4060D0"),
                         QColor("#D0A030"), QColor("#A040A0"), QColor("#30A0A0")};

// The middle of the page painted in a slot's front image.
QPoint PaintedCentre(QQuickItem* image, bool alignRight) {
    const qreal painted = image->property("paintedWidth").toReal();
    const qreal left = alignRight ? image->width() - painted : 0;
    return image->mapToScene(QPointF(left + painted / 2, image->height() / 2)).toPoint();
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: score_view_screenshot <png>\n");
        return 2;
    }
    zarn::test::ScreenshotHome home;
    QApplication app(argc, argv);
    zarn::qt::KestrunPlayerFactory product;
    home.WriteDemoShow(product);
    std::vector<zarn::test::TarEntry> entries;
    QStringList urls;
    for (int page = 1; page <= 6; ++page) {
        const QByteArray png = zarn::test::SolidPng(kPages[page - 1], QSize(420, 594));
        entries.push_back({"score/page" + std::to_string(page) + ".png", png});
        urls << zarn::test::DataUrl(png);
    }
    const QByteArray score = zarn::test::WriteTar(entries, true);
    const std::filesystem::path folder = std::filesystem::path(product.GetDataDirectoryPath()) / "Demo Show";
    std::ofstream(folder / "demo.score", std::ios::binary).write(score.constData(), score.size());

    QQmlApplicationEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    QStringList problems;
    {
        zarn::qt::MusicalMainController controller(&engine, &product);
        auto* window = qobject_cast<QQuickWindow*>(controller.GetQmlObject());
        auto* score = window ? window->property("scoreControl").value<QQuickItem*>() : nullptr;
        auto* tabs = window ? window->findChild<QObject*>(QStringLiteral("modeTabBar")) : nullptr;
        if (!score || !tabs) {
            std::fprintf(stderr, "score_view_screenshot: no score view or no tab bar\n");
            return 1;
        }
        tabs->setProperty("currentIndex", 1);
        // The load's own position events (page 1) arrive first.
        zarn::test::ProcessEventsUntil([&] { return score->property("currentImage1").toString() == urls[0]; }, 5000);
        zarn::test::ProcessEventsUntil([] { return false; }, 500);
        QMetaObject::invokeMethod(score->findChild<QObject*>(QStringLiteral("pageModeButton")), "clicked");
        controller.HandlePlayerEvent(zarn::qt::kPageNum, 3, QString());
        auto* front1 = score->findChild<QQuickItem*>(QStringLiteral("frontImage1"));
        auto* front2 = score->findChild<QQuickItem*>(QStringLiteral("frontImage2"));
        const bool shown = zarn::test::ProcessEventsUntil(
            [&] {
                return score->property("currentImage1").toString() == urls[1] &&
                       score->property("currentImage2").toString() == urls[2] &&
                       front1->property("status").toInt() == 1 && front2->property("status").toInt() == 1;
            },
            10000);
        if (!shown) problems << QStringLiteral("pages 2 and 3 are not shown");
        zarn::test::ProcessEventsUntil([] { return false; }, 500);
        const QImage image = window->grabWindow();
        if (image.isNull() || !image.save(QString::fromLocal8Bit(argv[1]), "PNG")) {
            std::fprintf(stderr, "score_view_screenshot: cannot grab or write %s\n", argv[1]);
            return 1;
        }
        const QPoint left = PaintedCentre(front1, true), right = PaintedCentre(front2, false);
        problems << zarn::test::CheckProbes(image, {{"page 2 in the left slot", left.x(), left.y(), kPages[1], 12},
                                                    {"page 3 in the right slot", right.x(), right.y(), kPages[2], 12}});
        const QString counter = score->findChild<QObject*>(QStringLiteral("pageCounter"))->property("text").toString();
        if (counter != QStringLiteral("Page 3 of 6")) problems << QStringLiteral("counter reads ") + counter;
        std::printf("%s: %d x %d\n", argv[1], image.width(), image.height());
    }
    for (const QString& problem : problems) std::fprintf(stderr, "FAIL %s\n", qPrintable(problem));
    std::printf("%s\n", problems.isEmpty() ? "ok" : "FAILED");
    zarn::paths::SetBasePathsForTesting(QString(), QString());
    return problems.isEmpty() ? 0 : 1;
}
