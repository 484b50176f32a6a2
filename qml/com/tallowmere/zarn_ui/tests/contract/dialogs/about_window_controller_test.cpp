// The About popup of a main window and its acknowledgements windows, through
// the About controller.
#include <QFile>
#include <QQmlComponent>
#include <QQmlContext>
#include <QSignalSpy>

#include "dialog_test_kit.h"
#include "qml/com/tallowmere/zarn_ui/about_window_controller.h"

namespace {

using zarn::qt::AboutWindowController;
using zarn::test::Part;

// Starts with ":/" because QFile opens resources by that path and not by a qrc: address.
const QString kAcknowledgementsPath =
    QStringLiteral(":/qt/qml/com/tallowmere/kestrun2_ui/resources/text/acknowledgements.txt");

// A main window of 1366 x 768 holding an About item, as the main window's
// menu holds it.
class AboutTest : public zarn::test::DialogTest {
protected:
    // A fatal failure in SetUp() makes googletest skip the test body, so the tests can use `about`
    // without checking it again.
    void SetUp() override {
        QQmlComponent component(&engine);
        component.setData(R"(
            import QtQuick
            import com.tallowmere.zarn_ui 1.0
            Window {
                id: mainWindow
                width: 1366
                height: 768
                visible: true
                property alias aboutWindow: about
                AboutWindow { id: about; rootWindow: mainWindow }
            })",
                          QUrl(QStringLiteral("file:///zarn_ui_tests/AboutHolder.qml")));
        // If creation fails, create() returns null, the cast passes the null on, and the assertion
        // prints the component's errors.
        mainWindow.reset(qobject_cast<QQuickWindow*>(component.create(engine.rootContext())));
        ASSERT_TRUE(mainWindow) << component.errorString().toStdString();
        about = mainWindow->property("aboutWindow").value<QQuickItem*>();
        ASSERT_TRUE(about);
    }

    std::unique_ptr<AboutWindowController> MakeController(const QString& path = kAcknowledgementsPath) {
        return std::make_unique<AboutWindowController>(about, &engine, QStringLiteral("2.20.0"),
                                                       QStringLiteral("qrc:/images/kestrun_logo_light_long"), path,
                                                       QString());
    }

    // Searched for as a plain QObject, so the popup need not be a QQuickItem, as Part() would
    // require.
    QObject* Popup() const { return about->findChild<QObject*>(QStringLiteral("aboutPopup")); }

    // The acknowledgements windows that are still alive under the About item.
    QList<QQuickWindow*> AcknowledgementsWindows() const { return about->findChildren<QQuickWindow*>(); }

    // Emits the item's signal by name, so the popup need not be open. On the same thread the call
    // is direct, which lets the tests look for the new window as soon as it returns.
    void ClickAcknowledgements() { ASSERT_TRUE(QMetaObject::invokeMethod(about, "acknowledgementsClicked")); }

    // Owns the window and, through it, the About item. As a member of the derived fixture it is
    // destroyed before the engine in the base class.
    std::unique_ptr<QQuickWindow> mainWindow;
    QQuickItem* about = nullptr;
};

TEST_F(AboutTest, FillsVersionIdentifierAndLogo) {
    auto controller = MakeController();
    EXPECT_EQ(about->property("version").toString(), QStringLiteral("2.20.0"));
    EXPECT_EQ(about->property("versionIdentifier").toString(), QString());
    EXPECT_EQ(about->property("logoSource").toUrl(), QUrl(QStringLiteral("qrc:/images/kestrun_logo_light_long")));
    // The controller passes the bare number and the item adds the word: "2.20.0" is displayed as
    // "Version 2.20.0".
    EXPECT_EQ(Part(about, "versionLine")->property("text").toString(), QStringLiteral("Version 2.20.0"));
}

TEST_F(AboutTest, EachRequestOpensANewWindowAndDeletesTheEarlierOne) {
    auto controller = MakeController();
    ClickAcknowledgements();
    ASSERT_EQ(AcknowledgementsWindows().size(), 1);
    // A QPointer turns null when its object is deleted, so the test can observe the deletion
    // without touching a dangling pointer.
    QPointer<QQuickWindow> first = AcknowledgementsWindows().first();
    EXPECT_TRUE(first->isVisible());
    const QString text = first->property("acknowledgementText").toString();
    // The error line is text too, so a component name is looked for to prove that the real file
    // was read.
    EXPECT_TRUE(text.contains(QStringLiteral("RapidJSON"))) << text.left(200).toStdString();

    first->close();  // closing only hides it
    ClickAcknowledgements();
    // A deferred deletion is only a posted event, and no event loop has run since the click.
    // Without this flush the earlier window could still be found under the item and the count
    // below would be 2.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(first.isNull());
    ASSERT_EQ(AcknowledgementsWindows().size(), 1);
    EXPECT_TRUE(AcknowledgementsWindows().first()->isVisible());
}

