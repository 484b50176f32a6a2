import QtQml

// Opens the links of dialog texts with the system's URL handler. Those texts
// can carry messages of a server, so only web and mail links are opened; a
// link of any other scheme (file:, a program's own scheme, no scheme) is
// logged and ignored.
QtObject {
    readonly property var allowedSchemes: ["http", "https", "mailto"]

    // The scheme in lower case, or "" when the link does not start with one.
    function schemeOf(link) {
        const match = /^([A-Za-z][A-Za-z0-9+.\-]*):/.exec(String(link))
        return match ? match[1].toLowerCase() : ""
    }

    function isAllowed(link) {
        return allowedSchemes.indexOf(schemeOf(link)) >= 0
    }

    // True when the link went to the system's URL handler.
    function open(link) {
        if (!isAllowed(link)) {
            console.warn("Link not opened (only http, https and mailto links are): " + link)
            return false
        }
        Qt.openUrlExternally(link)
        return true
    }
}
