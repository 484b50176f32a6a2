/*
 * Measures Qt Quick items in scene coordinates and turns what does not fit into lines of text, so
 * an empty list means the check passed. CheckFits walks the visible item tree against the window's
 * rectangle, narrowing it at each scrolling list. CheckTextsReadWhole first gathers the drawn
 * extent of the texts under a row, then compares them with the usable part of an area and with one
 * another. Separately, WindowManager ties an openbox process to an object's lifetime, and should
 * exist before the windows to be measured are mapped.
 */
#include "musical_ui/screenshots/window_fit.h"

#include <QFont>
#include <QFontMetricsF>
#include <QQuickItem>
#include <QQuickWindow>
#include <QStandardPaths>
#include <algorithm>
#include <cstdio>
#include <vector>

#include "musical_ui/screenshots/screenshot_home.h"

namespace zarn::test {
namespace {

// Matches by class name because these Qt Quick classes are declared in private headers; subclasses
// match too, including types defined in QML.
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

// Only the top-left corner is mapped and the size is taken as it is, so the result holds for items
// that are neither scaled nor rotated.
QRectF SceneRectF(const QQuickItem* item) {
    return QRectF(item->mapToScene(QPointF(0, 0)), QSizeF(item->width(), item->height()));
}

// `bounds` and `inList` are passed by value, so a list narrows them for its own subtree and not
// for its siblings. A hidden or fully transparent item ends the walk for its children as well.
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
        // With a list from y 0 to 100, a row at 120 to 140 is skipped together with its children,
        // while one at 90 to 110 still intersects and is reported as lying outside.
        if (inList && !rect.intersects(bounds)) return;
        // One pixel of slack on each side absorbs fractional positions from layouts.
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
        // An item without this property yields an invalid QVariant, which reads as false, so no
        // type test is needed.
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

// A text and where its letters are drawn in the scene: the box narrowed to
// the content at the text's alignment, and cut to the box where it clips.
struct DrawnText {
    QQuickItem* item;
    QRectF letters;
};

// For a box from x 20 to 120 and content 40 wide, the letters start at 20 when left-aligned, 80
// when right-aligned and 50 when centred. Content wider than an unclipped box reaches past it,
// which lets the caller see the spill.
DrawnText Drawn(QQuickItem* text) {
    const QRectF box = SceneRectF(text);
    const qreal content = text->property("contentWidth").toReal();
    // The effective alignment is read because layout mirroring can swap left and right from what
    // was set.
    const int align = text->property("effectiveHorizontalAlignment").toInt();
    qreal left = box.left();
    if (align & Qt::AlignRight) left = box.right() - content;
    if (align & Qt::AlignHCenter) left = box.left() + (box.width() - content) / 2;
    QRectF letters(left, box.top(), content, box.height());
    if (text->clip()) letters = letters.intersected(box);
    return {text, letters};
}

void CollectTexts(QQuickItem* item, std::vector<DrawnText>& texts) {
    if (!item->isVisible() || item->opacity() <= 0) return;
    if (Inherits(item, "QQuickText") && !item->property("text").toString().isEmpty()) texts.push_back(Drawn(item));
    for (QQuickItem* child : item->childItems()) CollectTexts(child, texts);
}

// The part of `area` a text may use: a vertical scroll bar covers the right.
QRectF FreePart(QQuickItem* area) {
    QRectF free = SceneRectF(area);
    // Only direct children are searched, so a scroll bar nested deeper does not narrow the area.
    for (QQuickItem* child : area->childItems()) {
        if (child->isVisible() && Inherits(child, "QQuickScrollBar") &&
            child->property("orientation").toInt() == Qt::Vertical) {
            free.setRight(std::min(free.right(), SceneRectF(child).left()));
        }
    }
    return free;
}

}  // namespace

QStringList CheckTextsReadWhole(QQuickItem* row, QQuickItem* area, const QString& name) {
    // A failed item lookup is returned as a problem, so a renamed or absent item cannot pass as a
    // row that reads whole.
    if (!row || !area) return {name + QStringLiteral(": nothing to check")};
    std::vector<DrawnText> texts;
    CollectTexts(row, texts);
    if (texts.empty()) return {name + QStringLiteral(": no texts")};
    QStringList problems;
    const QRectF free = FreePart(area);
    for (const DrawnText& text : texts) {
        const qreal content = text.item->property("contentWidth").toReal();
        // Drawn() has already cut a clipping text's letters to its box, so the area test below
        // cannot notice this loss; the full content width has to be compared here.
        if (text.item->clip() && content > text.item->width() + 1) {
            problems << QStringLiteral("%1: %2 is cut by its own box (%3 > %4)")
                            .arg(name, Describe(text.item))
                            .arg(content)
                            .arg(text.item->width());
        }
        if (text.letters.left() < free.left() - 1 || text.letters.right() > free.right() + 1) {
            problems << QStringLiteral("%1: %2 is drawn from x %3 to %4, outside %5 to %6")
                            .arg(name, Describe(text.item))
                            .arg(text.letters.left())
                            .arg(text.letters.right())
                            .arg(free.left())
                            .arg(free.right());
        }
    }
    // Sorting by left edge ensures that the later text of each pair starts no further left, so the
    // gap can be measured in one direction.
    std::sort(texts.begin(), texts.end(),
              [](const DrawnText& a, const DrawnText& b) { return a.letters.left() < b.letters.left(); });
    for (size_t i = 0; i < texts.size(); ++i) {
        // Compares more than the next neighbour, since a text on another line may sort between two
        // on the same line.
        for (size_t j = i + 1; j < texts.size(); ++j) {
            const QRectF& before = texts[i].letters;
            const QRectF& after = texts[j].letters;
            if (after.top() >= before.bottom() || before.top() >= after.bottom()) continue;  // other lines
            const QFont font = texts[i].item->property("font").value<QFont>();
            const qreal figure = QFontMetricsF(font).horizontalAdvance(QLatin1Char('0'));
            // The gap is negative when texts overlap. With a figure 7 px wide, a gap of 5 is
            // reported and one of 6 passes.
            if (after.left() - before.right() < figure - 1) {
                problems << QStringLiteral("%1: %2 runs into %3 (%4 px apart, a figure is %5)")
                                .arg(name, Describe(texts[i].item), Describe(texts[j].item))
                                .arg(after.left() - before.right())
                                .arg(figure);
            }
        }
    }
    return problems;
}

// When openbox is absent or fails to start, the process stays not running; Running() then returns
// false and the destructor has nothing to stop.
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

// Asks openbox to end and waits up to three seconds before killing it; the last wait lets QProcess
// collect the exit before it is destroyed.
WindowManager::~WindowManager() {
    if (process.state() == QProcess::NotRunning) return;
    process.terminate();
    if (!process.waitForFinished(3000)) process.kill();
    process.waitForFinished(1000);
}

// A given `root` limits which items are visited, but they are still measured against the whole
// window.
QStringList CheckFits(QQuickWindow* window, const QString& name, QQuickItem* root) {
    if (!window) return {name + QStringLiteral(": no window")};
    QStringList problems;
    const QRectF bounds(0, 0, window->width(), window->height());
    Walk(root ? root : window->contentItem(), bounds, false, name, problems);
    // A window sized by its content must have been given that size, or
    // show a scroll bar.
    const QVariant wantedWidth = window->property("wantedWidth");
    const QVariant wantedHeight = window->property("wantedHeight");
    // Windows that do not declare both properties give invalid variants and skip the size test.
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
