/*
 * Gives screenshot programs a temporary home with a demo show, a way to wait, and a way to save
 * and judge a window. The home has to exist before anything asks for the program's folders.
 * Waiting pumps the event loop on the calling thread, and a settled picture is that wait followed
 * by a grab. Probe points start as scene coordinates and are scaled to the picture's pixels;
 * problems are gathered as strings and become the exit status at the end.
 */
#include "musical_ui/screenshots/screenshot_home.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QQuickItem>
#include <QQuickStyle>
#include <cstdio>
#include <filesystem>

#include "current_show/Sources/current_show.h"
#include "demo/Sources/demo_show.h"
#include "musical_ui/Sources/player_factory.h"
#include "zarn_paths/paths.h"

namespace zarn::test {

ScreenshotHome::ScreenshotHome() {
    zarn::paths::SetBasePathsForTesting(QString::fromStdString(home.file("zarn")), QString());
    QQuickStyle::setStyle(QStringLiteral("Basic"));
}

void ScreenshotHome::WriteDemoShow(const PlayerFactory& product) const {
    const std::string data = product.GetDataDirectoryPath();
    // The folder written here and the show made current below carry the same name; change them
    // together.
    zarn::demo::WriteDemoShow((std::filesystem::path(data) / "Demo Show").string());
    zarn::WriteCurrentShow(data, "Demo Show", QStringLiteral("Demo Show"), QStringLiteral("Demo"));
}

bool ProcessEventsUntil(const std::function<bool()>& done, int ms) {
    QElapsedTimer timer;
    timer.start();
    // The condition is tested before any event is processed, so one that already holds returns at
    // once. It is called again for the result, so it must bear repeated calls, and a change in the
    // last pass still counts.
    while (!done() && timer.elapsed() < ms) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        // As the program's event loop does: views replaced before any loop
        // ran (a rebuild during the window's construction) go, instead of
        // staying drawn under their successors.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    return done();
}

QQuickItem* ItemIn(QQuickWindow* window, const QString& name) {
    for (QQuickItem* item : window->findChildren<QQuickItem*>(name)) {
        if (item->window() == window) return item;
    }
    return nullptr;
}

QRect SceneRect(QQuickItem* item) {
    const QPointF topLeft = item->mapToScene(QPointF(0, 0));
    // Rounds outward to whole pixels: from x = 10.4 with width 20 the rectangle spans 10 to 31.
    return QRectF(topLeft, QSizeF(item->width(), item->height())).toAlignedRect();
}

QImage SaveScreenshot(QQuickWindow* window, const QString& path) {
    const QImage image = window->grabWindow();
    if (image.isNull() || !image.save(path, "PNG")) {
        std::fprintf(stderr, "%s: cannot grab or write %s\n", qPrintable(QCoreApplication::applicationName()),
                     qPrintable(path));
        return {};
    }
    return image;
}

QPoint WindowPicture::At(int x, int y) const {
    // At a ratio of 2, the scene point (104, 300) is the picture's pixel (208, 600); fractions are
    // cut off.
    const qreal scale = image.devicePixelRatio();
    return QPoint(int(x * scale), int(y * scale));
}

WindowPicture SettleAndSave(QQuickWindow* window, const QString& path, int settleMs) {
    ProcessEventsUntil([] { return false; }, settleMs);
    return {SaveScreenshot(window, path)};
}

std::vector<PixelProbe> ToolWindowProbes(const WindowPicture& picture, QQuickWindow* window, QQuickItem* ok) {
    const QRect okRect = SceneRect(ok);
    const QPoint corner = picture.At(4, window->height() - 4);
    const QPoint okFill = picture.At(okRect.left() + 4, okRect.center().y());
    // osc_tool_screenshot finds a probe by the name "OK fill" to expect the disabled grey, so the
    // name must stay.
    return {{"background", corner.x(), corner.y(), QColor(QStringLiteral("#202020")), 4},
            {"OK fill", okFill.x(), okFill.y(), QColor(QStringLiteral("#26a5de")), 6}};
}

int ReportProblems(const QStringList& problems) {
    for (const QString& problem : problems) std::fprintf(stderr, "FAIL %s\n", qPrintable(problem));
    return problems.isEmpty() ? 0 : 1;
}

int ReportVerdict(const QStringList& problems) {
    const int status = ReportProblems(problems);
    std::printf("%s\n", problems.isEmpty() ? "ok" : "FAILED");
    return status;
}

}  // namespace zarn::test
