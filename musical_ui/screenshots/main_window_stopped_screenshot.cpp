// main_window_stopped_screenshot <next-song png> <bar-5 png> <volume-floor png>:
// the main window on the demo show while nothing plays, as a user sees it
// under X, after Next Song, after Jump to Bar 5, and after OK in the Audio
// Manager at its lowest level. Each shot checks that the banner names the
// player's song and bar and that the playhead line is drawn where the player
// stands; the last one that the header's meter reads "-80 dB" and lights the
// start of its first segment only.
#include <QQuickItem>
#include <QQuickWindow>
#include <cmath>
#include <cstdio>

#include "musical_ui/controllers/Sources/audio_manager_controller.h"
#include "musical_ui/controllers/Sources/volume_law.h"
#include "musical_ui/screenshots/demo_show_session.h"
#include "player_core/Sources/interface/interface.h"
#include "tests/support/quick/pixel_probes.h"

namespace {

struct Expected {
    QString title;
    QString key;
    QString meter;
    QString measure;
};

QStringList CheckBanner(QQuickWindow* window, const Expected& expected) {
    QStringList problems;
    const auto check = [&](const char* property, const QString& wanted, bool part) {
        const QString shown = window->property(property).toString();
        if (part ? !shown.contains(wanted) : shown != wanted) {
            problems << QStringLiteral("the banner's %1 reads \"%2\", not \"%3\"")
                            .arg(QLatin1String(property), shown, wanted);
        }
    };
    check("songTitle", expected.title, true);
    check("key", expected.key, false);
    check("meter", expected.meter, false);
    check("measure", expected.measure, false);
    return problems;
}

QQuickItem* PlayheadLine(QQuickWindow* window) { return window->findChild<QQuickItem*>(QStringLiteral("playheadLine")); }

// The playhead's own x, at scale 1 and the view's scroll, is the player's tick's.
QStringList CheckPlayhead(QQuickWindow* window, Interface& player) {
    QQuickItem* line = PlayheadLine(window);
    if (!line) return {QStringLiteral("the window has no playheadLine")};
    const double wanted = (static_cast<double>(player.GetTickIndex()) - 8) / 25;
    const double basePos = line->parentItem()->property("basePos").toDouble();
    if (std::abs(basePos - wanted) < 1) return {};
    return {QStringLiteral("the playhead stands at %1, the player at tick %2 (%3)")
                .arg(basePos)
                .arg(player.GetTickIndex())
                .arg(wanted)};
}

// The banner's values and the playhead come as separate notices: the window
// shows the place once all of them have arrived.
bool Shows(QQuickWindow* window, Interface& player, const Expected& expected) {
    return CheckBanner(window, expected).isEmpty() && CheckPlayhead(window, player).isEmpty();
}

// Shows the window, saves it and checks the banner and the playhead: its line
// must be drawn in its own blue at the x of the player's tick.
QStringList Shoot(QQuickWindow* window, Interface& player, const QString& path, const Expected& expected) {
    zarn::test::ProcessEventsUntil([&] { return Shows(window, player, expected); }, 5000);
    QStringList problems = CheckBanner(window, expected);
    const QImage image = zarn::test::SettleAndSave(window, path).image;
    if (image.isNull()) return problems << QStringLiteral("no screenshot of %1").arg(path);
    QQuickItem* line = PlayheadLine(window);
    auto* timeline = qvariant_cast<QQuickItem*>(window->property("timelineControl"));
    if (!line || !timeline) return problems << QStringLiteral("the window has no playheadLine or timelineControl");
    const QRect drawn = zarn::test::SceneRect(line);
    problems << CheckPlayhead(window, player);
    const QRect area = zarn::test::SceneRect(timeline);
    if (!area.contains(drawn.center())) {
        problems << QStringLiteral("the playhead line is outside the timeline");
    } else {
        problems << zarn::test::CheckProbes(
            image, {{QStringLiteral("playhead line"), drawn.left(), drawn.center().y(), QColor("#26A5DE"), 40}});
    }
    std::printf("%s: %d x %d\n", qPrintable(path), image.width(), image.height());
    return problems;
}

QQuickItem* VolumeMeter(QQuickWindow* window) {
    return window->findChild<QQuickItem*>(QStringLiteral("volumeIndicator"));
}

QString MeterReadout(QQuickWindow* window) {
    QQuickItem* meter = VolumeMeter(window);
    QObject* readout = meter ? meter->findChild<QObject*>(QStringLiteral("readout")) : nullptr;
    return readout ? readout->property("text").toString() : QString();
}

// OK in the Audio Manager with its volume at the lowest position, as the
// operator would drag it; the header then reads the level played.
QStringList ChooseTheLowestVolume(QQuickWindow* window, zarn::qt::MusicalMainController& controller) {
    auto* menu = qvariant_cast<QObject*>(window->property("menu"));
    if (!menu || !QMetaObject::invokeMethod(menu, "audioManagerClicked")) {
        return {QStringLiteral("the menu does not open the Audio Manager")};
    }
    QObject* manager = controller.GetAudioManager() ? controller.GetAudioManager()->GetQmlObject() : nullptr;
    if (!manager) return {QStringLiteral("no Audio Manager window")};
    manager->setProperty("outputVolume", zarn::qt::volume_law::kMinimumPosition);
    if (!QMetaObject::invokeMethod(manager, "okay")) return {QStringLiteral("the Audio Manager has no okay()")};
    return {};
}

// The meter at -80 dB: "-80 dB" beside it, the first segment lit at its left
// end only, the second one dark.
QStringList CheckVolumeFloor(QQuickWindow* window, const QString& path) {
    QStringList problems;
    zarn::test::ProcessEventsUntil([&] { return MeterReadout(window) == QStringLiteral("-80 dB"); }, 5000);
    if (const QString shown = MeterReadout(window); shown != QStringLiteral("-80 dB")) {
        problems << QStringLiteral("the header's volume reads \"%1\", not \"-80 dB\"").arg(shown);
    }
    const QImage image = zarn::test::SettleAndSave(window, path).image;
    if (image.isNull()) return problems << QStringLiteral("no screenshot of %1").arg(path);
    QQuickItem* meter = VolumeMeter(window);
    auto* bar = meter ? meter->findChild<QQuickItem*>(QStringLiteral("segmentBar")) : nullptr;
    if (!bar) return problems << QStringLiteral("the header has no volume meter");
    const QRect area = zarn::test::SceneRect(bar);
    const QColor dark("#444");
    problems << zarn::test::CheckProbes(
        image, {{QStringLiteral("lit start of the first segment"), area.left() + 1, area.center().y(), dark, 30, true},
                {QStringLiteral("dark second segment"), area.left() + area.width() * 15 / 100, area.center().y(), dark,
                 20}});
    std::printf("%s: %d x %d\n", qPrintable(path), image.width(), image.height());
    return problems;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr,
                     "usage: main_window_stopped_screenshot <next-song png> <bar-5 png> <volume-floor png>\n");
        return 2;
    }
    zarn::test::DemoShowSession session(argc, argv);
    QQuickWindow* window = session.OpenMainWindowWithPlayer();
    if (!window) return 1;
    Interface& player = *session.Controller()->GetPlayer();
    zarn::test::ProcessEventsUntil([] { return false; }, 500);
    QStringList problems;

    QMetaObject::invokeMethod(window, "nextSong");
    problems << Shoot(window, player, QString::fromLocal8Bit(argv[1]), {"2 Ballad", "Bb Major", "3/4", "0001"});

    QMetaObject::invokeMethod(window, "jumpToBar", Q_ARG(QString, QStringLiteral("5")));
    problems << Shoot(window, player, QString::fromLocal8Bit(argv[2]), {"2 Ballad", "Bb Major", "3/4", "0005"});

    problems << ChooseTheLowestVolume(window, *session.Controller());
    problems << CheckVolumeFloor(window, QString::fromLocal8Bit(argv[3]));

    if (player.GetIsPlaying()) problems << QStringLiteral("the player plays");
    return zarn::test::ReportVerdict(problems);
}
