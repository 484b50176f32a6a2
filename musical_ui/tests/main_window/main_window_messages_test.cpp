// The main window's one message box and the performance-essentials notice.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEvent>
#include <QPointer>
#include <QQuickItem>
#include <fstream>
#include <string>
#include <vector>

#include "musical_ui/tests/main_window/main_window_fixture.h"
#include "qml/com/tallowmere/zarn_ui/dialog_controller.h"

namespace zarn::test {
namespace {

class MainWindowMessages : public MainWindowFixture {
protected:
    QObject* Dialog() const {
        return controller->GetMessageDialog() ? controller->GetMessageDialog()->GetQmlObject() : nullptr;
    }
    void NeverShowTheNoticeAgain() {
        std::ofstream(std::filesystem::path(dataFolder) / "general_settings.zarn")
            << "[Dialogs]\nShowRehearsalNotice=false\n";
    }
};

// No message replaces one the operator has not seen: they wait their turn,
// errors before the notices, and the next comes once OK was pressed.
TEST_F(MainWindowMessages, MessagesWaitTheirTurnErrorsFirst) {
    Open();
    controller->onInformation("notice", "Notice");
    QPointer<QObject> first = Dialog();
    ASSERT_FALSE(first.isNull());
    controller->onInformation("later notice", "Later");
    controller->onError("first error", "Error One");
    controller->onError("second error", "Error Two");
    EXPECT_EQ(Dialog(), first.data()) << "the notice on screen stays";
    EXPECT_EQ(controller->WaitingMessageCount(), 3u);

    std::vector<std::string> seen{Dialog()->property("title").toString().toStdString()};
    while (controller->WaitingMessageCount() > 0) {
        QObject* shown = Dialog();
        ASSERT_TRUE(QMetaObject::invokeMethod(shown, "acceptDialog"));
        EXPECT_FALSE(shown->property("visible").toBool());
        QCoreApplication::sendPostedEvents();
        ASSERT_NE(Dialog(), shown) << "the next message follows OK";
        EXPECT_TRUE(Dialog()->property("visible").toBool());
        seen.push_back(Dialog()->property("title").toString().toStdString());
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"Notice", "Error One", "Error Two", "Later"}));
    // The dismissed windows go with deferred deletion.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(first.isNull());
}

// A message naming a long file must show all of it: a name longer than the
// dialog is wide breaks across lines instead of running off its edge.
TEST_F(MainWindowMessages, ALongFileNameInAMessageIsShownWhole) {
    Open();
    const std::string name = "demo_show-d3e0c1a4-5b6f-4c2e-9a87-0f1e2d3c4b5a-1.8.logdata";
    controller->onError("The file " + name + " already exists; it was not replaced.", "Save Failed");
    ASSERT_NE(Dialog(), nullptr);
    auto* text = Dialog()->findChild<QQuickItem*>("message");
    ASSERT_NE(text, nullptr);
    ASSERT_LT(text->width(), 600) << "the name must be wider than the dialog for this test";
    EXPECT_LE(text->property("contentWidth").toReal(), text->width() + 0.5);
}

// A request of the window that the player refuses: the operator is told, and
// the exception goes no further than the slot.
TEST_F(MainWindowMessages, APlayerFailureInATransportSlotIsShownAsAPlaybackError) {
    Open();
    product.lastPlayer->fail = true;
    Emit(window, "play");
    product.lastPlayer->fail = false;
    ASSERT_NE(Dialog(), nullptr);
    EXPECT_EQ(Dialog()->property("title").toString(), "Playback Error");
    EXPECT_EQ(Dialog()->property("text").toString(), "The engine is gone.");
    EXPECT_TRUE(Dialog()->property("visible").toBool());
}

// Next Marker past a song's last marker has nowhere to go: the playhead
// stays, and it is no failure to tell the operator about. The next key press
// must reach the window, not a message box.
TEST_F(MainWindowMessages, NextMarkerAfterTheLastMarkerStaysWithoutAMessage) {
    Open();
    QSignalSpy results(window, SIGNAL(jumpToBarResult(bool)));
    Emit(window, "jumpToBar", "QString", QString("5A"));
    ASSERT_EQ(results.count(), 1);
    ASSERT_TRUE(results[0][0].toBool());
    ASSERT_TRUE(DrainBus());
    const unsigned int atTheLastMarker = Player().GetTickIndex();
    for (int press = 0; press < 2; ++press) Emit(Menu(), "nextMarker");
    ASSERT_TRUE(DrainBus());
    EXPECT_EQ(Dialog(), nullptr) << Dialog()->property("title").toString().toStdString() << ": "
                                 << Dialog()->property("text").toString().toStdString();
    EXPECT_EQ(Player().GetTickIndex(), atTheLastMarker);
    EXPECT_EQ(Property("measure").toString(), "005A");
    // The bar keys still move the playhead afterwards.
    Emit(Menu(), "nextBar");
    ASSERT_TRUE(DrainBus());
    EXPECT_EQ(Property("measure").toString(), "0006");
}

TEST_F(MainWindowMessages, TheStartUpNoticeAsksForTheAcknowledgement) {
    product.performanceEssentialsEnabled = true;
    Open();
    QObject* dialog = Dialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->property("visible").toBool());
    EXPECT_EQ(dialog->property("title").toString(), "Welcome to Kestrun");
    EXPECT_TRUE(dialog->property("acknowledgeCheckbox").toBool());
    // "Do not show again" only while Ctrl or Alt is held.
    EXPECT_FALSE(dialog->property("showCheckbox").toBool());
    EXPECT_TRUE(dialog->property("makeNeverShowSecret").toBool());
    EXPECT_TRUE(dialog->property("largerWindow").toBool());
    EXPECT_EQ(dialog->property("okCheckboxString").toString(), "I have completed the performance essentials steps.");
    const QString text = dialog->property("text").toString();
    EXPECT_TRUE(text.startsWith("Kestrun is for PERFORMANCE PURPOSES ONLY.<br><br>Follow these <a ")) << text.toStdString();
    EXPECT_TRUE(text.contains("6. Disconnect from the internet/Wi-Fi during performances.<br>"));
}

TEST_F(MainWindowMessages, TheNoticeTurnedOffIsSkippedAtStartUpButShownFromTheMenu) {
    product.performanceEssentialsEnabled = true;
    NeverShowTheNoticeAgain();
    Open();
    ASSERT_NE(Dialog(), nullptr);
    EXPECT_FALSE(Dialog()->property("visible").toBool());
    Emit(Menu(), "performanceEssentialsClicked");
    ASSERT_NE(Dialog(), nullptr);
    EXPECT_TRUE(Dialog()->property("visible").toBool());
    EXPECT_FALSE(Dialog()->property("acknowledgeCheckbox").toBool());
    EXPECT_FALSE(Dialog()->property("showCheckbox").toBool());
}

TEST_F(MainWindowMessages, AProductWithoutTheNoticeShowsNone) {
    Open();
    EXPECT_EQ(Dialog(), nullptr);
    Emit(Menu(), "performanceEssentialsClicked");
    EXPECT_EQ(Dialog(), nullptr);
}

}  // namespace
}  // namespace zarn::test
