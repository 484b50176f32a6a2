import QtQuick
import QtTest
import com.tallowmere.musical_ui
import "pages.js" as Pages

TestCase {
    id: testCase
    name: "ScoreView"
    when: windowShown
    visible: true
    width: 400
    height: 400

    Component {
        id: viewComponent
        ScoreView {
            width: testCase.width
            height: testCase.height
        }
    }

    SignalSpy {
        id: requests
        signalName: "pageChanged"
    }

    // A view as the controller leaves it: the list set (or not), the mode,
    // then the player's page as the current index.
    function createView(pages, twoUp, index) {
        const properties = { twoUpMode: twoUp }
        if (pages !== null)
            properties.imageListModel = Pages.pages(pages)
        const view = createTemporaryObject(viewComponent, testCase, properties)
        verify(view !== null)
        requests.clear()
        requests.target = view
        if (index !== 0)
            view.currentIndex = index
        return view
    }

    function url(page) {
        return page === 0 ? "" : Pages.urls[page - 1]
    }

    function waitForSlots(view, left, right) {
        tryCompare(view, "currentImage1", url(left))
        if (view.twoUpMode)
            tryCompare(view, "currentImage2", url(right))
        for (const [name, page] of [["frontImage1", left], ["frontImage2", right]]) {
            if (page !== 0)
                tryCompare(findChild(view, name), "status", Image.Ready)
        }
    }

    function click(view, name) {
        requests.clear()
        mouseClick(findChild(view, name))
        return requests.count === 0 ? null : requests.signalArguments[0][0]
    }

    // left and right: pages shown in slots 1 and 2 (0: none).
    function test_pages_counter_and_requests_data() {
        return [
            { tag: "single, 10 pages, first", pages: 10, twoUp: false, index: 0, left: 1, right: 0,
              counter: "Page 1 of 10", previous: 1, next: 2 },
            { tag: "double, 10 pages, first", pages: 10, twoUp: true, index: 0, left: 0, right: 1,
              counter: "Page 1 of 10", previous: 1, next: 3 },
            { tag: "double, 10 pages, index 2", pages: 10, twoUp: true, index: 2, left: 2, right: 3,
              counter: "Page 3 of 10", previous: 1, next: 5 },
            { tag: "double, 9 pages, index 7", pages: 9, twoUp: true, index: 7, left: 8, right: 9,
              counter: "Page 8 of 9", previous: 6, next: 9 },
            { tag: "double, 10 pages, last", pages: 10, twoUp: true, index: 9, left: 10, right: 0,
              counter: "Page 10 of 10", previous: 8, next: 10 },
            // Without pages the controls are greyed and ask for nothing.
            { tag: "no list", pages: null, twoUp: false, index: 0, left: 0, right: 0,
              counter: "No Score", previous: null, next: null },
            { tag: "no list, double, index 3", pages: null, twoUp: true, index: 3, left: 0, right: 0,
              counter: "No Score", previous: null, next: null },
            { tag: "empty list", pages: 0, twoUp: false, index: 0, left: 0, right: 0,
              counter: "No Score", previous: null, next: null }
        ]
    }

    function test_pages_counter_and_requests(data) {
        const view = createView(data.pages, data.twoUp, data.index)
        waitForSlots(view, data.left, data.right)
        compare(findChild(view, "scoreSlot2").visible, data.twoUp)
        compare(findChild(view, "pageCounter").text, data.counter)
        const usable = data.pages !== null && data.pages > 0
        for (const name of ["previousPageButton", "nextPageButton", "pageModeButton", "zoomSlider"])
            compare(findChild(view, name).enabled, usable, name)
        compare(click(view, "previousPageButton"), data.previous)
        compare(click(view, "nextPageButton"), data.next)
        // Requests only: the pages change when the player reports one.
        compare(view.currentIndex, data.index)
        mouseClick(findChild(view, "pageModeButton"))
        compare(view.twoUpMode, usable ? !data.twoUp : data.twoUp)
    }

    function test_switching_modes_shows_the_spread_at_once() {
        const view = createView(10, false, 4)
        waitForSlots(view, 5, 0)
        mouseClick(findChild(view, "pageModeButton"))
        verify(view.twoUpMode)
        compare(findChild(view, "pageModeButton").text, "Single Page")
        compare(view.currentImage1, url(4))
        compare(view.currentImage2, url(5))
        mouseClick(findChild(view, "pageModeButton"))
        compare(findChild(view, "pageModeButton").text, "Double Page")
        compare(view.currentImage1, url(5))
        verify(!findChild(view, "scoreSlot2").visible)
    }

    function test_the_shown_page_stays_until_the_next_is_decoded() {
        // Page 2 under a URL no image has loaded yet, so it is not cached.
        const fresh = url(2).replace("data:image/png;", "data:image/png;page=fresh;")
        const view = createTemporaryObject(viewComponent, testCase, { imageListModel: [url(1), fresh] })
        waitForSlots(view, 1, 0)
        view.currentIndex = 1
        // The back image decodes first; the front image still shows page 1.
        compare(view.currentImage1, url(1))
        compare(findChild(view, "frontImage1").source.toString(), url(1))
        tryCompare(view, "currentImage1", fresh)
        verify(!findChild(view, "backImage1").visible)
    }

    // A page the list lacks (past the pages read from a damaged score, past
    // the end) shows no page at all: the one shown before belongs to another
    // place in the score, often another song. The counter and the notice in
    // the page area say so, and any count they give is the pages there are.
    function test_a_page_the_list_lacks_shows_no_page_data() {
        return [
            { tag: "past the end", pages: 10, damaged: false, twoUp: false, from: 0, index: 12, left: 0, right: 0,
              counter: "Page 13 is not in the score, which has 10 pages" },
            { tag: "past the pages read", pages: 3, damaged: true, twoUp: false, from: 2, index: 4, left: 0, right: 0,
              counter: "Page 5 is not in the damaged score: only 3 pages could be read" },
            { tag: "double, past the pages read", pages: 3, damaged: true, twoUp: true, from: 2, index: 4, left: 0,
              right: 0, counter: "Page 5 is not in the damaged score: only 3 pages could be read" },
            { tag: "double, the page after the last read", pages: 3, damaged: true, twoUp: true, from: 1, index: 3,
              left: 0, right: 0, counter: "Page 4 is not in the damaged score: only 3 pages could be read" },
            { tag: "before the first page", pages: 1, damaged: false, twoUp: false, from: 0, index: -1, left: 0,
              right: 0, counter: "Page 0 is not in the score, which has 1 page" },
            { tag: "a page read", pages: 3, damaged: true, twoUp: false, from: 0, index: 2, left: 3, right: 0,
              counter: "Page 3 of the 3 pages read" },
            { tag: "double, a page read", pages: 3, damaged: true, twoUp: true, from: 0, index: 2, left: 2, right: 3,
              counter: "Page 3 of the 3 pages read" },
            { tag: "nothing read", pages: 0, damaged: true, twoUp: false, from: 0, index: 4, left: 0, right: 0,
              counter: "No page of the score could be read" }
        ]
    }

    function test_a_page_the_list_lacks_shows_no_page(data) {
        const view = createView(data.pages, data.twoUp, data.from)
        view.scoreDamaged = data.damaged
        if (data.pages > 0)
            tryVerify(() => view.currentImage1 !== "" || view.currentImage2 !== "")
        view.currentIndex = data.index
        waitForSlots(view, data.left, data.right)
        // Nothing pending brings an old page back.
        wait(50)
        compare(view.currentImage1, url(data.left))
        compare(findChild(view, "frontImage1").source.toString(), url(data.left))
        compare(findChild(view, "backImage1").visible, false)
        if (data.twoUp)
            compare(view.currentImage2, url(data.right))
        compare(findChild(view, "pageCounter").text, data.counter)
        const notice = findChild(view, "missingPageNotice")
        compare(notice.visible, data.pages > 0 && data.left === 0 && data.right === 0)
        if (notice.visible)
            compare(notice.text, data.counter)
    }

    // A list with gaps: each page stands at its number, and a page the score
    // lacks is an empty entry. The gap shows no page (not the next one), the
    // counter claims none for it, and Previous and Next ask for a page that
    // is there. from: a page shown first; gaps: the pages left out.
    function test_a_gap_in_the_pages_data() {
        return [
            { tag: "on the page before the gap", gaps: [4], twoUp: false, from: 0, index: 2, left: 3, right: 0,
              counter: "Page 3 of 6", notice: false, previous: 2, next: 5 },
            { tag: "on the gap", gaps: [4], twoUp: false, from: 2, index: 3, left: 0, right: 0,
              counter: "Page 4 is not in the score", notice: true, previous: 3, next: 5 },
            { tag: "on the page after the gap", gaps: [4], twoUp: false, from: 0, index: 4, left: 5, right: 0,
              counter: "Page 5 of 6", notice: false, previous: 3, next: 6 },
            { tag: "two gaps", gaps: [3, 4], twoUp: false, from: 0, index: 1, left: 2, right: 0,
              counter: "Page 2 of 6", notice: false, previous: 1, next: 5 },
            { tag: "no page 1", gaps: [1], twoUp: false, from: 2, index: 1, left: 2, right: 0,
              counter: "Page 2 of 6", notice: false, previous: 2, next: 3 },
            { tag: "on a missing page 1", gaps: [1], twoUp: false, from: 2, index: 0, left: 0, right: 0,
              counter: "Page 1 is not in the score", notice: true, previous: 2, next: 2 },
            { tag: "past the end", gaps: [4], twoUp: false, from: 4, index: 8, left: 0, right: 0,
              counter: "Page 9 is not in the score, which has 5 pages", notice: true, previous: 6, next: 6 },
            { tag: "damaged, on the gap", gaps: [3], damaged: true, twoUp: false, from: 1, index: 2, left: 0, right: 0,
              counter: "Page 3 is not in the damaged score: only 5 pages could be read", notice: true,
              previous: 2, next: 4 },
            // A spread with a page beside the gap shows that page alone; the
            // counter speaks for the gap, so no notice covers the page.
            { tag: "double, spread 2 and 3", gaps: [4], twoUp: true, from: 0, index: 2, left: 2, right: 3,
              counter: "Page 3 of 6", notice: false, previous: 1, next: 5 },
            { tag: "double, the gap on the left", gaps: [4], twoUp: true, from: 2, index: 4, left: 0, right: 5,
              counter: "Page 5 of 6", notice: false, previous: 3, next: 6 },
            { tag: "double, on the gap", gaps: [4], twoUp: true, from: 2, index: 3, left: 0, right: 5,
              counter: "Page 4 is not in the score", notice: false, previous: 2, next: 6 },
            { tag: "double, a spread of gaps", gaps: [4, 5], twoUp: true, from: 2, index: 3, left: 0, right: 0,
              counter: "Page 4 is not in the score", notice: true, previous: 2, next: 6 },
            { tag: "double, next lands on a gap", gaps: [3, 4], twoUp: true, from: 0, index: 1, left: 2, right: 0,
              counter: "Page 2 of 6", notice: false, previous: 1, next: 5 }
        ]
    }

    function test_a_gap_in_the_pages(data) {
        const list = Pages.pages(6).map((page, i) => data.gaps.includes(i + 1) ? "" : page)
        const view = createTemporaryObject(viewComponent, testCase, { twoUpMode: data.twoUp, imageListModel: list })
        verify(view !== null)
        view.scoreDamaged = !!data.damaged
        requests.target = view
        view.currentIndex = data.from
        tryVerify(() => view.currentImage1 !== "" || view.currentImage2 !== "")
        view.currentIndex = data.index
        waitForSlots(view, data.left, data.right)
        // Nothing pending brings the page before back.
        wait(50)
        compare(view.currentImage1, url(data.left))
        compare(findChild(view, "frontImage1").source.toString(), url(data.left))
        if (data.twoUp)
            compare(view.currentImage2, url(data.right))
        compare(findChild(view, "pageCounter").text, data.counter)
        compare(findChild(view, "missingPageNotice").visible, data.notice)
        compare(click(view, "previousPageButton"), data.previous)
        compare(click(view, "nextPageButton"), data.next)
    }

    // The same view serves the next show load: a page the new list lacks is
    // not left over from the score before.
    function test_a_new_list_without_the_shown_page_empties_the_slot() {
        const view = createView(10, false, 4)
        waitForSlots(view, 5, 0)
        view.scoreDamaged = true
        view.imageListModel = Pages.pages(3)
        compare(view.currentImage1, "")
        view.updateImages()
        compare(view.currentImage1, "")
        compare(findChild(view, "pageCounter").text, "Page 5 is not in the damaged score: only 3 pages could be read")
    }

    function test_a_new_list_replaces_the_page_through_update_images() {
        const view = createView(10, false, 2)
        waitForSlots(view, 3, 0)
        view.imageListModel = Pages.pages(10).reverse()
        // The old page stays until the controller's updateImages().
        compare(view.currentImage1, url(3))
        view.updateImages()
        compare(view.currentImage1, url(8))
    }

    function test_zoom_keeps_the_centre_and_clamps() {
        const view = createView(10, false, 0)
        waitForSlots(view, 1, 0)
        const area = findChild(view, "scorePageArea")
        const slider = findChild(view, "zoomSlider")
        // The page area keeps inside the view even where the controls are wider.
        compare(area.width, view.width - 20)
        const pageWidth = area.trimmedContentWidth
        // A portrait page narrower than the area: centred, nothing to scroll.
        verify(pageWidth < area.width)
        compare(area.contentX, 0)
        compare(area.contentWidth, area.width)

        slider.value = 3
        wait(0)
        fuzzyCompare(area.trimmedContentWidth, pageWidth * 3, 0.5)
        compare(area.contentWidth, area.trimmedContentWidth)
        verify(area.contentX >= 0 && area.contentX <= area.contentWidth - area.width)

        area.contentX = 100
        const centre = (area.contentX + area.width / 2) / area.trimmedContentWidth
        slider.value = 2.5
        wait(0)
        verify(area.trimmedContentWidth > area.width)
        fuzzyCompare((area.contentX + area.width / 2) / area.trimmedContentWidth, centre, 0.002)

        slider.value = 1
        wait(0)
        compare(area.contentX, 0)
    }
}
