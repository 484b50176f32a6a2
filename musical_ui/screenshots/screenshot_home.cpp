#include "musical_ui/screenshots/screenshot_home.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QQuickItem>
#include <QQuickStyle>
#include <cstdio>
#include <filesystem>

#include "demo/Sources/demo_show.h"
#include "musical_ui/Sources/current_show.h"
#include "musical_ui/Sources/player_factory.h"
#include "zarn_paths/paths.h"

namespace zarn::test {

ScreenshotHome::ScreenshotHome() {
    zarn::paths::SetBasePathsForTesting(QString::fromStdString(home.file("zarn")), QString());
    QQuickStyle::setStyle(QStringLiteral("Basic"));
}

void ScreenshotHome::WriteDemoShow(const PlayerFactory& product) const {
    const std::string data = product.GetDataDirectoryPath();
    zarn::demo::WriteDemoShow((std::filesystem::path(data) / "Demo Show").string());
    zarn::WriteCurrentShow(data, "Demo Show", QStringLiteral("Demo Show"), QStringLiteral("Demo"));
}

bool ProcessEventsUntil(const std::function<bool()>& done, int ms) {
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < ms) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        // As the program's event loop does: views replaced before any loop
        // ran (a rebuild during the window's construction) go, instead of
        // staying drawn under their successors.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    return done();
}

QRect SceneRect(QQuickItem* item) {
    const QPointF topLeft = item->mapToScene(QPointF(0, 0));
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
