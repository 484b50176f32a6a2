// osc_manager_screenshot <png>: the OSC manager window opened from the main
// window on the demo show, as a user sees it under X: incoming OSC allowed,
// the first network destination current. Checks the ticked box, the current
// row and the OK button.
#include <QQuickItem>
#include <QQuickWindow>
#include <cstdio>
#include <filesystem>

#include "musical_ui/controllers/Sources/musical_main_controller.h"
#include "musical_ui/controllers/Sources/osc_manager_controller.h"
#include "musical_ui/screenshots/demo_show_session.h"
#include "tests/support/quick/pixel_probes.h"
#include "zarn_osc/Sources/osc_settings.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: osc_manager_screenshot <png>\n");
        return 2;
    }
    zarn::test::DemoShowSession session(argc, argv);
    session.product().performanceEssentialsEnabled = false;
    const std::string data = session.product().GetDataDirectoryPath();
    // Off in the file, so the screenshot opens no port; the box is ticked below.
    zarn::osc::OscSettings(false, 55037).Write((std::filesystem::path(data) / "osc_settings.zarn").string());

    QStringList problems;
    zarn::qt::MusicalMainController& controller = session.OpenMainWindow();
    controller.ShowOscManager_();
    auto* manager = controller.GetOscManager();
    QQuickWindow* window = zarn::test::WindowOf(manager);
    if (!window) {
        std::fprintf(stderr, "osc_manager_screenshot: no OSC manager window\n");
        return 1;
    }
    // What the operator does first: allow incoming OSC, pick a destination.
    window->setProperty("oscEnabled", true);
    auto* list = zarn::test::ItemIn(window, QStringLiteral("networkList"));
    auto* box = zarn::test::ItemIn(window, QStringLiteral("oscEnabledBox"));
    auto* ok = zarn::test::ItemIn(window, QStringLiteral("okButton"));
    if (!list || !box || !ok) {
        std::fprintf(stderr, "osc_manager_screenshot: the window lacks networkList, oscEnabledBox or okButton\n");
        return 1;
    }
    list->setProperty("currentIndex", 0);
    const zarn::test::WindowPicture picture = zarn::test::SettleAndSave(window, QString::fromLocal8Bit(argv[1]));
    const QImage& image = picture.image;
    if (image.isNull()) return 1;
    const auto at = [&picture](int x, int y) { return picture.At(x, y); };
    const QRect boxRect = zarn::test::SceneRect(box);
    const QRect listRect = zarn::test::SceneRect(list);
    const QRect okRect = zarn::test::SceneRect(ok);
    // Inside the ticked square, left of its tick; the current row between
    // its two texts (clear of the scroll bar); the OK button's fill beside its label.
    const QPoint checked = at(boxRect.left() + 4, boxRect.top() + boxRect.height() / 2 - 6);
    const QPoint row = at(listRect.left() + listRect.width() * 2 / 5, listRect.top() + 15);
    const QPoint okFill = at(okRect.left() + 4, okRect.center().y());
    std::vector<zarn::test::PixelProbe> probes{
        {"checked box", checked.x(), checked.y(), QColor(QStringLiteral("#4682b4")), 6},
        {"current row", row.x(), row.y(), QColor(QStringLiteral("#363636")), 6},
        {"OK fill", okFill.x(), okFill.y(), QColor(QStringLiteral("#26a5de")), 6}};
    problems << zarn::test::CheckProbes(image, probes);
    std::printf("%s: %d x %d\n", argv[1], image.width(), image.height());

    // Beside it: the destination window as Edit opens it for that row.
    QMetaObject::invokeMethod(window, "editSelected");
    auto* editWindow = qvariant_cast<QQuickWindow*>(window->property("networkEditWindow"));
    if (!editWindow || !editWindow->isVisible()) {
        problems << QStringLiteral("Edit opened no destination window");
    } else {
        zarn::test::ProcessEventsUntil([] { return false; }, 500);
        QString editPath = QString::fromLocal8Bit(argv[1]);
        editPath.replace(QStringLiteral("osc-manager"), QStringLiteral("network-edit"));
        const QImage edit = zarn::test::SaveScreenshot(editWindow, editPath);
        if (edit.isNull()) problems << QStringLiteral("cannot write ") + editPath;
        auto* editOk = zarn::test::ItemIn(editWindow, QStringLiteral("okButton"));
        if (!editOk) {
            problems << QStringLiteral("the destination window has no OK button");
        } else {
            const QRect r = zarn::test::SceneRect(editOk);
            const QPoint p = at(r.left() + 4, r.center().y());
            problems << zarn::test::CheckProbes(
                edit, {{"edit OK fill", p.x(), p.y(), QColor(QStringLiteral("#26a5de")), 6}});
        }
    }
    return zarn::test::ReportVerdict(problems);
}
