#pragma once
// Checks that a window shows all of its content at the fonts in use, by
// geometry (never by pixels), and a window manager for the screenshot
// programs that must see windows as a desktop places and sizes them.
#include <QProcess>
#include <QStringList>

class QQuickItem;
class QQuickWindow;

namespace zarn::test {

// Starts openbox on the display for as long as it lives, so windows are
// mapped, sized and framed as on a desktop (Xvfb alone honours any size).
// Without openbox it says so on stderr and the checks run without one.
class WindowManager {
public:
    WindowManager();
    ~WindowManager();
    bool Running() const { return process.state() == QProcess::Running; }

private:
    QProcess process;
};

// What does not fit in `window`, one line each, named `name`: a control or
// text outside the window, a text cut short, a content-sized window smaller
// than its content without scrolling. Lists and other scrolling areas are
// left out, as their rows scroll by design; `root` defaults to the window's
// content.
QStringList CheckFits(QQuickWindow* window, const QString& name, QQuickItem* root = nullptr);

// What of the texts in `row` (a list's heading row, one of its rows, a column
// of labels) does not read whole, one line each, named `name`: a text whose
// letters leave `area` (or run under a vertical scroll bar of `area`), and a
// text less than a figure's width after the one before it on its line, so
// the two read as one.
QStringList CheckTextsReadWhole(QQuickItem* row, QQuickItem* area, const QString& name);

}  // namespace zarn::test
