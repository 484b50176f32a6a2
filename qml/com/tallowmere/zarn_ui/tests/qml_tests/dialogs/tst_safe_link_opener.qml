import QtQuick
import QtTest
import com.tallowmere.zarn_ui

// Which links of a dialog text may reach the system's URL handler.
TestCase {
    id: testCase
    name: "SafeLinkOpener"

    SafeLinkOpener { id: opener }

    function test_scheme_data() {
        return [
            { tag: "https", link: "https://example.com/help", allowed: true },
            { tag: "http", link: "http://example.com", allowed: true },
            { tag: "upper case", link: "HTTPS://EXAMPLE.COM", allowed: true },
            { tag: "mailto", link: "mailto:support@example.com", allowed: true },
            { tag: "file", link: "file:///etc/passwd", allowed: false },
            { tag: "javascript", link: "javascript:alert(1)", allowed: false },
            { tag: "program scheme", link: "kestrun://reset", allowed: false },
            { tag: "no scheme", link: "readme.html", allowed: false },
            { tag: "scheme-like path", link: "/tmp/http:x", allowed: false },
            { tag: "leading space", link: " https://example.com", allowed: false },
            { tag: "empty", link: "", allowed: false }
        ]
    }

    function test_scheme(data) {
        compare(opener.isAllowed(data.link), data.allowed)
    }

    function test_refused_link_is_logged_and_not_opened() {
        ignoreWarning(new RegExp("Link not opened .*file:///home/user/.ssh/id_rsa"))
        compare(opener.open("file:///home/user/.ssh/id_rsa"), false)
    }
}
