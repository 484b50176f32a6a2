import QtQuick
import Qt.labs.platform as Platform
import "choice_folders.js" as ChoiceFolders

// The platform's dialog that chooses a folder, made anew for every open()
// and started in the folder that holds the last choice, its name field
// empty (see ChoiceFileDialog).
QtObject {
    id: choice

    property string title: ""
    // Where the next dialog starts: the folder that holds the last choice.
    property url currentFolder
    // The choice, once accepted.
    property url folder

    signal accepted()
    signal rejected()

    function open() {
        const dialog = dialogComponent.createObject(choice, { title: choice.title })
        dialog.accepted.connect(() => {
            choice.folder = dialog.folder
            choice.currentFolder = ChoiceFolders.folderOf(dialog.folder)
            dialog.destroy()
            choice.accepted()
        })
        dialog.rejected.connect(() => {
            dialog.destroy()
            choice.rejected()
        })
        dialog.open()
        // The platform's widget dialog takes its start folder only once it
        // is open; told before, it starts in the folder it visited last.
        dialog.currentFolder = choice.currentFolder
    }

    readonly property Component dialogComponent: Component { Platform.FolderDialog {} }
}
