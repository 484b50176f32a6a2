// The native menu bar on its own (the main window makes none): its items
// raise its signals, and the menu controller forwards each exactly once, as
// it forwards the application menu's beside it.
#include <gtest/gtest.h>

#include <QDir>
#include <QQmlApplicationEngine>
#include <QQmlComponent>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QUrl>
#include <memory>

#include "musical_ui/controllers/Sources/responsive_menu_controller.h"
#include "tests/support/quick/qml_test_environment.h"

namespace zarn::test {
namespace {

// Ends in a slash, so Load and the export test append a bare file name to it, as in kMusicalUi +
// "ZarnMenuBar.qml".
const char* const kMusicalUi = "qrc:/qt/qml/com/tallowmere/musical_ui/qml/";

// Loads the menu and the bar from their QML files and joins them through one controller, with no
// main window. Fatal assertions cannot be used in a constructor, so a failed load returns early
// and leaves controller null. That is why each test on this fixture asserts controller first.
class MenuBar : public ::testing::Test {
protected:
    MenuBar() {
        EnsureGuiApplication();
        // The import path has to be on the engine before the first Load, since a component
        // resolves its QML imports while it is being compiled.
        AddProgramImportPath(qml);
        menu.reset(Load<QQuickItem>("ResponsiveMenu.qml"));
        bar.reset(Load<QObject>("ZarnMenuBar.qml"));
        if (!menu || !bar) return;
        // The About popup opens in the menu's window.
        menu->setParentItem(host.contentItem());
        // The name passed here is the one the bar's Quit and About texts are checked against.
        controller = std::make_unique<qt::ResponsiveMenuController>(true, QStringLiteral("Kestrun"), menu.get(), &qml,
                                                                    true, true);
        // The menu goes in through the constructor, but the bar is attached only by this call, so
        // without it no signal of the bar would reach the controller.
        controller->DriveMenuBar(bar.get());
    }

    // Creates the file's root object and hands it to the caller, who owns it; the fixture puts it
    // straight into a unique_ptr. A QML error is recorded with the component's own error text and
    // gives null, and a root that is not a T gives null as well.
    template <typename T>
    T* Load(const char* file) {
        QQmlComponent component(&qml, QUrl(QString::fromLatin1(kMusicalUi) + file));
        QObject* object = component.create();
        EXPECT_NE(object, nullptr) << component.errorString().toStdString();
        return qobject_cast<T*>(object);
    }

    // Looks through the bar's whole object tree by objectName, so nested menus need no path. An
    // unknown name gives null.
    QObject* BarItem(const char* name) { return bar->findChild<QObject*>(name); }

