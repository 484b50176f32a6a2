#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QPointer>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <memory>
#include <stdexcept>

#include "musical_ui/controllers/Sources/qml_controller.h"
#include "tests/support/output_capture.h"

namespace zarn::qt {
namespace {

using ::testing::HasSubstr;

const QUrl kFixture = QUrl::fromLocalFile(QStringLiteral(APP_SHELL_TEST_DIR "/initial_properties_fixture.qml"));
const QUrl kWindowFixture = QUrl::fromLocalFile(QStringLiteral(APP_SHELL_TEST_DIR "/window_fixture.qml"));

void RunDeferredDeletes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

TEST(QmlController, AMissingDocumentLeavesNoObjectAndReportsOnStandardError) {
    QQmlApplicationEngine engine;
    test::OutputCapture output;
    QmlController controller(&engine, QUrl(QStringLiteral("qrc:/qt/qml/com/tallowmere/musical_ui/qml/Nothing.qml")),
                             nullptr, true, {});
    output.Stop();
    EXPECT_EQ(controller.GetQmlObject(), nullptr);
    EXPECT_THAT(output.Err(), HasSubstr("Nothing.qml"));
    try {
        controller.SetVisible(true);
        FAIL() << "no exception";
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "Cannot Set QML Object visible. Qml Object is null.");
    }
}

TEST(QmlController, InitialPropertiesAreSetBeforeCompletion) {
    QQmlApplicationEngine engine;
    QmlController controller(&engine, kFixture, nullptr, true, {{QStringLiteral("label"), QStringLiteral("given")}});
    ASSERT_NE(controller.GetQmlObject(), nullptr);
    EXPECT_EQ(controller.GetQmlObject()->property("labelAtCompletion").toString(), "given");
}

TEST(QmlController, ClosingTwiceDeletesTheObjectOnce) {
    QQmlApplicationEngine engine;
    QmlController controller(&engine, kFixture, nullptr, true, {});
    QPointer<QObject> object = controller.GetQmlObject();
    int destroyed = 0;
    QObject::connect(object, &QObject::destroyed, [&destroyed] { ++destroyed; });
    controller.Closing_(nullptr);
    EXPECT_EQ(controller.GetQmlObject(), nullptr);
    controller.Closing_(nullptr);
    EXPECT_FALSE(object.isNull());  // deferred
    RunDeferredDeletes();
    EXPECT_TRUE(object.isNull());
    EXPECT_EQ(destroyed, 1);
}

TEST(QmlController, AWrappedObjectOutlivesItsController) {
    QQmlApplicationEngine engine;
    QObject item;
    {
        QmlController wrapper(&item, &engine);
        wrapper.DeleteQmlObject();
        EXPECT_EQ(wrapper.GetQmlObject(), &item);
    }
    RunDeferredDeletes();
    item.setObjectName("still here");
}

TEST(QmlController, AnItemWithAParentItemBecomesItsVisualChild) {
    QQmlApplicationEngine engine;
    QQuickItem parent;
    QmlController controller(&engine, kFixture, &parent, true, {});
    auto* item = qobject_cast<QQuickItem*>(controller.GetQmlObject());
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->parentItem(), &parent);
    EXPECT_EQ(item->parent(), &parent);
    controller.SetZ(3);
    EXPECT_EQ(item->z(), 3);
    item->setX(10);
    item->setWidth(25);
    EXPECT_EQ(controller.GetX(), 10);
    EXPECT_EQ(controller.GetRight(), 35);
}

// The transient parent is the parent item's window, also one the item
// reaches only after the window was loaded.
TEST(QmlController, AWindowWithAParentItemIsTransientForThatItemsWindow) {
    QQmlApplicationEngine engine;
    QQuickWindow first;
    QQuickWindow second;
    QQuickItem parent;
    parent.setParentItem(first.contentItem());
    QmlController controller(&engine, kWindowFixture, &parent, true, {});
    auto* window = qobject_cast<QWindow*>(controller.GetQmlObject());
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->transientParent(), &first);
    EXPECT_EQ(window->parent(), nullptr);
    parent.setParentItem(second.contentItem());
    EXPECT_EQ(window->transientParent(), &second);
    parent.setParentItem(nullptr);
}

// An owned window is the parent item's child: when the item goes first the
// window goes with it, and the controller neither keeps nor deletes it again.
TEST(QmlController, AParentThatGoesFirstLeavesTheControllerEmpty) {
    QQmlApplicationEngine engine;
    QQuickWindow host;
    auto parent = std::make_unique<QQuickItem>();
    parent->setParentItem(host.contentItem());
    QmlController controller(&engine, kWindowFixture, parent.get(), true, {});
    QPointer<QObject> window = controller.GetQmlObject();
    ASSERT_FALSE(window.isNull());
    parent.reset();
    EXPECT_TRUE(window.isNull());
    EXPECT_EQ(controller.GetQmlObject(), nullptr);
    controller.DeleteQmlObject();
    RunDeferredDeletes();
}

}  // namespace
}  // namespace zarn::qt
