import QtQuick

// Widths the lists size their columns by, measured in the font they are
// drawn in: the widest bar|beat text (figures only, or a bar with the letter
// of a repeat's pass) and a figure, the gap that keeps two columns apart.
Item {
    id: metrics

    property font font
    readonly property real locationWidth: Math.max(figuresLocation.advanceWidth, letterLocation.advanceWidth)
    readonly property real figureWidth: figure.advanceWidth

    visible: false

    TextMetrics {
        id: figuresLocation
        font: metrics.font
        text: "0000|00"
    }
    TextMetrics {
        id: letterLocation
        font: metrics.font
        text: "000A|00"
    }
    TextMetrics {
        id: figure
        font: metrics.font
        text: "0"
    }
}
