import QtQuick

// Proves the gallery itself: a dark page with one blue square.
Rectangle {
    width: 200
    height: 100
    color: "#202020"

    property var probes: [
        { name: "page", x: 5, y: 5, color: "#202020", tolerance: 1 },
        { name: "square", x: 100, y: 50, color: "#26a5de", tolerance: 1 },
        { name: "last pixel", x: 199, y: 99, color: "#202020", tolerance: 1 }
    ]

    Rectangle {
        x: 80
        y: 30
        width: 40
        height: 40
        color: "#26a5de"
    }
}
