// The OSC manager and destination windows on their own, driven by keys and
// by the names they declare.
#include <gtest/gtest.h>

#include <QQmlApplicationEngine>
#include <QQmlComponent>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>
#include <memory>

#include "musical_ui/controllers/Sources/network_list_model.h"
#include "tests/support/qt/qt_event_loop.h"
#include "tests/support/quick/qml_test_environment.h"

namespace zarn::test {
namespace {

// Loads the OSC manager window from its QML with a three-row list model and no controller, so what
// the tests see comes from the windows and the model alone. A test acts on items found by object
// name, then reads window properties, model rows or signal spies. gtest's ASSERT macros cannot be
// used in a constructor, so a failed load is only recorded there and leaves the pointers null;
// that is why tests begin by asserting on the window they need.
class OscWindows : public ::testing::Test {
protected:
    OscWindows() {
        EnsureGuiApplication();
        // The import path has to be set before the component is built, or the modules that
        // OscManager.qml imports could not be resolved.
        AddProgramImportPath(qml);
        QQmlComponent component(&qml, QUrl("qrc:/qt/qml/com/tallowmere/musical_ui/qml/OscManager.qml"));
        // create() hands ownership to the caller, hence the unique_ptr. The cast yields null both
        // when loading fails and when the root object is not a window.
        window.reset(qobject_cast<QQuickWindow*>(component.create()));
        EXPECT_NE(window, nullptr) << component.errorString().toStdString();
        if (!window) return;
        // Row numbers and ids differ on purpose in the checks below: rows 0, 1 and 2 carry
        // NETWORK1, NETWORK2 and NETWORK5, so an id cannot be mistaken for a position.
        model = std::make_unique<NetworkListModel>(std::vector<CL::NetworkPath>{
            CL::NetworkPath("Lights", "NETWORK1", "10.0.0.1", CL::NetworkMode::udp, 7000),
            CL::NetworkPath("Sound", "NETWORK2", "10.0.0.2", CL::NetworkMode::udp, 7001),
            CL::NetworkPath("Video", "NETWORK5", "10.0.0.3", CL::NetworkMode::udp, 7002)});
        // The cast makes the variant carry the base class pointer instead of a NetworkListModel
        // pointer. The window only borrows the model; the fixture keeps owning it.
        window->setProperty("networkModel", QVariant::fromValue(static_cast<DualRoledListModel*>(model.get())));
        window->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        // A borrowed pointer: the manager window owns this one, so it must not be deleted here. It
        // is null if the property holds no window.
        editWindow = qvariant_cast<QQuickWindow*>(window->property("networkEditWindow"));
    }
    ~OscWindows() override {
        // Members are destroyed in reverse order of declaration, so the model goes before the
        // window. Unbinding it first keeps the window's bindings from reaching a model that is
        // already gone.
        if (window) window->setProperty("networkModel", QVariant());
    }

    // The destination window is the manager's child and has names of its own
    // ("okButton"): an item counts only in the window it shows in.
    QQuickItem* Item(QQuickWindow* w, const char* name) {
        // findChildren searches the whole object tree below the window, so it also returns items
        // of the nested destination window; the window() comparison drops those. No match gives
        // null.
        for (QQuickItem* item : w->findChildren<QQuickItem*>(name)) {
            if (item->window() == w) return item;
        }
        return nullptr;
    }
    void Focus(QQuickWindow* w, const char* name) {
        QQuickItem* item = Item(w, name);
        ASSERT_NE(item, nullptr) << name;
        w->requestActivate();
        item->forceActiveFocus();
        ASSERT_TRUE(WaitUntil([&] { return item->hasActiveFocus(); }));
    }
    QQuickItem* List() { return Item(window.get(), "networkList"); }

    QQmlApplicationEngine qml;
    std::unique_ptr<QQuickWindow> window;
    QQuickWindow* editWindow = nullptr;
    std::unique_ptr<NetworkListModel> model;

