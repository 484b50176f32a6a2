.pragma library

// Where the export dialogs start: the Documents folder, or the home folder
// where there is none. A dialog told to start in a missing folder starts in
// the working folder and drops the proposed name. `paths` is
// Qt.labs.platform's StandardPaths.
function documentsOrHome(paths) {
    const found = paths.locate(paths.DocumentsLocation, ".", paths.LocateDirectory)
    return String(String(found) !== "" ? paths.writableLocation(paths.DocumentsLocation)
                                       : paths.writableLocation(paths.HomeLocation))
}
