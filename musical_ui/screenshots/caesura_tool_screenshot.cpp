// caesura_tool_screenshot <png>: the Create Caesura window as the Caesura
// button opens it on the demo show, under X. Checks the window's background,
// the OK button's fill beside its label and the microshift slider's track.
#include <QApplication>
#include <QCursor>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <cstdio>

#include "kestrun2/Sources/kestrun_player_factory.h"
#include "musical_ui/controllers/Sources/edit_tool_controller.h"
#include "musical_ui/controllers/Sources/musical_main_controller.h"
#include "musical_ui/screenshots/screenshot_home.h"
#include "qml/com/tallowmere/zarn_ui/dialog_controller.h"
#include "tests/support/quick/pixel_probes.h"
#include "zarn_paths/paths.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: caesura_tool_screenshot <png>\n");
        return 2;
    }
    zarn::test::ScreenshotHome home;
    QApplication app(argc, argv);
    zarn::qt::KestrunPlayerFactory product;
    product.performanceEssentialsEnabled = false;
    home.WriteDemoShow(product);

    QQmlApplicationEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    QStringList problems;
    {
        zarn::qt::MusicalMainController controller(&engine, &product);
        // The pointer away from the buttons, so none is drawn hovered.
        QCursor::setPos(0, 0);
        // What the Caesura button sends with the playhead on bar 3.
        if (!QMetaObject::invokeMethod(controller.GetQmlObject(), "caesuraButtonPressed", Q_ARG(int, 5760))) {
            std::fprintf(stderr, "caesura_tool_screenshot: the main window has no caesuraButtonPressed(int)\n");
            return 1;
        }
        auto* tool = controller.GetEditTool('N');
        auto* window = tool ? qobject_cast<QQuickWindow*>(tool->GetQmlObject()) : nullptr;
        if (!window || !window->isVisible()) {
            std::fprintf(stderr, "caesura_tool_screenshot: no caesura tool window\n");
            return 1;
        }
        auto* ok = window->findChild<QQuickItem*>(QStringLiteral("okButton"));
        auto* slider = window->findChild<QQuickItem*>(QStringLiteral("inMicroshiftSlider"));
        if (!ok || !slider) {
            std::fprintf(stderr, "caesura_tool_screenshot: the window lacks okButton or inMicroshiftSlider\n");
            return 1;
        }
        zarn::test::ProcessEventsUntil([] { return false; }, 800);
        const QImage image = window->grabWindow();
        if (image.isNull() || !image.save(QString::fromLocal8Bit(argv[1]), "PNG")) {
            std::fprintf(stderr, "caesura_tool_screenshot: cannot grab or write %s\n", argv[1]);
            return 1;
        }
        const qreal scale = image.devicePixelRatio();
        const auto at = [scale](int x, int y) { return QPoint(int(x * scale), int(y * scale)); };
        const QRect okRect = zarn::test::SceneRect(ok);
        const QRect sliderRect = zarn::test::SceneRect(slider);
        // A corner of the window; the OK fill left of its label; the slider's
        // track right of its handle (the shift starts at 0, on the left).
        const QPoint corner = at(4, window->height() - 4);
        const QPoint okFill = at(okRect.left() + 4, okRect.center().y());
        const QPoint track = at(sliderRect.right() - 12, sliderRect.center().y());
        problems << zarn::test::CheckProbes(
            image, {{"background", corner.x(), corner.y(), QColor(QStringLiteral("#202020")), 4},
                    {"OK fill", okFill.x(), okFill.y(), QColor(QStringLiteral("#26a5de")), 6},
                    {"slider track", track.x(), track.y(), QColor(QStringLiteral("#555555")), 8}});
        std::printf("%s: %d x %d, title %s\n", argv[1], image.width(), image.height(), qPrintable(window->title()));
        if (window->title() != QStringLiteral("Create Caesura")) problems << "title " + window->title();

        // Beside it: the click tool with its list of note values open.
        QMetaObject::invokeMethod(window, "close");
        QMetaObject::invokeMethod(controller.GetQmlObject(), "clickButtonPressed", Q_ARG(int, 5760), Q_ARG(int, 7680));
        if (auto* notice = controller.GetMessageDialog()) QMetaObject::invokeMethod(notice->GetQmlObject(), "close");
        auto* click = controller.GetEditTool('L');
        auto* clickWindow = click ? qobject_cast<QQuickWindow*>(click->GetQmlObject()) : nullptr;
        auto* values = clickWindow ? clickWindow->findChild<QObject*>(QStringLiteral("clickCountInput")) : nullptr;
        if (!values) {
            problems << QStringLiteral("no click tool with clickCountInput");
        } else {
            clickWindow->setProperty("clickCountIndex", 3);
            zarn::test::ProcessEventsUntil([] { return false; }, 300);
            QString clickPath = QString::fromLocal8Bit(argv[1]);
            clickPath.replace(QStringLiteral("caesura"), QStringLiteral("click"));
            const QImage closed = clickWindow->grabWindow();
            if (closed.isNull() || !closed.save(clickPath, "PNG")) problems << QStringLiteral("cannot write ") + clickPath;
        }
    }
    for (const QString& problem : problems) std::fprintf(stderr, "FAIL %s\n", qPrintable(problem));
    std::printf("%s\n", problems.isEmpty() ? "ok" : "FAILED");
    zarn::paths::SetBasePathsForTesting(QString(), QString());
    return problems.isEmpty() ? 0 : 1;
}