    // Members are destroyed in reverse order, and that order matters: the controller goes first,
    // while the menu, bar and engine it was given still exist, and the engine goes last, after the
    // objects it created. The menu's parent item is only its visual parent, so the unique_ptr
    // remains its owner.
    QQmlApplicationEngine qml;
    QQuickWindow host;
    std::unique_ptr<QQuickItem> menu;
    std::unique_ptr<QObject> bar;
    std::unique_ptr<qt::ResponsiveMenuController> controller;
};

// One row of the forwarding table. Both signals are written as full signatures with parentheses,
// because the spies look them up by string at run time.
struct Forward {
    const char* item;        // the bar's menu item
    const char* barSignal;   // what the item raises
    const char* forwarded;   // the controller's signal
};

class MenuBarForwarding : public MenuBar, public ::testing::WithParamInterface<Forward> {};

TEST_P(MenuBarForwarding, AnItemReachesTheControllersSignalOnce) {
    ASSERT_NE(controller, nullptr);
    QObject* item = BarItem(GetParam().item);
    ASSERT_NE(item, nullptr) << GetParam().item;
    // SIGNAL(saveClicked()) expands to the string "2saveClicked()". The signature here comes from
    // the table, where the macro cannot be used, so the same prefix is added by hand.
    QSignalSpy raised(bar.get(), QByteArray("2") + GetParam().barSignal);
    QSignalSpy forwarded(controller.get(), QByteArray("2") + GetParam().forwarded);
    // A signature that matches no signal leaves a spy invalid and its count at 0. Checking here
    // separates a wrong table row from a lost connection.
    ASSERT_TRUE(raised.isValid() && forwarded.isValid());
    // Invoking the signal by name emits it as a click would, without opening a native menu.
    ASSERT_TRUE(QMetaObject::invokeMethod(item, "triggered"));
    // Exactly 1 in both places: 0 would mean a broken link, and 2 a signal connected twice. The
    // pair of counts also shows which half of the path failed.
    EXPECT_EQ(raised.count(), 1);
    EXPECT_EQ(forwarded.count(), 1);
}

// The two signal names often differ, so each row must give both: prevMarkerItem's neighbour
// downloadLatestLogItem, for one, raises getLatestLogClicked() and comes out as
// getLatestChangelogClicked(). Export is tested apart from this table because its signal carries a
// file.
INSTANTIATE_TEST_SUITE_P(
    Items, MenuBarForwarding,
    ::testing::Values(Forward{"openShowItem", "openShowClicked()", "openShowClicked()"},
                      Forward{"newShowItem", "newShowClicked()", "newShowClicked()"},
                      Forward{"importShowItem", "importShowClicked()", "importShowClicked()"},
                      Forward{"downloadLatestLogItem", "getLatestLogClicked()", "getLatestChangelogClicked()"},
                      Forward{"viewPastLogsItem", "viewPastLogsClicked()", "ViewPastLogsRequested()"},
                      Forward{"saveItem", "saveClicked()", "saveRequested()"},
                      Forward{"shareItem", "shareClicked()", "shareRequested()"},
                      Forward{"undoItem", "undoClicked()", "UndoRequested()"},
                      Forward{"redoItem", "redoClicked()", "RedoRequested()"},
                      Forward{"deleteItem", "deleteClicked()", "DeleteRequested()"},
                      Forward{"selectAllItem", "selectAllClicked()", "selectAllRequested()"},
                      Forward{"playPauseItem", "playPauseClicked()", "PlayPauseRequested()"},
                      Forward{"stopItem", "stopClicked()", "StopRequested()"},
                      Forward{"advanceItem", "continuePlayClicked()", "ContinuePlayRequested()"},
                      Forward{"jumpToBarItem", "jumpToBarClicked()", "JumpToBarStartRequested()"},
                      Forward{"previousMarkerItem", "prevMarkerClicked()", "SeekPrevMarkerRequested()"},
                      Forward{"nextMarkerItem", "nextMarkerClicked()", "SeekNextMarkerRequested()"},
                      Forward{"previousBarItem", "prevBarClicked()", "SeekPrevBarRequested()"},
                      Forward{"nextBarItem", "nextBarClicked()", "SeekNextBarRequested()"},
                      Forward{"zoomInItem", "zoomInClicked()", "ZoomInRequested()"},
                      Forward{"zoomOutItem", "zoomOutClicked()", "ZoomOutRequested()"},
                      Forward{"audioManagerItem", "audioManagerClicked()", "audioManagerClicked()"},
                      Forward{"mainBackupItem", "mainBackupClicked()", "mainBackupClicked()"},
                      Forward{"midiManagerItem", "midiCommandsClicked()", "midiCommandsClicked()"},
                      Forward{"oscManagerItem", "oscManagerClicked()", "oscManagerClicked()"},
                      Forward{"performanceEssentialsItem", "performanceEssentialsClicked()",
                              "performanceEssentialsClicked()"}));

// The signal is raised on the bar itself, with the file as its argument, so no file dialog has to
// be shown and accepted. The file is never written; only its URL travels.
TEST_F(MenuBar, AnAcceptedExportIsForwardedWithItsFile) {
    ASSERT_NE(controller, nullptr);
    QSignalSpy exports(controller.get(), SIGNAL(ExportChangelogClicked(QUrl)));
    const QUrl file = QUrl::fromLocalFile("/tmp/Export.pdf");
    ASSERT_TRUE(QMetaObject::invokeMethod(bar.get(), "exportChangelogClicked", Q_ARG(QUrl, file)));
    ASSERT_EQ(exports.count(), 1);
    // The first index picks the emission, the second its argument.
    EXPECT_EQ(exports[0][0].toUrl(), file);
}

// About opens the menu's About window, from either About item.
TEST_F(MenuBar, AboutOpensTheAboutWindow) {
    ASSERT_NE(controller, nullptr);
    auto* about = qvariant_cast<QObject*>(menu->property("aboutWindow"));
    ASSERT_NE(about, nullptr);
    auto* popup = about->findChild<QObject*>("aboutPopup");
    ASSERT_NE(popup, nullptr);
    // The popup belongs to the menu, not the bar, so this passes only if the controller links the
    // two.
    ASSERT_TRUE(QMetaObject::invokeMethod(BarItem("aboutItem"), "triggered"));
    EXPECT_TRUE(popup->property("visible").toBool());
}

// The bar carries the product's switches and name and follows the edit
// state as the menu does; its Mac-only items stay hidden elsewhere.
TEST_F(MenuBar, TheBarFollowsTheSwitchesAndTheEditState) {
    ASSERT_NE(controller, nullptr);
    EXPECT_EQ(BarItem("quitItem")->property("text").toString(), "Quit Kestrun");
    EXPECT_EQ(BarItem("aboutItem")->property("text").toString(), "About Kestrun...");
    EXPECT_TRUE(BarItem("performanceEssentialsItem")->property("enabled").toBool());
    // Nothing has reported an edit state yet, so Save starts disabled.
    EXPECT_FALSE(BarItem("saveItem")->property("enabled").toBool());
    EXPECT_FALSE(BarItem("aboutMacItem")->property("visible").toBool());
    EXPECT_TRUE(BarItem("aboutItem")->property("visible").toBool());
    // Two flags are true and two false, and they come out as undo and save enabled, redo and share
    // disabled. The menu's canSave below shows that the same call updates both.
    controller->UpdateUndoRedoState(true, false, true, false);
    EXPECT_TRUE(BarItem("undoItem")->property("enabled").toBool());
    EXPECT_FALSE(BarItem("redoItem")->property("enabled").toBool());
    EXPECT_TRUE(BarItem("saveItem")->property("enabled").toBool());
    EXPECT_FALSE(BarItem("shareItem")->property("enabled").toBool());
    EXPECT_TRUE(menu->property("canSave").toBool());
    auto* dialog = qvariant_cast<QObject*>(bar->property("exportDialog"));
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->property("title").toString(), "Export Event Log");
    // This test gives no export name, so the dialog proposes no file.
    EXPECT_TRUE(dialog->property("currentFile").toUrl().isEmpty());
}

// A second DriveMenuBar adds no connection; bar and menu each count once.
TEST_F(MenuBar, DrivingTheBarTwiceConnectsOnce) {
    ASSERT_NE(controller, nullptr);
    // The fixture's constructor has already made this call once, so this is the second.
    controller->DriveMenuBar(bar.get());
    QSignalSpy saves(controller.get(), SIGNAL(saveRequested()));
    ASSERT_TRUE(QMetaObject::invokeMethod(bar.get(), "saveClicked"));
    ASSERT_TRUE(QMetaObject::invokeMethod(menu.get(), "saveClicked"));
    // One from the bar and one from the menu. A doubled connection on the bar would make it 3.
    EXPECT_EQ(saves.count(), 2);
}

// Both export dialogs start in the Documents folder, or in the home folder
// when there is none (a dialog told a missing folder would start in the
// working folder and drop the proposed name).
class ExportFolder : public ::testing::TestWithParam<bool> {
protected:
    // The old values are read in the initializer list, before the body overwrites them.
    // XDG_CONFIG_HOME moves along with HOME because on Linux Qt reads the Documents location from
    // user-dirs.dirs in that folder, and the user's own file could point outside the temporary
    // home.
    ExportFolder() : savedHome(qgetenv("HOME")), savedConfig(qgetenv("XDG_CONFIG_HOME")) {
        EnsureGuiApplication();
        qputenv("HOME", home.path().toLocal8Bit());
        qputenv("XDG_CONFIG_HOME", (home.path() + "/.config").toLocal8Bit());
        if (GetParam()) QDir(home.path()).mkpath("Documents");
    }
    // qgetenv gives a null array for an unset variable. Writing that back would leave
    // XDG_CONFIG_HOME set but empty, so it is unset instead.
    ~ExportFolder() override {
        qputenv("HOME", savedHome);
        if (savedConfig.isNull()) qunsetenv("XDG_CONFIG_HOME");
        else qputenv("XDG_CONFIG_HOME", savedConfig);
    }
    QString Expected() const { return GetParam() ? home.path() + "/Documents" : home.path(); }

