/*
 * Fits a manager window to its parent, which may be a QML item or a window: one function finds the
 * item to place it under, the other the window it belongs to.
 */
#include "musical_ui/controllers/Sources/manager_window_parent.h"

#include <QQuickItem>
#include <QQuickWindow>

namespace zarn::qt {

QQuickItem* ManagerParentItem(QObject* parent) {
    if (auto* item = qobject_cast<QQuickItem*>(parent)) return item;
    if (auto* window = qobject_cast<QQuickWindow*>(parent)) return window->contentItem();
    return nullptr;
}

void MakeTransientFor(QObject* managerWindow, QObject* parent) {
    auto* window = qobject_cast<QWindow*>(managerWindow);
    // Without a window on both sides nothing is set.
    if (!window) return;
    if (auto* parentWindow = qobject_cast<QWindow*>(parent)) {
        window->setTransientParent(parentWindow);
    } else if (auto* item = qobject_cast<QQuickItem*>(parent); item && item->window()) {
        window->setTransientParent(item->window());
    }
}

}  // namespace zarn::qt
