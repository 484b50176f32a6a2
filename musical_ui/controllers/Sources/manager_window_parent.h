#pragma once
// The manager windows hang below the main window: their controllers take the
// main window's root object, which is a window, not an item.
class QObject;
class QQuickItem;

namespace zarn::qt {

// The item a manager window is made under: the item itself, or a window's
// content item; null for anything else.
QQuickItem* ManagerParentItem(QObject* parent);
// Keeps a manager window above the main window.
void MakeTransientFor(QObject* managerWindow, QObject* parent);

}  // namespace zarn::qt
