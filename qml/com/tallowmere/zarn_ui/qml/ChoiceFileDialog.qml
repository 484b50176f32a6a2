import QtQuick
import Qt.labs.platform as Platform
import "choice_folders.js" as ChoiceFolders

// The platform's dialog that chooses a file (or several) to open, made anew
// for every open() and started in the folder of the last choice, its name
// field empty. One dialog kept for every open keeps what was typed into its
// name field last time, unselected (the choice is put in only while the
// field has no focus, and it has): a typed path was added to the old one's
// end and named no file.
QtObject {
    id: choice

    property string title: ""
    property int fileMode: Platform.FileDialog.OpenFile
    property var nameFilters: []
    // Where the next dialog starts: the folder of the last choice.
    property url folder
    // The choice, once accepted.
    property url file
    property var files: []

    signal accepted()
    signal rejected()

    function open() {
        const dialog = dialogComponent.createObject(choice, { title: choice.title, fileMode: choice.fileMode,
                                                              nameFilters: choice.nameFilters,
                                                              folder: choice.folder })
        dialog.accepted.connect(() => {
            choice.files = dialog.files
            choice.file = dialog.file
            choice.folder = ChoiceFolders.folderOf(dialog.file)
            dialog.destroy()
            choice.accepted()
        })
        dialog.rejected.connect(() => {
            dialog.destroy()
            choice.rejected()
        })
        dialog.open()
    }

    readonly property Component dialogComponent: Component { Platform.FileDialog {} }
}