    QTemporaryDir home;
    QByteArray savedHome;
    QByteArray savedConfig;
};

// The engine and both files are loaded after the fixture has changed the environment, so the
// dialogs see the temporary home.
TEST_P(ExportFolder, TheDialogsStartInDocumentsOrHome) {
    QQmlApplicationEngine qml;
    AddProgramImportPath(qml);
    for (const char* file : {"ResponsiveMenu.qml", "ZarnMenuBar.qml"}) {
        QQmlComponent component(&qml, QUrl(QString::fromLatin1(kMusicalUi) + file));
        std::unique_ptr<QObject> object(component.create());
        ASSERT_NE(object, nullptr) << component.errorString().toStdString();
        auto* dialog = qvariant_cast<QObject*>(object->property("exportDialog"));
        ASSERT_NE(dialog, nullptr) << file;
        EXPECT_EQ(dialog->property("folder").toUrl().toLocalFile(), Expected()) << file;
    }
    // The loop's objects are gone by now, so a fresh menu is made to check the proposed name,
    // which must join the start folder, the base name and ".pdf".
    QQmlComponent component(&qml, QUrl(QString::fromLatin1(kMusicalUi) + "ResponsiveMenu.qml"));
    std::unique_ptr<QObject> menu(component.create());
    auto* dialog = qvariant_cast<QObject*>(menu->property("exportDialog"));
    menu->setProperty("baseExportName", "Export - Demo Show");
    EXPECT_EQ(dialog->property("currentFile").toUrl().toLocalFile(), Expected() + "/Export - Demo Show.pdf");
}

// Runs false, then true: first without a Documents folder, then with one.
INSTANTIATE_TEST_SUITE_P(Documents, ExportFolder, ::testing::Bool());

}  // namespace
}  // namespace zarn::test
