import QtQuick
import QtTest
import com.tallowmere.zarn_ui
import "colors.js" as Colors

TestCase {
    id: testCase
    name: "BubbleButtonBar"
    when: windowShown
    visible: true
    width: 400
    height: 200

    ZarnTheme { id: theme }

    Component {
        id: barOfTwo
        Rectangle {
            property alias bar: bar
            width: 200; height: 100; color: "white"
            BubbleButtonBar {
                id: bar
                x: 10; y: 10
                BubbleButton {}
                BubbleButton {}
            }
        }
    }

    function test_size_and_frame() {
        const holder = createTemporaryObject(barOfTwo, testCase)
        compare(holder.bar.pad, 0)
        compare(holder.bar.width, 105)
        compare(holder.bar.height, 52)
        const frame = holder.bar.children[0]
        compare(frame.x, 0)
        compare(frame.width, 107)
        compare(frame.height, 54)
        waitForRendering(holder)
        const image = grabImage(holder)
        const black = "#000000"
        for (const [x, y, colour] of [[0, 26, black], [106, 26, black], [53, 26, black], [50, 0, black], [50, 53, black],
                                      [107, 26, "#ffffff"], [50, 54, "#ffffff"]])
            verify(Colors.near(image.pixel(x + 10, y + 10), colour, 12), x + "," + y + ": " + Colors.describe(image.pixel(x + 10, y + 10)))
    }

    function test_pad_widens_and_centres_the_frame() {
        const holder = createTemporaryObject(barOfTwo, testCase)
        holder.bar.pad = 10
        compare(holder.bar.width, 115)
        compare(holder.bar.height, 62)
        compare(holder.bar.children[0].x, 5)
        compare(holder.bar.children[0].y, 5)
    }
}
