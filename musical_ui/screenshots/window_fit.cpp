#include "musical_ui/screenshots/window_fit.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QStandardPaths>
#include <cstdio>

#include "musical_ui/screenshots/screenshot_home.h"

namespace zarn::test {
namespace {

bool Inherits(const QQuickItem* item, const char* className) { return item->inherits(className); }

// Controls and texts: what the operator must be able to see whole.
bool IsControl(const QQuickItem* item) {
    return Inherits(item, "QQuickControl") || Inherits(item, "QQuickText") || Inherits(item, "QQuickTextInput");
}

QString Describe(const QQuickItem* item) {
    QString text = item->property("text").toString();
    if (text.size() > 30) text = text.left(30) + QStringLiteral("...");
    const QString name = item->objectName().isEmpty() ? QString::fromLatin1(item->metaObject()->className())
                                                      : item->objectName();
    return text.isEmpty() ? name : QStringLiteral("%1 \"%2\"").arg(name, text);
}

QRectF SceneRectF(const QQuickItem* item) {
    return QRectF(item->mapToScene(QPointF(0, 0)), QSizeF(item->width(), item->height()));
}

void Walk(QQuickItem* item, QRectF bounds, bool inList, const QString& name, QStringList& problems) {
    if (!item->isVisible() || item->opacity() <= 0) return;
    // A list's rows must fit the list, all but those scrolled out of it;
    // the window's own scroll area is judged as a whole.
    const bool list = Inherits(item, "QQuickFlickable") && item->objectName() != QLatin1String("fittedScrollArea");
    if (list) {
        bounds = bounds.intersected(SceneRectF(item));
        inList = true;
    }
    if (IsControl(item) && item->width() > 0 && item->height() > 0) {
        const QRectF rect = SceneRectF(item);
        if (inList && !rect.intersects(bounds)) return;
        if (!bounds.adjusted(-1, -1, 1, 1).contains(rect)) {
            problems << QStringLiteral("%1: %2 at %3,%4 %5x%6 lies outside %7x%8")
                            .arg(name, Describe(item))
                            .arg(rect.x())
                            .arg(rect.y())
                            .arg(rect.width())
                            .arg(rect.height())
                            .arg(bounds.width())
                            .arg(bounds.height());
        }
        if (item->property("truncated").toBool()) problems << QStringLiteral("%1: %2 is cut short").arg(name, Describe(item));
        // A text that neither wraps nor elides spills out of its own box.
        if (Inherits(item, "QQuickText") && item->property("contentWidth").toReal() > item->width() + 1) {
            problems << QStringLiteral("%1: %2 is wider than its box (%3 > %4)")
                            .arg(name, Describe(item))
                            .arg(item->property("contentWidth").toReal())
                            .arg(item->width());
        }
    }
    for (QQuickItem* child : item->childItems()) Walk(child, bounds, inList, name, problems);
}

}  // namespace

WindowManager::WindowManager() {
    const QString openbox = QStandardPaths::findExecutable(QStringLiteral("openbox"));
    if (openbox.isEmpty()) {
        std::fprintf(stderr, "openbox not found: windows are checked without a window manager\n");
        return;
    }
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start(openbox, {QStringLiteral("--sm-disable")});
    if (!process.waitForStarted(5000)) {
        std::fprintf(stderr, "openbox did not start: %s\n", qPrintable(process.errorString()));
        return;
    }
    // Until it has taken the screen; a window mapped before would be
    // placed without it.
    ProcessEventsUntil([] { return false; }, 1000);
}

WindowManager::~WindowManager() {
    if (process.state() == QProcess::NotRunning) return;
    process.terminate();
    if (!process.waitForFinished(3000)) process.kill();
    process.waitForFinished(1000);
}

QStringList CheckFits(QQuickWindow* window, const QString& name, QQuickItem* root) {
    if (!window) return {name + QStringLiteral(": no window")};
    QStringList problems;
    const QRectF bounds(0, 0, window->width(), window->height());
    Walk(root ? root : window->contentItem(), bounds, false, name, problems);
    // A window sized by its content must have been given that size, or
    // show a scroll bar.
    const QVariant wantedWidth = window->property("wantedWidth");
    const QVariant wantedHeight = window->property("wantedHeight");
    if (wantedWidth.isValid() && wantedHeight.isValid()) {
        const auto* scroller = window->findChild<QQuickItem*>(QStringLiteral("fittedScrollArea"));
        const bool scrolls = scroller && scroller->property("interactive").toBool();
        if (!scrolls && (window->width() < wantedWidth.toInt() || window->height() < wantedHeight.toInt())) {
            problems << QStringLiteral("%1: the window is %2x%3, its content needs %4x%5")
                            .arg(name)
                            .arg(window->width())
                            .arg(window->height())
                            .arg(wantedWidth.toInt())
                            .arg(wantedHeight.toInt());
        }
    }
    return problems;
}

}  // namespace zarn::test
