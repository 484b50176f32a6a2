// score_view_screenshot <png> <no score png>: the main window on the demo
// show, on the Score tab, as a user sees it under X. First without a score:
// the page controls are greyed under "No Score". Then, reloaded with a score
// of six solid-colour pages, in double-page mode after the player reported
// page 3: the middle of each page slot shows its page, 2 on the left, 3 on
// the right.
#include <QQuickItem>
#include <QQuickWindow>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "musical_ui/controllers/Sources/musical_main_controller.h"
#include "musical_ui/controllers/Sources/player_event_display.h"
#include "musical_ui/screenshots/demo_show_session.h"
#include "musical_ui/tests/score_pdf/score_archive_writer.h"
#include "tests/support/quick/pixel_probes.h"

namespace {

// Page n has the colour kPages[n - 1]. The colours differ, so a wrong page in a slot fails its
// probe, and the loop that builds the score needs all six.
const QColor kPages[] = {QColor("#D04040"), QColor("#40A040"), QColor("#4060D0"),
                         QColor("#D0A030"), QColor("#A040A0"), QColor("#30A0A0")};

// The middle of the page painted in a slot's front image.
QPoint PaintedCentre(QQuickItem* image, bool alignRight) {
    // The painted picture can be narrower than its item. In an item 500 wide with 400 painted,
    // right alignment starts it at 100 and puts the centre at 300; left alignment puts it at 200.
    // Call it once the image has loaded, when the painted width is that of the page.
    const qreal painted = image->property("paintedWidth").toReal();
    const qreal left = alignRight ? image->width() - painted : 0;
    return image->mapToScene(QPointF(left + painted / 2, image->height() / 2)).toPoint();
}

}  // namespace

// The second path is written first: the picture without a score has to be taken before the score
// file is put into the show's folder and the show is loaded again.
int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: score_view_screenshot <png> <no score png>\n");
        return 2;
    }
    zarn::test::DemoShowSession session(argc, argv);
    QStringList problems;
    zarn::qt::MusicalMainController& controller = session.OpenMainWindow();
    QQuickWindow* window = session.MainWindow();
    auto* score = window ? window->property("scoreControl").value<QQuickItem*>() : nullptr;
    auto* tabs = window ? window->findChild<QObject*>(QStringLiteral("modeTabBar")) : nullptr;
    if (!score || !tabs) {
        std::fprintf(stderr, "score_view_screenshot: no score view or no tab bar\n");
        return 1;
    }
    tabs->setProperty("currentIndex", 1);
    // A condition that is never true makes this a plain wait of one second, in which the tab
    // change can take effect.
    zarn::test::ProcessEventsUntil([] { return false; }, 1000);
    // A control that cannot be found counts as a problem too, so renaming one in the QML does not
    // pass unnoticed. An item also reads as disabled when one of its parents is.
    for (const char* name : {"previousPageButton", "nextPageButton", "pageModeButton", "zoomSlider"}) {
        QObject* control = score->findChild<QObject*>(QString::fromLatin1(name));
        if (!control || control->property("enabled").toBool()) problems << QStringLiteral("%1 usable without pages").arg(name);
    }
    const QImage noScore = zarn::test::SaveScreenshot(window, QString::fromLocal8Bit(argv[2]));
    if (noScore.isNull()) return 1;

    std::vector<zarn::test::TarEntry> entries;
    QStringList urls;
    for (int page = 1; page <= 6; ++page) {
        // The same bytes go into the archive and into a data URL. The URLs are the expected values
        // later: page 1 is urls[0], page 3 is urls[2].
        const QByteArray png = zarn::test::SolidPng(kPages[page - 1], QSize(420, 594));
        entries.push_back({"score/page" + std::to_string(page) + ".png", png});
        urls << zarn::test::DataUrl(png);
    }
    const QByteArray archive = zarn::test::WriteTar(entries, true);
    const std::filesystem::path folder = std::filesystem::path(session.product().GetDataDirectoryPath()) / "Demo Show";
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before the load below reads the folder.
    std::ofstream(folder / "demo.score", std::ios::binary).write(archive.constData(), archive.size());

    controller.LoadShow_();
    // The load's own position events (page 1) arrive first.
    zarn::test::ProcessEventsUntil([&] { return score->property("currentImage1").toString() == urls[0]; }, 5000);
    // Lets remaining events of the load run out; a late one for page 1 could otherwise replace the
    // page 3 reported below.
    zarn::test::ProcessEventsUntil([] { return false; }, 500);
    // Emits the button's signal directly, so its handler runs without a mouse event.
    QMetaObject::invokeMethod(score->findChild<QObject*>(QStringLiteral("pageModeButton")), "clicked");
    controller.HandlePlayerEvent(zarn::qt::kPageNum, 3, QString());
    auto* front1 = score->findChild<QQuickItem*>(QStringLiteral("frontImage1"));
    auto* front2 = score->findChild<QQuickItem*>(QStringLiteral("frontImage2"));
    // The URL can change before its picture is decoded, so both are awaited; status 1 is
    // Image.Ready. The wait ends as soon as both slots are ready, after 10 s at the latest.
    const bool shown = zarn::test::ProcessEventsUntil(
        [&] {
            return score->property("currentImage1").toString() == urls[1] &&
                   score->property("currentImage2").toString() == urls[2] &&
                   front1->property("status").toInt() == 1 && front2->property("status").toInt() == 1;
        },
        10000);
    if (!shown) problems << QStringLiteral("pages 2 and 3 are not shown");
    zarn::test::ProcessEventsUntil([] { return false; }, 500);
    const QImage image = zarn::test::SaveScreenshot(window, QString::fromLocal8Bit(argv[1]));
    if (image.isNull()) return 1;
    // The left page lies against the right edge of its slot and the right page against the left
    // edge of its own, so the two meet in the middle.
    const QPoint left = PaintedCentre(front1, true), right = PaintedCentre(front2, false);
    problems << zarn::test::CheckProbes(image, {{"page 2 in the left slot", left.x(), left.y(), kPages[1], 12},
                                                {"page 3 in the right slot", right.x(), right.y(), kPages[2], 12}});
    // The counter names the page the player reported, not the left page of the pair.
    const QString counter = score->findChild<QObject*>(QStringLiteral("pageCounter"))->property("text").toString();
    if (counter != QStringLiteral("Page 3 of 6")) problems << QStringLiteral("counter reads ") + counter;
    std::printf("%s: %d x %d\n", argv[1], image.width(), image.height());
    // The verdict also covers problems found before the score was loaded.
    return zarn::test::ReportVerdict(problems);
}
