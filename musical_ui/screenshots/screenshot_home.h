#pragma once
// What the program's screenshot programs share: a temporary home that holds
// the demo show as the current show, waiting with the event loop running,
// saving a window's picture and reporting what the checks found.
#include <QImage>
#include <QQuickWindow>
#include <QRect>
#include <QStringList>
#include <functional>
#include <vector>

#include "tests/support/quick/pixel_probes.h"
#include "tests/support/temp_dir.h"

class QQuickItem;

namespace zarn {
class PlayerFactory;
}

namespace zarn::test {

// Points the program's folders into a temporary home, so a screenshot never
// touches the user's shows or settings. Made before the application object.
class ScreenshotHome {
public:
    ScreenshotHome();
    // Writes the demo show into the product's data folder and makes it current.
    void WriteDemoShow(const PlayerFactory& product) const;

private:
    TempDir home;
};

// Runs the event loop until `done` holds or `ms` have passed; returns `done()`.
bool ProcessEventsUntil(const std::function<bool()>& done, int ms);

// The item named `name` that shows in `window` itself (a child window may
// hold items of the same name); null when there is none.
QQuickItem* ItemIn(QQuickWindow* window, const QString& name);

// The item's rectangle in its window's pixels.
QRect SceneRect(QQuickItem* item);

// The window a controller shows; null without a controller or a window.
template <class Controller>
QQuickWindow* WindowOf(const Controller* controller) {
    return controller ? qobject_cast<QQuickWindow*>(controller->GetQmlObject()) : nullptr;
}

// Grabs the window and writes it to `path` as a PNG. A null image when
// either fails, after a line on stderr that names the program and the file.
QImage SaveScreenshot(QQuickWindow* window, const QString& path);

// A settled window's saved picture, and where a point of the window's scene
// lies in it (the picture is in device pixels).
struct WindowPicture {
    QImage image;
    QPoint At(int x, int y) const;
};

// Lets the window settle for `settleMs` (animations, late bindings), then
// saves it as SaveScreenshot does; a null image when that fails.
WindowPicture SettleAndSave(QQuickWindow* window, const QString& path, int settleMs = 800);

// The probes every tool window passes: its background at a bottom corner and
// the OK button's fill left of its label.
std::vector<PixelProbe> ToolWindowProbes(const WindowPicture& picture, QQuickWindow* window, QQuickItem* ok);

// Prints each problem as a FAIL line on stderr; the program's exit status.
int ReportProblems(const QStringList& problems);
// The same, then "ok" or "FAILED" on stdout.
int ReportVerdict(const QStringList& problems);

}  // namespace zarn::test
