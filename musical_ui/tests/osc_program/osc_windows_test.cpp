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

class OscWindows : public ::testing::Test {
protected:
    OscWindows() {
        EnsureGuiApplication();
        AddProgramImportPath(qml);
        QQmlComponent component(&qml, QUrl("qrc:/qt/qml/com/tallowmere/musical_ui/qml/OscManager.qml"));
        window.reset(qobject_cast<QQuickWindow*>(component.create()));
        EXPECT_NE(window, nullptr) << component.errorString().toStdString();
        if (!window) return;
        model = std::make_unique<NetworkListModel>(std::vector<CL::NetworkPath>{
            CL::NetworkPath("Lights", "NETWORK1", "10.0.0.1", CL::NetworkMode::udp, 7000),
            CL::NetworkPath("Sound", "NETWORK2", "10.0.0.2", CL::NetworkMode::udp, 7001),
            CL::NetworkPath("Video", "NETWORK5", "10.0.0.3", CL::NetworkMode::udp, 7002)});
        window->setProperty("networkModel", QVariant::fromValue(static_cast<DualRoledListModel*>(model.get())));
        window->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        editWindow = qvariant_cast<QQuickWindow*>(window->property("networkEditWindow"));
    }
    ~OscWindows() override {
        if (window) window->setProperty("networkModel", QVariant());
    }

    QQuickItem* Item(QQuickWindow* w, const char* name) { return w->findChild<QQuickItem*>(name); }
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
};

struct KeyCase {
    const char* button;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    int okays;
};

class OscManagerKeys : public OscWindows, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(OscManagerKeys, OnlyReturnOnAButtonOtherThanCancelIsOk) {
    ASSERT_NE(window, nullptr);
    QSignalSpy okays(window.get(), SIGNAL(okay()));
    Focus(window.get(), GetParam().button);
    QTest::keyClick(window.get(), GetParam().key, GetParam().modifiers);
    EXPECT_EQ(okays.count(), GetParam().okays);
}

INSTANTIATE_TEST_SUITE_P(Keys, OscManagerKeys,
                         ::testing::Values(KeyCase{"okButton", Qt::Key_Return, Qt::NoModifier, 1},
                                           KeyCase{"exportButton", Qt::Key_Return, Qt::NoModifier, 1},
                                           KeyCase{"okButton", Qt::Key_Enter, Qt::KeypadModifier, 0},
                                           KeyCase{"cancelButton", Qt::Key_Return, Qt::NoModifier, 0},
                                           KeyCase{"okButton", Qt::Key_Escape, Qt::NoModifier, 0}));

TEST_F(OscWindows, CancelEscapeAndCloseHideWithoutOk) {
    ASSERT_NE(window, nullptr);
    QSignalSpy okays(window.get(), SIGNAL(okay()));
    QMetaObject::invokeMethod(Item(window.get(), "cancelButton"), "clicked");
    EXPECT_FALSE(window->isVisible());
    window->show();
    Focus(window.get(), "okButton");
    QTest::keyClick(window.get(), Qt::Key_Escape);
    EXPECT_TRUE(WaitUntil([&] { return !window->isVisible(); }));
    window->show();
    window->close();
    EXPECT_EQ(okays.count(), 0);
}

TEST_F(OscWindows, DeleteRemovesTheCurrentRowAndTheNextBecomesCurrent) {
    ASSERT_NE(window, nullptr);
    List()->setProperty("currentIndex", 1);
    QMetaObject::invokeMethod(Item(window.get(), "deleteButton"), "clicked");
    ASSERT_EQ(model->rowCount(), 2);
    EXPECT_EQ(List()->property("currentIndex").toInt(), 1);
    EXPECT_EQ(model->dataStr(1, "name").toString(), "Video");
    QMetaObject::invokeMethod(Item(window.get(), "deleteButton"), "clicked");
    EXPECT_EQ(List()->property("currentIndex").toInt(), 0);
    EXPECT_EQ(model->dataStr(0, "name").toString(), "Lights");
}

