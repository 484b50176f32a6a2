#pragma once
// What the program's screenshot programs share: a temporary home that holds
// the demo show as the current show, and waiting with the event loop running.
#include <QRect>
#include <functional>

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

// The item's rectangle in its window's pixels.
QRect SceneRect(QQuickItem* item);

}  // namespace zarn::test
