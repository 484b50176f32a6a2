// timeline_screenshot <png>: the main window on the demo show with song 1's
// timeline, played for a moment from bar 2 and stopped, as a user sees it
// under X. It checks a few pixels: the label column, the playhead's column,
// a bar line and the first vamp region.
#include <QQuickItem>
#include <QQuickWindow>
#include <cstdio>

#include "musical_ui/screenshots/demo_show_session.h"
#include "player_core/Sources/interface/interface.h"
#include "tests/support/quick/pixel_probes.h"

namespace {

QPoint SceneCentre(QQuickItem* item) {
    return item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint();
}

// The first child of `parent` whose property `name` holds `value`.
QQuickItem* FirstWith(QQuickItem* parent, const char* name, const QVariant& value) {
    if (!parent) return nullptr;
    for (QQuickItem* child : parent->childItems()) {
        if (child->isVisible() && child->property(name) == value) return child;
    }
    return nullptr;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: timeline_screenshot <png>\n");
        return 2;
    }
    zarn::test::DemoShowSession session(argc, argv);
    QStringList problems;
    QQuickWindow* window = session.OpenMainWindowWithPlayer();
    if (!window) return 1;
    auto* timeline = window->property("timelineControl").value<QQuickItem*>();
    auto* edits = timeline ? timeline->property("editsBar").value<QQuickItem*>() : nullptr;
    if (!zarn::test::ProcessEventsUntil([&] { return edits && !edits->childItems().isEmpty(); }, 5000)) {
        std::fprintf(stderr, "timeline_screenshot: the timeline shows no events\n");
        return 1;
    }
    QMetaObject::invokeMethod(window, "jumpToBar", Q_ARG(QString, QStringLiteral("2")));
    QMetaObject::invokeMethod(window, "play");
    auto* playhead = timeline->property("playheadItem").value<QQuickItem*>();
    const int startX = static_cast<int>(playhead->x());
    if (!zarn::test::ProcessEventsUntil([&] { return playhead->x() > startX + 20; }, 10000)) {
        problems << QStringLiteral("the playhead did not move while playing");
    }
    QMetaObject::invokeMethod(window, "stop");
    const QImage image = zarn::test::SettleAndSave(window, QString::fromLocal8Bit(argv[1])).image;
    if (image.isNull()) return 1;
    std::vector<zarn::test::PixelProbe> probes;
    auto* labels = window->findChild<QQuickItem*>(QStringLiteral("barLeft"));
    if (labels) {
        // Below the zoom buttons, in the label column's own colour.
        const QPointF p = labels->mapToScene(QPointF(10, labels->height() - 4));
        probes.push_back({"label column", int(p.x()), int(p.y()), QColor(32, 32, 32), 2});
    }
    auto* bars = timeline->property("barsRegion").value<QQuickItem*>();
    const int lowY = int(bars->mapToScene(QPointF(0, bars->height() - 6)).y());
    const int playheadX = int(playhead->mapToScene(QPointF(0, 0)).x());
    probes.push_back({"playhead", playheadX, lowY, QColor(QStringLiteral("#26A5DE")), 4});
    QQuickItem* barLine = nullptr;
    for (QQuickItem* line : bars->childItems()) {
        if (line->isVisible() && line->property("isBar").toBool() && !line->property("isEndBar").toBool() &&
            line->property("basePos").toInt() > 0 && std::abs(line->mapToScene(QPointF(0, 0)).x() - playheadX) > 3) {
            barLine = line;
            break;
        }
    }
    if (barLine) {
        probes.push_back({"bar line", int(barLine->mapToScene(QPointF(0, 0)).x()), lowY, QColor(80, 80, 80), 4});
    } else {
        problems << QStringLiteral("no bar line is shown");
    }
    if (QQuickItem* vamp = FirstWith(edits, "baseColor", QColor(QStringLiteral("#00BFFF")))) {
        // The centre, or the nearest column beside it that no bar or beat
        // line shines through.
        QPoint c = SceneCentre(vamp);
        auto onLine = [&](int x) {
            for (QQuickItem* line : bars->childItems()) {
                if (line->isVisible() && std::abs(line->mapToScene(QPointF(0, 0)).x() - x) < 2) return true;
            }
            return false;
        };
        for (int step = 1; onLine(c.x()); ++step) c.rx() += (step % 2 ? step : -step);
        probes.push_back({"first vamp", c.x(), c.y(), QColor(8, 142, 187), 12});
    } else {
        problems << QStringLiteral("no vamp region is shown");
    }
    problems << zarn::test::CheckProbes(image, probes);
    std::printf("%s: %d x %d\n", argv[1], image.width(), image.height());
    return zarn::test::ReportVerdict(problems);
}