TEST_F(OscWindows, TheExportFolderIsEmittedOnceAsUrlText) {
    ASSERT_NE(window, nullptr);
    QSignalSpy exports(window.get(), SIGNAL(exportQLab(QString)));
    ASSERT_NE(qvariant_cast<QObject*>(window->property("qlabFolderDialog")), nullptr);
    ASSERT_TRUE(QMetaObject::invokeMethod(window.get(), "exportToFolder",
                                          Q_ARG(QVariant, QVariant(QUrl::fromLocalFile("/tmp/shows")))));
    ASSERT_EQ(exports.count(), 1);
    EXPECT_EQ(exports[0][0].toString(), "file:///tmp/shows");
}

struct PortCase {
    const char* typed;
    int port;
};

class NewDestinationPort : public OscWindows, public ::testing::WithParamInterface<PortCase> {};

TEST_P(NewDestinationPort, TheTypedPortIsReadAsAWholeNumber) {
    ASSERT_NE(editWindow, nullptr);
    QSignalSpy creates(window.get(), SIGNAL(createNetwork(QString, int, QString, QString)));
    QMetaObject::invokeMethod(Item(window.get(), "newButton"), "clicked");
    ASSERT_TRUE(editWindow->isVisible());
    EXPECT_EQ(editWindow->title(), "Create Network Destination");
    editWindow->setProperty("portString", QString(GetParam().typed));
    QMetaObject::invokeMethod(Item(editWindow, "editOkButton"), "clicked");
    ASSERT_EQ(creates.count(), 1);
    EXPECT_EQ(creates[0][0].toString(), "127.0.0.1");
    EXPECT_EQ(creates[0][1].toInt(), GetParam().port);
    EXPECT_EQ(creates[0][2].toString(), "udp");
    EXPECT_EQ(creates[0][3].toString(), "New Network Destination");
}

INSTANTIATE_TEST_SUITE_P(Ports, NewDestinationPort,
                         ::testing::Values(PortCase{"9000", 9000}, PortCase{"7.9", 7}, PortCase{"", 0},
                                           PortCase{"port", 0}));

TEST_F(OscWindows, ACancelledEditLeavesNoTraceInTheNextNewDestination) {
    ASSERT_NE(editWindow, nullptr);
    QMetaObject::invokeMethod(Item(window.get(), "newButton"), "clicked");
    editWindow->setProperty("portString", "1234");
    QMetaObject::invokeMethod(Item(editWindow, "editCancelButton"), "clicked");
    EXPECT_FALSE(editWindow->isVisible());
    QMetaObject::invokeMethod(Item(window.get(), "newButton"), "clicked");
    EXPECT_EQ(editWindow->property("portString").toString(), "8000");
}

TEST_F(OscWindows, AnEditHandsBackTheRowsModeAndIdUnchanged) {
    ASSERT_NE(editWindow, nullptr);
    ASSERT_TRUE(model->setData(model->index(2), "tcp", NetworkListModel::ModeRole));
    QSignalSpy edits(window.get(), SIGNAL(editNetwork(int, QString, int, QString, QString, QString)));
    List()->setProperty("currentIndex", 2);
    QMetaObject::invokeMethod(Item(window.get(), "editButton"), "clicked");
    ASSERT_TRUE(editWindow->isVisible());
    EXPECT_EQ(editWindow->title(), "Edit Network Destination");
    editWindow->setProperty("displayName", "Projection");
    QMetaObject::invokeMethod(Item(editWindow, "editOkButton"), "clicked");
    ASSERT_EQ(edits.count(), 1);
    EXPECT_EQ(edits[0][0].toInt(), 2);
    EXPECT_EQ(edits[0][1].toString(), "10.0.0.3");
    EXPECT_EQ(edits[0][2].toInt(), 7002);
    EXPECT_EQ(edits[0][3].toString(), "tcp");
    EXPECT_EQ(edits[0][4].toString(), "Projection");
    EXPECT_EQ(edits[0][5].toString(), "NETWORK5");
}

}  // namespace
}  // namespace zarn::test