    // Finds the inner text item of a field, the one that takes focus and holds the typed text.
    // Null means that the named item is missing or has no such child; the key tests rely on this
    // to fall back to another target.
    QQuickItem* Editor(QQuickWindow* w, const char* field) {
        QQuickItem* item = Item(w, field);
        return item ? item->findChild<QQuickItem*>("editor") : nullptr;
    }
    // An item gets active focus only once its window is active, which the window system grants
    // later, so the state is polled. A failed ASSERT leaves just this helper and the calling test
    // goes on; the message therefore tells which item held the focus instead.
    void FocusItem(QQuickWindow* w, QQuickItem* item) {
        ASSERT_NE(item, nullptr);
        w->requestActivate();
        item->forceActiveFocus();
        ASSERT_TRUE(WaitUntil([&] { return item->hasActiveFocus(); }))
            << (w->activeFocusItem() ? w->activeFocusItem()->metaObject()->className() : "none") << " "
            << (w->activeFocusItem() ? w->activeFocusItem()->objectName().toStdString() : "") << " vis "
            << item->isVisible() << " w " << w->width() << "x" << w->height();
    }
    bool Enabled(const char* button) { return Item(window.get(), button)->isEnabled(); }
    // Emits the button's clicked signal directly, without a mouse event, so neither position nor
    // enabled state matters. Handlers on the same thread have run by the time this returns, which
    // lets tests check results at once.
    void Click(QQuickWindow* w, const char* button) { QMetaObject::invokeMethod(Item(w, button), "clicked"); }
};

struct KeyCase {
    const char* control;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    // Number of okay() signals expected from a single key click.
    int okays;
};

class OscManagerKeys : public OscWindows, public ::testing::WithParamInterface<KeyCase> {};

// Return confirms the whole window from every control, the focused button
// included; keypad Enter and Escape never do.
TEST_P(OscManagerKeys, ReturnFromAnyControlIsOk) {
    ASSERT_NE(window, nullptr);
    QSignalSpy okays(window.get(), SIGNAL(okay()));
    QQuickItem* target = Item(window.get(), GetParam().control);
    // A text field takes keys in its inner editor, so portField is replaced by that. Buttons and
    // the list have none and stay the target themselves.
    if (QQuickItem* editor = Editor(window.get(), GetParam().control)) target = editor;
    FocusItem(window.get(), target);
    QTest::keyClick(window.get(), GetParam().key, GetParam().modifiers);
    EXPECT_EQ(okays.count(), GetParam().okays);
}

// Qt tells the main Return key (Key_Return) from the keypad one (Key_Enter). The cancelButton row
// expects 1: Return there confirms the window instead of pressing Cancel. The keypad row expects 0
// even with OK focused.
INSTANTIATE_TEST_SUITE_P(Keys, OscManagerKeys,
                         ::testing::Values(KeyCase{"okButton", Qt::Key_Return, Qt::NoModifier, 1},
                                           KeyCase{"exportButton", Qt::Key_Return, Qt::NoModifier, 1},
                                           KeyCase{"cancelButton", Qt::Key_Return, Qt::NoModifier, 1},
                                           KeyCase{"networkList", Qt::Key_Return, Qt::NoModifier, 1},
                                           KeyCase{"portField", Qt::Key_Return, Qt::NoModifier, 1},
                                           KeyCase{"okButton", Qt::Key_Enter, Qt::KeypadModifier, 0},
                                           KeyCase{"okButton", Qt::Key_Escape, Qt::NoModifier, 0}));

TEST_F(OscWindows, CancelEscapeAndCloseHideWithoutOk) {
    ASSERT_NE(window, nullptr);
    // One spy spans the three ways of closing, so the final zero covers Cancel, Escape and close()
    // together. The window is shown again between them because each one hides it.
    QSignalSpy okays(window.get(), SIGNAL(okay()));
    Click(window.get(), "cancelButton");
    EXPECT_FALSE(window->isVisible());
    window->show();
    FocusItem(window.get(), Item(window.get(), "okButton"));
    QTest::keyClick(window.get(), Qt::Key_Escape);
    EXPECT_TRUE(WaitUntil([&] { return !window->isVisible(); }));
    window->show();
    window->close();
    EXPECT_EQ(okays.count(), 0);
}

TEST_F(OscWindows, TheWindowIsAsLargeAsItsContentAtLeast550WideAndFixed) {
    ASSERT_NE(window, nullptr);
    auto* content = Item(window.get(), "contentColumn");
    ASSERT_NE(content, nullptr);
    EXPECT_GE(window->width(), 550);
    EXPECT_GE(window->width(), content->implicitWidth() + 32);
    // Equal minimum and maximum sizes are what keep the user from resizing the window.
    EXPECT_EQ(window->minimumSize(), window->maximumSize());
    EXPECT_EQ(window->property("rowHeight").toInt(), 35);
    auto* ok = Item(window.get(), "okButton");
    // The button's rectangle is in its own coordinates; it is mapped into the column's so that its
    // bottom edge can be compared with the column's height.
    const QRectF okRect = ok->mapRectToItem(content, QRectF(0, 0, ok->width(), ok->height()));
    EXPECT_LE(okRect.bottom(), content->implicitHeight());
    // Window heights are whole pixels while implicit heights are fractional, so half a pixel is
    // allowed: content of 300.4 needs 332.4, and a window of 332 still passes.
    EXPECT_LE(content->implicitHeight() + 32, window->height() + 0.5);
}

TEST_F(OscWindows, DeleteRemovesTheCurrentRowAndTheNextBecomesCurrent) {
    ASSERT_NE(window, nullptr);
    QSignalSpy deletes(window.get(), SIGNAL(deleteButton()));
    // Deleting row 1 removes Sound, Video moves up into row 1 and the index stays 1. The second
    // delete removes Video, then the last row, so the index falls back to 0, Lights.
    List()->setProperty("currentIndex", 1);
    Click(window.get(), "deleteButton");
    EXPECT_EQ(deletes.count(), 1);
    ASSERT_EQ(model->rowCount(), 2);
    EXPECT_EQ(List()->property("currentIndex").toInt(), 1);
    EXPECT_EQ(model->dataStr(1, "name").toString(), "Video");
    Click(window.get(), "deleteButton");
    EXPECT_EQ(List()->property("currentIndex").toInt(), 0);
    EXPECT_EQ(model->dataStr(0, "name").toString(), "Lights");
    EXPECT_EQ(deletes.count(), 2);
}

// Edit and Delete work on the current row: enabled while there is one,
// through a delete of the last row, of the only row and a new first row.
TEST_F(OscWindows, EditAndDeleteAreEnabledOnlyWithACurrentRow) {
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(List()->property("currentIndex").toInt(), 0);
    EXPECT_TRUE(Enabled("editButton"));
    EXPECT_TRUE(Enabled("deleteButton"));
    // Starting on the last of three rows, the current index goes 2, 1, 0 and then -1 as the
    // deletes empty the list. -1 stands for no current row and must disable both buttons, while
    // New stays usable.
    List()->setProperty("currentIndex", 2);
    Click(window.get(), "deleteButton");
    EXPECT_EQ(List()->property("currentIndex").toInt(), 1);
    EXPECT_TRUE(Enabled("editButton"));
    Click(window.get(), "deleteButton");
    Click(window.get(), "deleteButton");
    ASSERT_EQ(model->rowCount(), 0);
    EXPECT_EQ(List()->property("currentIndex").toInt(), -1);
    EXPECT_FALSE(Enabled("editButton"));
    EXPECT_FALSE(Enabled("deleteButton"));
    EXPECT_TRUE(Enabled("newButton"));
    auto item = std::make_shared<NetworkItem>();
    item->name = "Lights";
    item->networkId = model->NextNetworkId();
    model->AddNetwork(item);
    // The list is given time to make the first row current after the insertion, so the index is
    // polled. The buttons are checked only after that.
    EXPECT_TRUE(WaitUntil([&] { return List()->property("currentIndex").toInt() == 0; }));
    EXPECT_TRUE(Enabled("editButton"));
    EXPECT_TRUE(Enabled("deleteButton"));
}

TEST_F(OscWindows, TheExportFolderIsEmittedOnceAsUrlText) {
    ASSERT_NE(window, nullptr);
    QSignalSpy exports(window.get(), SIGNAL(exportQLab(QString)));
    ASSERT_NE(qvariant_cast<QObject*>(window->property("qlabFolderDialog")), nullptr);
    // Calling the window's function directly skips the folder dialog. An untyped QML function
    // takes its parameters as QVariant, so the URL is wrapped in one; a plain QUrl argument would
    // not match the signature.
    ASSERT_TRUE(QMetaObject::invokeMethod(window.get(), "exportToFolder",
                                          Q_ARG(QVariant, QVariant(QUrl::fromLocalFile("/tmp/shows")))));
    ASSERT_EQ(exports.count(), 1);
    // The signal carries the URL with its scheme, not the bare path /tmp/shows, so a receiver has
    // to convert it before using it as a file path.
    EXPECT_EQ(exports[0][0].toString(), "file:///tmp/shows");
}

TEST_F(OscWindows, NewNetworkPresetsTheDestinationWindowInCreateMode) {
    ASSERT_NE(editWindow, nullptr);
    // An id is already set before New is clicked, so the window must come up in create mode in
    // spite of it.
    editWindow->setProperty("networkId", "NETWORK9");
    Click(window.get(), "newButton");
    ASSERT_TRUE(editWindow->isVisible());
    EXPECT_EQ(editWindow->title(), "Create Network Destination");
    EXPECT_FALSE(editWindow->property("isEdit").toBool());
    EXPECT_EQ(editWindow->property("networkName").toString(), "New Network Destination");
    EXPECT_EQ(editWindow->property("ipAddress").toString(), "127.0.0.1");
    EXPECT_EQ(editWindow->property("port").toInt(), 8000);
    EXPECT_EQ(editWindow->property("mode").toString(), "udp");
    // The port property and the text in the field are checked apart, since the field keeps its own
    // text and could lag behind the preset.
    EXPECT_EQ(Editor(editWindow, "portField")->property("text").toString(), "8000");
    // The Mode box names the mode in capitals.
    EXPECT_EQ(Item(editWindow, "modeBox")->property("displayText").toString(), "UDP");
    EXPECT_TRUE(WaitUntil([&] { return Editor(editWindow, "nameField")->hasActiveFocus(); }));
}

struct PortCase {
    const char* typed;
    int port;
};

// The window alone, without the manager's controller that refuses an
// unusable port before OK (DestinationTexts): only the conversion is seen.
class NewDestinationPort : public OscWindows, public ::testing::WithParamInterface<PortCase> {};

TEST_P(NewDestinationPort, ThePortTextBecomesAScriptNumberAs32Bits) {
    ASSERT_NE(editWindow, nullptr);
    // The spy listens on the manager, not on the destination window, so the test also covers the
    // manager passing the request on.
    QSignalSpy creates(window.get(), SIGNAL(createNetwork(QString, int, QString, QString)));
    Click(window.get(), "newButton");
    ASSERT_TRUE(editWindow->isVisible());
    // Setting the text directly bypasses any filtering of typed keys, so the conversion gets the
    // string exactly as given.
    Editor(editWindow, "portField")->setProperty("text", QString(GetParam().typed));
    Click(editWindow, "okButton");
    ASSERT_EQ(creates.count(), 1);
    EXPECT_EQ(creates[0][0].toString(), "127.0.0.1");
    EXPECT_EQ(creates[0][1].toInt(), GetParam().port);
    EXPECT_EQ(creates[0][2].toString(), "udp");
    EXPECT_EQ(creates[0][3].toString(), "New Network Destination");
    EXPECT_FALSE(editWindow->isVisible());
}

// The text is converted as JavaScript's Number() does and then cut to a signed 32-bit integer.
// Surrounding blanks are ignored, hex and exponents are understood, and 7.9 loses its fraction.
// Empty text is 0; "port" and "12ab" are not numbers and also become 0, so no leading digits are
// salvaged. 4294967297 is 2^32 + 1 and wraps to 1. Port ranges play no part: -5 and 70000 pass
// unchanged.
INSTANTIATE_TEST_SUITE_P(Ports, NewDestinationPort,
                         ::testing::Values(PortCase{"9000", 9000}, PortCase{" 9001 ", 9001}, PortCase{"0x10", 16},
                                           PortCase{"1e3", 1000}, PortCase{"7.9", 7}, PortCase{"", 0},
                                           PortCase{"port", 0}, PortCase{"12ab", 0}, PortCase{"-5", -5},
                                           PortCase{"70000", 70000}, PortCase{"4294967297", 1}));

TEST_F(OscWindows, ACancelledEditLeavesNoTraceInTheNextPreset) {
    ASSERT_NE(editWindow, nullptr);
    Click(window.get(), "newButton");
    Editor(editWindow, "portField")->setProperty("text", "1234");
    Click(editWindow, "cancelButton");
    EXPECT_FALSE(editWindow->isVisible());
    // The condition never holds, so this simply runs the event loop for 50 ms, letting anything
    // still pending from the closed window happen before it is opened again.
    WaitUntil([] { return false; }, std::chrono::milliseconds(50));
    Click(window.get(), "newButton");
    EXPECT_TRUE(WaitUntil([&] { return Editor(editWindow, "portField")->property("text").toString() == "8000"; }));
    // The same port preset again still replaces what was typed.
    Editor(editWindow, "portField")->setProperty("text", "1234");
    Click(editWindow, "cancelButton");
    WaitUntil([] { return false; }, std::chrono::milliseconds(50));
    // Gives row 0 the same port as the create preset. The port value then does not change between
    // the two openings, so a field that refreshed only on a change would still show 1234.
    ASSERT_TRUE(model->setData(model->index(0), 8000, NetworkListModel::PortRole));
    List()->setProperty("currentIndex", 0);
    Click(window.get(), "editButton");
    EXPECT_TRUE(WaitUntil([&] { return Editor(editWindow, "portField")->property("text").toString() == "8000"; }));
}

TEST_F(OscWindows, AnEditHandsBackTheRowsModeAndIdUnchanged) {
    ASSERT_NE(editWindow, nullptr);
    // tcp differs from the udp preset of a new destination, so getting it back proves that the
    // mode came from the row.
    ASSERT_TRUE(model->setData(model->index(2), "tcp", NetworkListModel::ModeRole));
    QSignalSpy edits(window.get(), SIGNAL(editNetwork(int, QString, int, QString, QString, QString)));
    QSignalSpy creates(window.get(), SIGNAL(createNetwork(QString, int, QString, QString)));
    List()->setProperty("currentIndex", 2);
    Click(window.get(), "editButton");
    ASSERT_TRUE(editWindow->isVisible());
    EXPECT_EQ(editWindow->title(), "Edit Network Destination");
    EXPECT_TRUE(editWindow->property("isEdit").toBool());
    EXPECT_EQ(editWindow->property("networkId").toString(), "NETWORK5");
    // The box reads UDP even for this tcp row, yet tcp is handed back below: the mode returned is
    // the row's stored one, not the text on display.
    EXPECT_EQ(Item(editWindow, "modeBox")->property("displayText").toString(), "UDP");
    // Only the name is changed, so the other values in the signal must be those of the row. They
    // arrive as row index, address, port, mode, name and id.
    editWindow->setProperty("networkName", "Projection");
    Click(editWindow, "okButton");
    EXPECT_EQ(creates.count(), 0);
    ASSERT_EQ(edits.count(), 1);
    EXPECT_EQ(edits[0][0].toInt(), 2);
    EXPECT_EQ(edits[0][1].toString(), "10.0.0.3");
    EXPECT_EQ(edits[0][2].toInt(), 7002);
    EXPECT_EQ(edits[0][3].toString(), "tcp");
    EXPECT_EQ(edits[0][4].toString(), "Projection");
    EXPECT_EQ(edits[0][5].toString(), "NETWORK5");
}

struct DestinationKeyCase {
    const char* control;  // a field or the Mode box
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    int requests;
    int closings;
};

class DestinationKeys : public OscWindows, public ::testing::WithParamInterface<DestinationKeyCase> {};

// One request per confirmation, from every field and the closed Mode box;
// Escape closes without one; every close says toolClosing() once.
TEST_P(DestinationKeys, ReturnConfirmsOnceEscapeOnlyCloses) {
    ASSERT_NE(editWindow, nullptr);
    QSignalSpy creates(editWindow, SIGNAL(createRequest(QString, int, QString, QString)));
    // New opens the window in create mode, so a confirmation must come out as createRequest. This
    // spy shows that the edit signal stays silent.
    QSignalSpy changes(editWindow, SIGNAL(changeRequest(QString, int, QString, QString, QString)));
    QSignalSpy closings(editWindow, SIGNAL(toolClosing()));
    Click(window.get(), "newButton");
    ASSERT_TRUE(QTest::qWaitForWindowExposed(editWindow));
    QQuickItem* target = Editor(editWindow, GetParam().control);
    // The Mode box has no text editor, so Editor() returns null and the focus goes to the inner
    // control that the box exposes as comboControl.
    if (!target) target = qvariant_cast<QQuickItem*>(Item(editWindow, GetParam().control)->property("comboControl"));
    FocusItem(editWindow, target);
    QTest::keyClick(editWindow, GetParam().key, GetParam().modifiers);
    EXPECT_EQ(creates.count(), GetParam().requests);
    EXPECT_EQ(changes.count(), 0);
    EXPECT_EQ(closings.count(), GetParam().closings);
    // The window must stay open exactly when no closing is expected, as with keypad Enter in
    // nameField, where both counts are 0.
    EXPECT_EQ(editWindow->isVisible(), GetParam().closings == 0);
}

// Keypad Enter depends on the control: it confirms from the Mode box but does nothing in the name
// field. Escape gives 0 requests and 1 closing from either.
INSTANTIATE_TEST_SUITE_P(
    Keys, DestinationKeys,
    ::testing::Values(DestinationKeyCase{"nameField", Qt::Key_Return, Qt::NoModifier, 1, 1},
                      DestinationKeyCase{"ipField", Qt::Key_Return, Qt::NoModifier, 1, 1},
                      DestinationKeyCase{"portField", Qt::Key_Return, Qt::NoModifier, 1, 1},
                      DestinationKeyCase{"modeBox", Qt::Key_Return, Qt::NoModifier, 1, 1},
                      DestinationKeyCase{"modeBox", Qt::Key_Enter, Qt::KeypadModifier, 1, 1},
                      DestinationKeyCase{"nameField", Qt::Key_Enter, Qt::KeypadModifier, 0, 0},
                      DestinationKeyCase{"nameField", Qt::Key_Escape, Qt::NoModifier, 0, 1},
                      DestinationKeyCase{"modeBox", Qt::Key_Escape, Qt::NoModifier, 0, 1}));

TEST_F(OscWindows, TheDestinationWindowsCloseButtonOnlySaysClosing) {
    ASSERT_NE(editWindow, nullptr);
    QSignalSpy creates(editWindow, SIGNAL(createRequest(QString, int, QString, QString)));
    QSignalSpy closings(editWindow, SIGNAL(toolClosing()));
    Click(window.get(), "newButton");
    // close() takes the path of the title bar's button rather than that of Cancel or Escape, and
    // must still announce the closing exactly once and request nothing.
    editWindow->close();
    EXPECT_EQ(creates.count(), 0);
    EXPECT_EQ(closings.count(), 1);
    EXPECT_FALSE(editWindow->isVisible());
}

}  // namespace
}  // namespace zarn::test
