// edit_panel_screenshot <png>: the main window on the demo show with its edit
// panel as a user sees it under X: the edit bar, the playlist with song 1
// loaded, song 1's markers and events. It checks a few pixels: the playlist's
// current-row highlight, song 2's attacca arrow, the first vamp row's icon,
// and that this product shows no Mixer tab.
#include <QQuickItem>
#include <QQuickWindow>
#include <cstdio>
#include <cstdlib>

#include "musical_ui/screenshots/demo_show_session.h"
#include "tests/support/quick/pixel_probes.h"

namespace {

QQuickItem* ListRow(QQuickItem* listView, int row) {
    QQuickItem* item = nullptr;
    if (listView) QMetaObject::invokeMethod(listView, "itemAtIndex", Q_RETURN_ARG(QQuickItem*, item), Q_ARG(int, row));
    return item;
}

// Whether any pixel of the rectangle is within `tolerance` of the colour in
// every channel: an antialiased drawing is found wherever its body lies.
bool RectHolds(const QImage& image, const QRect& rect, const QColor& color, int tolerance) {
    for (int y = rect.top(); y <= rect.bottom(); ++y) {
        for (int x = rect.left(); x <= rect.right(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            if (std::abs(pixel.red() - color.red()) <= tolerance &&
                std::abs(pixel.green() - color.green()) <= tolerance &&
                std::abs(pixel.blue() - color.blue()) <= tolerance)
                return true;
        }
    }
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: edit_panel_screenshot <png>\n");
        return 2;
    }
    zarn::test::DemoShowSession session(argc, argv);
    QStringList problems;
    QQuickWindow* window = session.OpenMainWindowWithPlayer();
    if (!window) return 1;
    auto* songs = window->findChild<QQuickItem*>(QStringLiteral("songList"), Qt::FindChildrenRecursively);
    auto* songList = songs ? songs->findChild<QQuickItem*>(QStringLiteral("songList")) : nullptr;
    auto* events = window->findChild<QQuickItem*>(QStringLiteral("eventList"));
    auto* eventList = events ? events->findChild<QQuickItem*>(QStringLiteral("eventList")) : nullptr;
    if (!zarn::test::ProcessEventsUntil([&] { return ListRow(songList, 1) && ListRow(eventList, 0); }, 5000)) {
        std::fprintf(stderr, "edit_panel_screenshot: the lists show no rows\n");
        return 1;
    }
    // The current row's highlight glides there in 250 ms.
    const QImage image = zarn::test::SettleAndSave(window, QString::fromLocal8Bit(argv[1])).image;
    if (image.isNull()) return 1;

    std::vector<zarn::test::PixelProbe> probes;
    const QRect firstSong = zarn::test::SceneRect(ListRow(songList, 0));
    // Right of the short name, left of the scroll bar.
    probes.push_back({"playlist row 0 highlight", firstSong.right() - 30, firstSong.center().y(),
                      QColor(54, 54, 54), 2});
    auto* vampIcon = ListRow(eventList, 0)->findChild<QQuickItem*>(QStringLiteral("icon"));
    const QRect vampRect = zarn::test::SceneRect(vampIcon);
    probes.push_back({"first vamp row icon", vampRect.center().x(), vampRect.center().y(),
                      QColor(QStringLiteral("#00BFFF")), 8});
    problems << zarn::test::CheckProbes(image, probes);

    auto* arrow = ListRow(songList, 1)->findChild<QQuickItem*>(QStringLiteral("statusImage"));
    if (!arrow || !RectHolds(image, zarn::test::SceneRect(arrow), QColor(QStringLiteral("#26a5de")), 12))
        problems << QStringLiteral("song 2's state icon shows no #26a5de");
    auto* mixerTab = window->findChild<QQuickItem*>(QStringLiteral("mixerTab"));
    if (!mixerTab || mixerTab->isVisible()) problems << QStringLiteral("a Mixer tab is shown");
    std::printf("%s: %d x %d\n", argv[1], image.width(), image.height());
    return zarn::test::ReportVerdict(problems);
}
