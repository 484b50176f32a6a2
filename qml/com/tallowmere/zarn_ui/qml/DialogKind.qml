import QtQuick

// Icon and tint of a dialog's kind. `type` is compared in upper case:
// "ERROR", "WARNING" and "INFO"; anything else has no icon.
QtObject {
    property string type: "INFO"

    readonly property string kind: String(type).toUpperCase()
    readonly property string iconSource: kind === "ERROR" ? "qrc:/images/error_icon.svg"
                                       : kind === "WARNING" ? "qrc:/images/warning_icon.svg"
                                       : kind === "INFO" ? "qrc:/images/info_icon.svg"
                                       : ""
    readonly property color tint: kind === "ERROR" ? "#FF5757"
                                : kind === "WARNING" ? "#FFC400"
                                : kind === "INFO" ? "#00AEEF"
                                : "Silver"
}
