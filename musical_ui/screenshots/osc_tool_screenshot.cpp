// osc_tool_screenshot <png>: the Create OSC Command window as the OSC button
// opens it on the demo show, under X, with the change log's destinations and
// the first one ("QLab") chosen and the command still empty, so the reason
// it cannot be sent shows under the field and OK is grey. Checks the
// window's background, the greyed OK button's fill beside its label, the
// command field's interior and the reason line. Beside it the Create Vamp
// window as the Vamp button opens it.
#include <QCursor>
#include <QQuickItem>
#include <QQuickWindow>
#include <cstdio>

#include "musical_ui/controllers/Sources/edit_tool_controller.h"
#include "musical_ui/controllers/Sources/musical_main_controller.h"
#include "musical_ui/screenshots/demo_show_session.h"
#include "tests/support/quick/pixel_probes.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: osc_tool_screenshot <png>\n");
        return 2;
    }
    zarn::test::DemoShowSession session(argc, argv);
    session.product().performanceEssentialsEnabled = false;
    QStringList problems;
    zarn::qt::MusicalMainController& controller = session.OpenMainWindow();
    QCursor::setPos(0, 0);
    // What the OSC button sends with the playhead on bar 3.
    QQuickWindow* window = session.PressEditButton("oscButtonPressed", 5760, 'S');
    if (!window) return 1;
    auto* ok = window->findChild<QQuickItem*>(QStringLiteral("okButton"));
    auto* command = window->findChild<QQuickItem*>(QStringLiteral("commandInput"));
    auto* network = window->findChild<QQuickItem*>(QStringLiteral("networkInput"));
    auto* reason = window->findChild<QQuickItem*>(QStringLiteral("commandProblemText"));
    if (!ok || !command || !network || !reason) {
        std::fprintf(stderr,
                     "osc_tool_screenshot: the window lacks okButton, commandInput, networkInput or "
                     "commandProblemText\n");
        return 1;
    }
    const zarn::test::WindowPicture picture = zarn::test::SettleAndSave(window, QString::fromLocal8Bit(argv[1]));
    const QImage& image = picture.image;
    if (image.isNull()) return 1;
    // The empty command field's right half, clear of its frame.
    const QRect commandRect = zarn::test::SceneRect(command);
    const QPoint field = picture.At(commandRect.left() + commandRect.width() * 3 / 4, commandRect.center().y());
    std::vector<zarn::test::PixelProbe> probes = zarn::test::ToolWindowProbes(picture, window, ok);
    // An empty command cannot be sent: OK is the disabled grey.
    for (zarn::test::PixelProbe& probe : probes) {
        if (probe.name == QStringLiteral("OK fill")) probe.color = QColor(QStringLiteral("#424242"));
    }
    probes.push_back({"command field", field.x(), field.y(), QColor(QStringLiteral("#282828")), 4});
    problems << zarn::test::CheckProbes(image, probes);
    const QString chosen = network->property("displayText").toString();
    const int destinations = network->property("count").toInt();
    std::printf("%s: %d x %d, title %s, %d destinations, chosen %s\n", argv[1], image.width(), image.height(),
                qPrintable(window->title()), destinations, qPrintable(chosen));
    if (window->title() != QStringLiteral("Create OSC Command")) problems << "title " + window->title();
    if (destinations != 2 || chosen != QStringLiteral("QLab")) problems << "destinations chosen: " + chosen;
    const QString because = reason->property("text").toString();
    if (because.isEmpty() || !reason->isVisible()) problems << QStringLiteral("no reason under the empty command");
    if (ok->isEnabled()) problems << QStringLiteral("OK is enabled for an empty command");

    // Beside it: the vamp tool for bar 3 to bar 4.
    QMetaObject::invokeMethod(window, "close");
    QMetaObject::invokeMethod(controller.GetQmlObject(), "vampButtonPressed", Q_ARG(int, 5760), Q_ARG(int, 7680));
    QQuickWindow* vamp = session.VisibleToolWindow('@');
    if (!vamp) {
        problems << QStringLiteral("no vamp tool window");
    } else {
        zarn::test::ProcessEventsUntil([] { return false; }, 300);
        QString vampPath = QString::fromLocal8Bit(argv[1]);
        vampPath.replace(QStringLiteral("osc-tool"), QStringLiteral("vamp-tool"));
        if (zarn::test::SaveScreenshot(vamp, vampPath).isNull()) problems << QStringLiteral("cannot write ") + vampPath;
    }
    return zarn::test::ReportVerdict(problems);
}
