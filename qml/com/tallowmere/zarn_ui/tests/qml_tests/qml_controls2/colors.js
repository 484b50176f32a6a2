// Colour comparisons of the control tests: Qt's 16-to-8-bit rounding may put a
// derived colour one step away from the hand-computed value.
.pragma library

function channels(c) {
    const color = Qt.tint(c, "transparent")
    return [Math.round(color.r * 255), Math.round(color.g * 255), Math.round(color.b * 255), Math.round(color.a * 255)]
}

function distance(a, b) {
    const x = channels(a)
    const y = channels(b)
    let worst = 0
    for (let i = 0; i < 4; ++i)
        worst = Math.max(worst, Math.abs(x[i] - y[i]))
    return worst
}

function near(a, b, tolerance) {
    return distance(a, b) <= (tolerance === undefined ? 1 : tolerance)
}

function describe(c) {
    const x = channels(c)
    return "rgba(" + x.join(", ") + ")"
}
