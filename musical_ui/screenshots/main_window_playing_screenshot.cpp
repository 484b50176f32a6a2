// main_window_playing_screenshot <png>: the main window on the demo show while
// it plays into its first vamp, as a user sees it under X. It jumps to bar 2,
// plays until the banner reads "Vamp", saves the screenshot and checks a few
// pixels: the window's background, the flow-control box in the vamp's colour
// and the lit Exit Vamp button.
#include <QQuickItem>
#include <QQuickWindow>
#include <cstdio>

#include "musical_ui/screenshots/demo_show_session.h"
#include "player_core/Sources/interface/interface.h"
#include "tests/support/quick/pixel_probes.h"

namespace {

// A pixel of the rectangle whose blue exceeds its red by more than 80.
bool HasBlueGlow(const QImage& image, const QRect& area) {
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            if (pixel.blue() > pixel.red() + 80) return true;
        }
    }
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: main_window_playing_screenshot <png>\n");
        return 2;
    }
    zarn::test::DemoShowSession session(argc, argv);
    QStringList problems;
    QQuickWindow* window = session.OpenMainWindowWithPlayer();
    if (!window) return 1;
    zarn::test::ProcessEventsUntil([] { return false; }, 500);
    // As the window does: a bar before the first vamp, then Play.
    QMetaObject::invokeMethod(window, "jumpToBar", Q_ARG(QString, QStringLiteral("2")));
    QMetaObject::invokeMethod(window, "play");
    if (!zarn::test::ProcessEventsUntil([&] { return window->property("flowControlLabel").toString() == "Vamp"; }, 10000)) {
        problems << QStringLiteral("the banner never read \"Vamp\" (it reads \"%1\")")
                        .arg(window->property("flowControlLabel").toString());
    }
    // The glow's animation and the next frames.
    const QImage image = zarn::test::SettleAndSave(window, QString::fromLocal8Bit(argv[1])).image;
    if (image.isNull()) return 1;
    const int right = image.width() - 6;
    const int bottom = image.height() - 6;
    const QColor background(QStringLiteral("#202020"));
    std::vector<zarn::test::PixelProbe> probes{{"top right", right, 5, background, 2},
                                               {"bottom left", 5, bottom, background, 2},
                                               // Left of the event list's scroll bar.
                                               {"bottom right", right - 40, bottom, background, 2}};
    auto* flowBox = window->findChild<QQuickItem*>(QStringLiteral("flowControl"));
    auto* exitVamp = window->findChild<QQuickItem*>(QStringLiteral("exitVampButton"));
    if (!flowBox || !exitVamp) {
        problems << QStringLiteral("the window has no flowControl or exitVampButton");
    } else {
        const QRect box = zarn::test::SceneRect(flowBox);
        // Inside the box's left margin, clear of its text and corners: the
        // vamp's blue #00BFFF at 0.7 over the banner's #191919.
        probes.push_back({"flow-control box", box.left() + 2, box.center().y(), QColor(8, 141, 186), 16});
        if (!HasBlueGlow(image, zarn::test::SceneRect(exitVamp))) problems << QStringLiteral("Exit Vamp is not lit");
        if (zarn::test::SceneRect(exitVamp).center().x() >= box.left()) {
            problems << QStringLiteral("Exit Vamp is not left of the banner");
        }
    }
    problems << zarn::test::CheckProbes(image, probes);
    QMetaObject::invokeMethod(window, "stop");
    std::printf("%s: %d x %d\n", argv[1], image.width(), image.height());
    return zarn::test::ReportVerdict(problems);
}
