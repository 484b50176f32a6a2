import QtQuick
import com.tallowmere.zarn_ui
import ZarnGallery

// The sound-effect views: the manager (one instance playing, the second not
// ready), the instance tool, the custom audio parameters tool and an
// active-audio list on the library's own model. The three windows are made
// hidden and their content is shown on this page.
Rectangle {
    id: page
    width: 1180
    height: Math.max(activeList.y + activeList.height, propertyToolArea.y + propertyToolArea.height) + 10
    color: "#606060"

    // Time for the faces to be painted once the rows are there.
    property int settleMs: 1500
    // Replaced once the rows are laid out (then `ready`); until then the check fails.
    property var probes: [{ name: "rows laid out", x: 0, y: 0, color: "#ff00ff", tolerance: 0 }]
    property bool ready: false

    ListModel {
        id: sources
        ListElement { sfxid: "fx-door"; displayname: "Door slam" }
        ListElement { sfxid: "fx-rain"; displayname: "Rain on the roof" }
        ListElement { sfxid: "fx-thunder"; displayname: "Thunder, distant" }
    }
    ListModel {
        id: instances
        ListElement { eventId: "ev-1"; summary: "Door slam, full volume"; isReady: true }
        ListElement { eventId: "ev-2"; summary: "Rain, loop, fade in 2 s"; isReady: false }
        ListElement { eventId: "ev-3"; summary: "Thunder, pan left"; isReady: true }
    }
    ListModel {
        id: paths
        ListElement { path_name: "Main"; path_id: "p-main" }
    }

    ActiveAudioFixtureModel { id: activeAudio }

    Rectangle {
        id: managerArea
        x: 10
        y: 10
        width: 700
        height: 460
        color: "#1b1b1b"
    }
    Rectangle {
        id: instanceToolArea
        x: 720
        y: 10
        width: instanceTool.width
        height: instanceTool.height
    }
    Rectangle {
        id: propertyToolArea
        x: 720
        y: instanceToolArea.y + instanceToolArea.height + 10
        width: propertyTool.width
        height: propertyTool.height
    }

    ActiveAudioList {
        id: activeList
        x: 10
        y: 480
        width: 450
        height: 230
        model: activeAudio
    }

    SfxManagerTool {
        id: manager
        visible: false
        width: managerArea.width
        height: managerArea.height
        availableSoundEffectsModel: sources
        soundEffectInstancesModel: instances
    }
    StandaloneSfxTool {
        id: instanceTool
        effectModel: sources
        outputPathsModel: paths
        eventId: "ev-3"
        isEdit: true
        effectIdIndex: 2
        fadeIn: "0.5"
        loop: true
    }
    SfxPropertyTool {
        id: propertyTool
        fadeOut: "1.5"
    }

    // Moves a window's content onto the page.
    function adopt(window, area) {
        const items = []
        for (let i = 0; i < window.contentItem.children.length; ++i)
            items.push(window.contentItem.children[i])
        for (const item of items)
            item.parent = area
    }

    function probeAt(item, x, y, color, tolerance, name) {
        const point = item.mapToItem(page, x, y)
        return { name: name, x: Math.round(point.x), y: Math.round(point.y), color: color, tolerance: tolerance }
    }

    function findRow(list, property, value) {
        if (!list)
            return null
        for (let i = 0; i < list.contentItem.children.length; ++i) {
            const row = list.contentItem.children[i]
            if (row[property] === value)
                return row
        }
        return null
    }

    function findNamed(root, name) {
        if (!root)
            return null
        for (let i = 0; i < root.children.length; ++i) {
            const child = root.children[i]
            if (child.objectName === name)
                return child
            const found = findNamed(child, name)
            if (found)
                return found
        }
        return null
    }

    Component.onCompleted: {
        adopt(manager, managerArea)
        adopt(instanceTool, instanceToolArea)
        adopt(propertyTool, propertyToolArea)
        manager.addToPlaying("ev-1")
        activeAudio.addRow(1, "Thunder, distant", 10, 0.5, true, false)
        activeAudio.addRow(2, "Door slam", 4, 1, false, true)
        activeAudio.addRow(3, "", 12, 0, false, false)
        probeTimer.start()
    }

    // The probes name points of the laid-out views.
    Timer {
        id: probeTimer
        interval: 50
        repeat: true
        onTriggered: {
            const instanceList = page.findNamed(managerArea, "instanceList")
            const playingButton = page.findNamed(page.findRow(instanceList, "eventId", "ev-1"), "playButton")
            const notReady = page.findRow(instanceList, "eventId", "ev-2")
            const idleButton = page.findNamed(page.findRow(instanceList, "eventId", "ev-3"), "playButton")
            const audioList = page.findNamed(activeList, "listView")
            const playedRow = page.findRow(audioList, "playerId", 1)
            const centre = page.findNamed(playedRow, "centre")
            const pin = page.findNamed(playedRow, "pinImage")
            // Rows appear once the views have laid out: look again until all are there.
            if (!playingButton || !notReady || !idleButton || !centre || !pin)
                return
            stop()
            page.probes = [
                probeAt(idleButton, 9, 12, "#008000", 2, "play face"),
                Object.assign(probeAt(idleButton, 20, 4, "#008000", 40, "not green beside the triangle"),
                              { unlike: true }),
                probeAt(playingButton, 12, 12, "#ff0000", 2, "stop face"),
                probeAt(centre, centre.width * 0.1, 2, "#2e2e2e", 3, "played half of a row"),
                probeAt(centre, centre.width * 0.9, 2, "#202020", 3, "rest of the row"),
                probeAt(notReady, notReady.width * 0.8, 3, "#101010", 3, "not-ready instance row"),
                probeAt(pin, 11, 7, "#5a5a5a", 6, "greyed pin")
            ]
            page.ready = true
        }
    }
}

