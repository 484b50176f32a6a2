import QtQuick
import QtQuick.Window

// A window a controller loads with a parent item.
Window {
    width: 100
    height: 80
}
