// caesura_tool_screenshot <png>: the Create Caesura window as the Caesura
// button opens it on the demo show, under X. Checks the window's background,
// the OK button's fill beside its label and the microshift slider's track.
#include <QCursor>
#include <QQuickItem>
#include <QQuickWindow>
#include <cstdio>

#include "musical_ui/controllers/Sources/edit_tool_controller.h"
#include "musical_ui/controllers/Sources/musical_main_controller.h"
#include "musical_ui/screenshots/demo_show_session.h"
#include "qml/com/tallowmere/zarn_ui/dialog_controller.h"
#include "tests/support/quick/pixel_probes.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: caesura_tool_screenshot <png>\n");
        return 2;
    }
    zarn::test::DemoShowSession session(argc, argv);
    session.product().performanceEssentialsEnabled = false;
    QStringList problems;
    zarn::qt::MusicalMainController& controller = session.OpenMainWindow();
    // The pointer away from the buttons, so none is drawn hovered.
    QCursor::setPos(0, 0);
    // What the Caesura button sends with the playhead on bar 3.
    QQuickWindow* window = session.PressEditButton("caesuraButtonPressed", 5760, 'N');
    if (!window) return 1;
    auto* ok = window->findChild<QQuickItem*>(QStringLiteral("okButton"));
    auto* slider = window->findChild<QQuickItem*>(QStringLiteral("inMicroshiftSlider"));
    if (!ok || !slider) {
        std::fprintf(stderr, "caesura_tool_screenshot: the window lacks okButton or inMicroshiftSlider\n");
        return 1;
    }
    const zarn::test::WindowPicture picture = zarn::test::SettleAndSave(window, QString::fromLocal8Bit(argv[1]));
    const QImage& image = picture.image;
    if (image.isNull()) return 1;
    // The slider's track right of its handle (the shift starts at 0, on the left).
    const QRect sliderRect = zarn::test::SceneRect(slider);
    const QPoint track = picture.At(sliderRect.right() - 12, sliderRect.center().y());
    std::vector<zarn::test::PixelProbe> probes = zarn::test::ToolWindowProbes(picture, window, ok);
    probes.push_back({"slider track", track.x(), track.y(), QColor(QStringLiteral("#555555")), 8});
    problems << zarn::test::CheckProbes(image, probes);
    std::printf("%s: %d x %d, title %s\n", argv[1], image.width(), image.height(), qPrintable(window->title()));
    if (window->title() != QStringLiteral("Create Caesura")) problems << "title " + window->title();

    // Beside it: the click tool with its list of note values open.
    QMetaObject::invokeMethod(window, "close");
    QMetaObject::invokeMethod(controller.GetQmlObject(), "clickButtonPressed", Q_ARG(int, 5760), Q_ARG(int, 7680));
    if (auto* notice = controller.GetMessageDialog()) QMetaObject::invokeMethod(notice->GetQmlObject(), "close");
    QQuickWindow* clickWindow = zarn::test::WindowOf(controller.GetEditTool('L'));
    auto* values = clickWindow ? clickWindow->findChild<QObject*>(QStringLiteral("clickCountInput")) : nullptr;
    if (!values) {
        problems << QStringLiteral("no click tool with clickCountInput");
    } else {
        clickWindow->setProperty("clickCountIndex", 3);
        zarn::test::ProcessEventsUntil([] { return false; }, 300);
        QString clickPath = QString::fromLocal8Bit(argv[1]);
        clickPath.replace(QStringLiteral("caesura"), QStringLiteral("click"));
        if (zarn::test::SaveScreenshot(clickWindow, clickPath).isNull()) problems << QStringLiteral("cannot write ") + clickPath;
    }
    return zarn::test::ReportVerdict(problems);
}