TEST_F(AboutTest, AMissingTextGivesTheErrorLineUnderTheHeadingWithClose) {
    auto controller = MakeController(QStringLiteral(":/no/such/acknowledgements.txt"));
    ClickAcknowledgements();
    ASSERT_EQ(AcknowledgementsWindows().size(), 1);
    QQuickWindow* window = AcknowledgementsWindows().first();
    EXPECT_EQ(window->property("acknowledgementText").toString(),
              QStringLiteral("Error: Unable to Load Acknowledgements."));
    // The heading and the button belong to the window and not to the text, so they have to be
    // there even when the text cannot be read.
    ASSERT_TRUE(Part(window, "heading"));
    EXPECT_TRUE(Part(window, "heading")->property("text").toString().startsWith(QStringLiteral("Tallowmere uses")));
    ASSERT_TRUE(Part(window, "closeButton"));
    EXPECT_EQ(Part(window, "closeButton")->property("text").toString(), QStringLiteral("Close"));
}

TEST_F(AboutTest, ClosingTheAcknowledgementsLeavesThePopupOpen) {
    auto controller = MakeController();
    ASSERT_TRUE(QMetaObject::invokeMethod(about, "open"));
    // `opened` becomes true only once the popup is fully open; clicking sooner could miss a button
    // that is still moving into place.
    QTRY_VERIFY(Popup()->property("opened").toBool());
    QSignalSpy clicked(about, SIGNAL(acknowledgementsClicked()));
    // Clicks the real button, unlike ClickAcknowledgements(), so the path from the mouse to the
    // signal is covered as well.
    zarn::test::ClickItem(Part(about, "acknowledgementsButton"));
    EXPECT_EQ(clicked.count(), 1);
    ASSERT_EQ(AcknowledgementsWindows().size(), 1);
    QQuickWindow* window = AcknowledgementsWindows().first();
    zarn::test::ClickItem(Part(window, "closeButton"));
    EXPECT_FALSE(window->isVisible());
    EXPECT_TRUE(Popup()->property("visible").toBool());
}

// Made from the About item, the window is transient for the item's window,
// so it stays in front of it; Escape closes it as Close does.
TEST_F(AboutTest, TheAcknowledgementsStayInFrontAndEscapeClosesThem) {
    auto controller = MakeController();
    ClickAcknowledgements();
    ASSERT_EQ(AcknowledgementsWindows().size(), 1);
    QQuickWindow* window = AcknowledgementsWindows().first();
    EXPECT_EQ(window->transientParent(), mainWindow.get());
    // Items have active focus only while their window is active, and key handling in Qt Quick
    // depends on that focus.
    window->requestActivate();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    QTest::keyClick(window, Qt::Key_Escape);
    QTRY_VERIFY(!window->isVisible());
}

TEST_F(AboutTest, DeletingTheControllerRemovesItsWindowButNotTheAboutItem) {
    auto controller = MakeController();
    ClickAcknowledgements();
    QPointer<QQuickWindow> window = AcknowledgementsWindows().first();
    // The item belongs to the main window. Watching it across the flush below would also reveal a
    // deletion that the controller had merely scheduled.
    QPointer<QQuickItem> item = about;
    controller.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(window.isNull());
    EXPECT_FALSE(item.isNull());
}

// Needs no engine or window, so it runs outside the fixture and reads the resource directly.
TEST(AcknowledgementsText, HasASectionPerLinkedComponent) {
    QFile file(kAcknowledgementsPath);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly | QIODevice::Text));
    const QString text = QString::fromUtf8(file.readAll());
    for (const char* component : {"Qt 6", "RapidJSON", "Crypto++", "libarchive", "zlib", "FluidSynth",
                                  "ALSA library", "libvorbis", "libogg", "libsndfile"}) {
        // An EXPECT does not stop the loop, so one run names each component that the text lacks.
        EXPECT_TRUE(text.contains(QLatin1String(component))) << component;
    }
}

}  // namespace
