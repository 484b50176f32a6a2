// Links in dialog texts reach the system's URL handler only for http, https
// and mailto: the texts can carry messages of a server.
#include <QDesktopServices>
#include <QUrl>

#include "dialog_test_kit.h"
#include "qml/com/tallowmere/zarn_ui/dialog_controller.h"
#include "qml/com/tallowmere/zarn_ui/input_dialog_controller.h"
#include "tests/support/quick/qml_test_environment.h"

namespace {

using zarn::test::DialogTest;
using zarn::test::Part;

const QStringList kSchemes = {"http", "https", "mailto", "file", "javascript", "ftp", "smb", "qrc", "data"};

// Stands in for the desktop: takes every scheme the cases use.
class OpenedUrls : public QObject {
    Q_OBJECT
public:
    OpenedUrls() {
        for (const QString& scheme : kSchemes) QDesktopServices::setUrlHandler(scheme, this, "Open");
    }
    ~OpenedUrls() override {
        for (const QString& scheme : kSchemes) QDesktopServices::unsetUrlHandler(scheme);
    }
    QList<QUrl> urls;

public slots:
    void Open(const QUrl& url) { urls << url; }
};

struct LinkCase {
    const char* label;
    const char* link;
    bool opened;
};

class DialogLinks : public DialogTest, public testing::WithParamInterface<LinkCase> {};

void Activate(QQuickItem* text, const QString& link) {
    ASSERT_TRUE(text);
    ASSERT_TRUE(QMetaObject::invokeMethod(text, "linkActivated", Q_ARG(QString, link)));
}

TEST_P(DialogLinks, OpenOnlyWebAndMailLinks) {
    OpenedUrls desktop;
    zarn::test::AllowQtWarnings refused({QStringLiteral("Link not opened")});
    const QString link = QString::fromLatin1(GetParam().link);
    const QList<QUrl> expected = GetParam().opened ? QList<QUrl>{QUrl(link)} : QList<QUrl>{};

    zarn::qt::DialogController message("See <a href=\"x\">the log</a>.", "Download Failed", 0, nullptr, &engine);
    Activate(Part(message.GetQmlObject(), "message"), link);
    EXPECT_EQ(desktop.urls, expected) << "message dialog";

    desktop.urls.clear();
    zarn::qt::InputDialogController input("Name?", "Name", 2, nullptr, &engine, nullptr, true);
    zarn::test::WindowGuard guard(input.GetQmlObject());
    Activate(Part(input.GetQmlObject(), "message"), link);
    Activate(Part(input.GetQmlObject(), "preamble"), link);
    EXPECT_EQ(desktop.urls, GetParam().opened ? (QList<QUrl>{QUrl(link), QUrl(link)}) : QList<QUrl>{})
        << "input dialog";
}

INSTANTIATE_TEST_SUITE_P(
    Links, DialogLinks,
    testing::Values(LinkCase{"Https", "https://example.com/help?page=1", true},
                    LinkCase{"Http", "http://example.com/", true},
                    LinkCase{"UpperCaseScheme", "HTTPS://EXAMPLE.COM/", true},
                    LinkCase{"Mail", "mailto:support@example.com", true},
                    LinkCase{"LocalFile", "file:///etc/passwd", false},
                    LinkCase{"Script", "javascript:alert(1)", false},
                    LinkCase{"Ftp", "ftp://example.com/show.zip", false},
                    LinkCase{"NetworkShare", "smb://server/share", false},
                    LinkCase{"Data", "data:text/html,<b>x</b>", false},
                    LinkCase{"NoScheme", "notes/readme.html", false},
                    LinkCase{"LeadingSpace", " https://example.com/", false}),
    [](const testing::TestParamInfo<LinkCase>& info) { return std::string(info.param.label); });

}  // namespace

#include "link_safety_test.moc"
