#pragma once
// The demo show's main window driven as an operator drives it: clicks at an
// item's centre, a window brought to the keyboard, the tool window of a kind.
#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <chrono>

#include "musical_ui/controllers/Sources/edit_tool_controller.h"
#include "musical_ui/tests/main_window/main_window_fixture.h"

namespace zarn::test {

class WalkthroughFixture : public MainWindowFixture {
protected:
    // The tool windows go by deferred deletion: before the engine that made
    // them.
    ~WalkthroughFixture() override {
        controller.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    static void Click(QQuickItem* item) {
        ASSERT_NE(item, nullptr);
        const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
        QTest::mouseClick(item->window(), Qt::LeftButton, Qt::NoModifier, centre.toPoint());
    }
    QQuickItem* Item(QObject* root, const char* name) const {
        return root->findChild<QQuickItem*>(QString::fromLatin1(name));
    }
    QQuickWindow* ToolWindowOf(unsigned char code) const {
        qt::EditToolController* tool = controller->GetEditTool(code);
        return tool ? qobject_cast<QQuickWindow*>(tool->GetQmlObject()) : nullptr;
    }
    void Focus(QQuickWindow* window) {
        window->requestActivate();
        ASSERT_TRUE(WaitUntil([&] { return QGuiApplication::focusWindow() == window; }, std::chrono::seconds(5)));
    }
};

}  // namespace zarn::test
