import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import com.tallowmere.zarn_ui

// The pages of the show's score, one at a time or two side by side like an
// open book (the left page even, the right page odd, page 1 alone on the
// right), zoomable from 1 to 3 times. Previous and Next only ask for a page
// (pageChanged); the pages shown change when the controller sets
// currentIndex from the player's page events. A new page is decoded in a
// hidden back image first, so the shown page never goes blank in between.
// The list holds each page at its number (index i is page i + 1); a page the
// archive lacks is an empty entry. A page the list lacks (a gap, a score cut
// short by damage, a page past its end) shows nothing and is named as
// missing: never another song's page. Previous and Next pass over the gaps.
Item {
    id: root

    property var imageListModel: null
    property int currentIndex: 0
    // Set by the controller: the list holds only the pages read before the
    // score archive's damage, so its length is not the score's page count.
    property bool scoreDamaged: false
    property bool twoUpMode: false
    property var imageList: imageListModel
    property string currentImage1: ""
    property string currentImage2: ""
    property real baseWidth: pageArea.width / (twoUpMode ? 2 : 1)
    property real baseHeight: pageArea.height

    signal pageChanged(int value)

    readonly property real zoom: zoomSlider.value
    readonly property int pageStep: twoUpMode ? 2 : 1

    function hasList() {
        return imageList !== null && imageList !== undefined
    }

    // Without pages there is nothing to turn, spread or zoom: the page
    // controls are greyed rather than asking the player for a page that
    // does not exist.
    readonly property bool hasPages: hasList() && imageList.length > 0

    // The list index holds a page: it is inside the list and not a gap.
    function hasPage(index) {
        return hasList() && index >= 0 && index < imageList.length && !!imageList[index]
    }

    // The pages there are to show; below the list's length when it has gaps.
    readonly property int pageCount: {
        if (!hasList())
            return 0
        let count = 0
        for (let i = 0; i < imageList.length; ++i) {
            if (imageList[i])
                ++count
        }
        return count
    }

    // The player's page is none of the pages in the list.
    readonly property bool pageMissing: hasPages && !hasPage(currentIndex)

    function pagesText(count) {
        return count === 1 ? "1 page" : count + " pages"
    }

    // The counter's words; a count it gives is the count of pages there are
    // to show, and a damaged score is never counted as whole.
    readonly property string pageText: {
        if (!hasPages)
            return scoreDamaged ? "No page of the score could be read" : "No Score"
        const page = currentIndex + 1
        const count = pageCount
        if (pageMissing) {
            if (scoreDamaged)
                return "Page " + page + " is not in the damaged score: only " + pagesText(count) + " could be read"
            // A gap: the pages around it are there, so no count is needed.
            if (currentIndex >= 0 && currentIndex < imageList.length)
                return "Page " + page + " is not in the score"
            return "Page " + page + " is not in the score, which has " + pagesText(count)
        }
        // The last page's number: a gap is a page torn out, not renumbering.
        return scoreDamaged ? "Page " + page + " of the " + pagesText(count) + " read"
                            : "Page " + page + " of " + imageList.length
    }

    // The list index a slot shows for the current index c. In single-page
    // mode slot 2 is hidden; it keeps the right page of the spread.
    function slotIndex(slot, c) {
        if (slot === 1) {
            if (!twoUpMode)
                return c
            return c % 2 === 0 ? c - 1 : c
        }
        return c % 2 === 0 ? c : c + 1
    }

    function entryAt(index) {
        return hasPage(index) ? imageList[index] : ""
    }

    // The index of the page to ask for on Previous or Next: the target when
    // it holds a page, else the other page of its spread in double-page
    // mode, else the nearest page in the direction of travel, else the
    // nearest the other way; the target itself when the list has no page.
    function pageToAskFor(target, direction) {
        if (hasPage(target))
            return target
        if (twoUpMode) {
            const left = slotIndex(1, target)
            const other = left === target ? slotIndex(2, target) : left
            if (hasPage(other))
                return other
        }
        for (const step of (hasList() ? [direction, -direction] : [])) {
            // From a target past either end, the walk starts at that end.
            const from = Math.min(Math.max(target + step, 0), imageList.length - 1)
            for (let i = from; i >= 0 && i < imageList.length; i += step) {
                if (hasPage(i))
                    return i
            }
        }
        return target
    }

    function showAtOnce(slot, url) {
        if (slot === 1) {
            currentImage1 = url
            slot1.imageSource1 = url
            backImage1.source = url
        } else {
            currentImage2 = url
            slot2.imageSource2 = url
            backImage2.source = url
        }
    }

    // A slot whose page the list lacks is emptied at once: the page it
    // showed belongs to another place in the score.
    function clearSlot(slot) {
        showAtOnce(slot, "")
        if (slot === 1)
            backImage1.visible = false
        else
            backImage2.visible = false
    }

    // Refreshes slot 1 from the list.
    function updateImages() {
        const index = slotIndex(1, currentIndex)
        if (hasPage(index))
            showAtOnce(1, imageList[index])
        else
            clearSlot(1)
    }

    function turnSlot(slot) {
        const index = slotIndex(slot, currentIndex)
        if (!hasPage(index)) {
            clearSlot(slot)
            return
        }
        const next = imageList[index]
        if (slot === 1) {
            slot1.imageSource1 = next
            backImage1.source = ""
            backImage1.source = next
            Qt.callLater(settleSlot1)
        } else {
            if (index === imageList.length - 1)
                currentImage2 = next
            slot2.imageSource2 = next
            backImage2.source = ""
            backImage2.source = next
            Qt.callLater(settleSlot2)
        }
    }

    function settleSlot1() {
        // Emptied since the turn: nothing is to come.
        if (slot1.imageSource1 === "") {
            backImage1.visible = false
            return
        }
        if (backImage1.status === Image.Ready) {
            currentImage1 = slot1.imageSource1
            backImage1.visible = false
        } else {
            backImage1.visible = true
        }
    }

    function settleSlot2() {
        // Emptied since the turn: nothing is to come.
        if (slot2.imageSource2 === "") {
            backImage2.visible = false
            return
        }
        if (backImage2.status === Image.Ready) {
            currentImage2 = slot2.imageSource2
            backImage2.visible = false
        } else {
            backImage2.visible = true
        }
    }

    // A slot showing a page keeps it until updateImages(); one whose page
    // the new list lacks is emptied.
    function fillEmptySlots() {
        if (!hasList())
            return
        for (const slot of [1, 2]) {
            const index = slotIndex(slot, currentIndex)
            if (!hasPage(index))
                clearSlot(slot)
            else if ((slot === 1 ? currentImage1 : currentImage2) === "")
                showAtOnce(slot, imageList[index])
        }
    }

    onCurrentIndexChanged: {
        if (!hasList())
            return
        turnSlot(1)
        turnSlot(2)
    }

    onImageListChanged: fillEmptySlots()
    Component.onCompleted: fillEmptySlots()

    onTwoUpModeChanged: {
        updateImages()
        if (twoUpMode) {
            showAtOnce(2, entryAt(slotIndex(2, currentIndex)))
        }
    }

    ZarnTheme { id: theme }

    Rectangle {
        anchors.fill: parent
        anchors.margins: 5
        color: theme.default_bg_color

        ColumnLayout {
            anchors.fill: parent
            anchors.margins: 5
            spacing: 12

            Flickable {
                id: pageArea
                objectName: "scorePageArea"
                Layout.fillWidth: true
                Layout.fillHeight: true
                clip: true

                readonly property real untrimmedPageWidth: root.baseWidth * root.zoom
                // The share of a slot that the painted page fills across.
                readonly property real ratioWithImage: frontImage1.status === Image.Ready && frontImage1.width > 0
                                                       ? frontImage1.paintedWidth / frontImage1.width : 1
                // The blank strip left of the painted page.
                readonly property real trimWidth: (1 - ratioWithImage) * untrimmedPageWidth * (root.twoUpMode ? 1 : 0.5)
                readonly property real trimmedContentWidth: trimmedContentWidthAt(root.zoom)
                readonly property real centerX: Math.max(0, (width - trimmedContentWidth) / 2)

                // The painted pages' width without the blank strips at their
                // outer sides.
                function trimmedContentWidthAt(zoomValue) {
                    const pageWidth = root.baseWidth * zoomValue
                    const strip = (1 - ratioWithImage) * pageWidth * (root.twoUpMode ? 1 : 0.5)
                    return root.twoUpMode ? pageWidth * 2 + pages.spacing - 2 * strip : pageWidth - 2 * strip
                }

                contentWidth: Math.max(trimmedContentWidth, width)
                contentHeight: frontImage1.height

                // Where the page would be, so the empty area is not taken for
                // a page still loading. On the area, not its content: it
                // stays in view whatever the zoom or scroll.
                Text {
                    objectName: "missingPageNotice"
                    parent: pageArea
                    anchors.centerIn: parent
                    width: Math.min(implicitWidth, parent.width - 20)
                    // Beside a page of the spread the counter says it.
                    visible: root.pageMissing && !(root.twoUpMode && (root.hasPage(root.slotIndex(1, root.currentIndex))
                                                                      || root.hasPage(root.slotIndex(2, root.currentIndex))))
                    text: root.pageText
                    wrapMode: Text.WordWrap
                    horizontalAlignment: Text.AlignHCenter
                    color: "white"
                    font: theme.default_font
                }

                Row {
                    id: pages
                    anchors.top: parent.top
                    x: pageArea.centerX - pageArea.trimWidth
                    spacing: 5

                    Item {
                        id: slot1
                        objectName: "scoreSlot1"
                        property string imageSource1: ""
                        width: root.baseWidth * root.zoom
                        height: root.baseHeight
                        anchors.verticalCenter: parent.verticalCenter

                        Image {
                            id: frontImage1
                            objectName: "frontImage1"
                            source: root.currentImage1
                            width: root.baseWidth * root.zoom
                            height: root.baseHeight * root.zoom
                            fillMode: Image.PreserveAspectFit
                            horizontalAlignment: root.twoUpMode ? Image.AlignRight : Image.AlignHCenter
                            verticalAlignment: Image.AlignVCenter
                            asynchronous: true
                            cache: true
                            smooth: true
                            mipmap: true
                        }
                        Image {
                            id: backImage1
                            objectName: "backImage1"
                            source: slot1.imageSource1
                            visible: false
                            width: root.baseWidth * root.zoom
                            height: root.baseHeight * root.zoom
                            fillMode: Image.PreserveAspectFit
                            horizontalAlignment: root.twoUpMode ? Image.AlignRight : Image.AlignHCenter
                            verticalAlignment: Image.AlignVCenter
                            asynchronous: true
                            cache: true
                            smooth: true
                            mipmap: true
                            onStatusChanged: {
                                if (status === Image.Ready) {
                                    root.currentImage1 = source
                                    visible = false
                                }
                            }
                        }
                    }

                    Item {
                        id: slot2
                        objectName: "scoreSlot2"
                        property string imageSource2: ""
                        visible: root.twoUpMode
                        width: root.baseWidth * root.zoom
                        height: pageArea.height

                        Image {
                            id: frontImage2
                            objectName: "frontImage2"
                            source: root.currentImage2
                            width: root.baseWidth * root.zoom
                            height: root.baseHeight * root.zoom
                            fillMode: Image.PreserveAspectFit
                            horizontalAlignment: Image.AlignLeft
                            verticalAlignment: Image.AlignVCenter
                            asynchronous: true
                            cache: true
                            smooth: true
                            mipmap: true
                        }
                        Image {
                            id: backImage2
                            objectName: "backImage2"
                            source: slot2.imageSource2
                            visible: false
                            width: root.baseWidth * root.zoom
                            height: root.baseHeight * root.zoom
                            fillMode: Image.PreserveAspectFit
                            horizontalAlignment: Image.AlignLeft
                            verticalAlignment: Image.AlignVCenter
                            asynchronous: true
                            cache: true
                            smooth: true
                            mipmap: true
                            onStatusChanged: {
                                if (status === Image.Ready) {
                                    root.currentImage2 = source
                                    visible = false
                                }
                            }
                        }
                    }
                }
            }

            Row {
                Layout.alignment: Qt.AlignHCenter
                // A view narrower than the controls keeps its pages inside it.
                Layout.maximumWidth: parent.width
                spacing: 10

                FlatButton {
                    id: previousButton
                    objectName: "previousPageButton"
                    enabled: root.hasPages
                    text: "Previous"
                    onClicked: root.pageChanged(root.pageToAskFor(Math.max(0, root.currentIndex - root.pageStep), -1) + 1)
                }
                FlatButton {
                    id: nextButton
                    objectName: "nextPageButton"
                    enabled: root.hasPages
                    text: "Next"
                    onClicked: {
                        if (!root.hasList())
                            return
                        root.pageChanged(root.pageToAskFor(Math.min(root.imageList.length - 1,
                                                                    root.currentIndex + root.pageStep), 1) + 1)
                    }
                }
                FlatButton {
                    id: pageModeButton
                    objectName: "pageModeButton"
                    enabled: root.hasPages
                    anchors.top: parent.top
                    text: root.twoUpMode ? "Single Page" : "Double Page"
                    onClicked: root.twoUpMode = !root.twoUpMode
                }
                ZarnCustomSlider {
                    id: zoomSlider
                    objectName: "zoomSlider"
                    enabled: root.hasPages
                    opacity: enabled ? 1.0 : 0.4
                    // The zoom the content position was last worked out for.
                    property real lastZoom: 1.0
                    value: 1.0
                    from: 1.0
                    to: 3.0
                    stepSize: 0.01
                    zeroMark: 1
                    snapTolerance: 0

                    // The point of the pages at the centre of the area stays
                    // there; the vertical position is kept.
                    onValueChanged: {
                        const oldZoom = lastZoom
                        const newZoom = value
                        const areaWidth = pageArea.width
                        const oldWidth = pageArea.trimmedContentWidthAt(oldZoom)
                        const newWidth = pageArea.trimmedContentWidthAt(newZoom)
                        const ratio = (pageArea.contentX + areaWidth / 2) / Math.max(1, oldWidth)
                        let x = ratio * newWidth - areaWidth / 2
                        if (newWidth <= areaWidth)
                            x = 0
                        else
                            x = Math.min(Math.max(x, 0), newWidth - areaWidth)
                        pageArea.contentX = x
                        lastZoom = newZoom
                        // The pages resize after this handler, and the area
                        // pulls its content back into bounds on the way:
                        // the position is set again once the sizes settle.
                        pendingContentX = x
                        Qt.callLater(applyPendingContentX)
                    }

                    property real pendingContentX: 0
                    function applyPendingContentX() {
                        pageArea.contentX = pendingContentX
                    }
                }
            }

            Text {
                id: pageCounter
                objectName: "pageCounter"
                Layout.alignment: Qt.AlignHCenter
                color: "white"
                font: theme.default_font
                text: root.pageText
            }
        }
    }
}
