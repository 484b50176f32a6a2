import QtQuick

// Records what its first bindings and Component.onCompleted saw.
Item {
    property string label: "default"
    property string labelAtCompletion: ""
    Component.onCompleted: labelAtCompletion = label
}
