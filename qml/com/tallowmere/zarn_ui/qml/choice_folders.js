.pragma library

// The folder that holds a chosen file or folder, as a URL: "file:///a/b.sf2"
// is held by "file:///a", "file:///a" by the root folder "file:///".
function folderOf(url) {
    const text = String(url).replace(/\/+$/, "")
    const cut = text.lastIndexOf("/")
    return cut <= "file://".length ? "file:///" : text.substring(0, cut)
}
