import QtQuick
import com.tallowmere.zarn_ui

// A slider set up by the volume law: the position p runs from e^(-80/25)
// (-80 dB) to 1 (0 dB), the level is 25 ln p dB and the zero mark stands at
// -6 dB.
ZarnCustomSlider {
    id: volumeSlider

    sliderStep: 0.01
    from: 0.04076220398
    to: 1.0
    showZeroMark: true
    zeroMark: 0.7866278611
    customDisplayFunction: function (value) { return (25 * Math.log(value)).toFixed(3) }
    customInvertFunction: function (text) { return Math.exp(parseFloat(text) / 25) }

    // The linear gain of the position: 10^(25 ln p / 20), 1 at 0 dB.
    readonly property real linearGain: Math.pow(10, 25 * Math.log(value) / 20)

    ZarnToolTip {
        objectName: "valueToolTip"
        delay: 500
        visible: volumeSlider.hovered || volumeSlider.activeFocus
        text: "Value: " + (25 * Math.log(volumeSlider.value)).toFixed(1) + " dB"
    }
}
