#pragma once
// Edits made as the operator makes them in the main window: an edit tool
// opened by its button and confirmed with its OK, the edit bar's buttons, the
// message box's OK and the keyboard. Each step names what it drives by the
// objectNames the QML declares.
#include <gtest/gtest.h>

#include <QAbstractItemModel>
#include <QGuiApplication>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <string>

#include "musical_ui/controllers/Sources/edit_tool_controller.h"
#include "musical_ui/controllers/Sources/musical_main_controller.h"
#include "qml/com/tallowmere/zarn_ui/dialog_controller.h"

namespace zarn::test {

class WindowEditSteps {
public:
    WindowEditSteps(QObject*& window, std::unique_ptr<qt::MusicalMainController>& controller)
        : window(window), controller(controller) {}

    QObject* EditBar() const {
        QObject* panel = qvariant_cast<QObject*>(window->property("editPanelControl"));
        return panel ? qvariant_cast<QObject*>(panel->property("editBarControl")) : nullptr;
    }
    QQuickItem* BarButton(const char* alias) const {
        QObject* bar = EditBar();
        return bar ? qvariant_cast<QQuickItem*>(bar->property(alias)) : nullptr;
    }
    bool BarEnabled(const char* alias) const {
        QQuickItem* button = BarButton(alias);
        return button && button->isEnabled();
    }
    bool MenuAllows(const char* property) const {
        QObject* menu = qvariant_cast<QObject*>(window->property("menu"));
        return menu && menu->property(property).toBool();
    }

    // A click on an edit bar button, at its centre; a disabled button takes
    // none.
    void ClickBar(const char* alias) {
        QQuickItem* button = BarButton(alias);
        ASSERT_NE(button, nullptr) << alias;
        const QPointF centre = button->mapToScene(QPointF(button->width() / 2, button->height() / 2));
        QTest::mouseClick(button->window(), Qt::LeftButton, Qt::NoModifier, centre.toPoint());
    }
    void PressKey(Qt::Key key, Qt::KeyboardModifiers modifiers) {
        auto* quick = qobject_cast<QQuickWindow*>(window);
        ASSERT_NE(quick, nullptr);
        quick->requestActivate();
        ASSERT_TRUE(QTest::qWaitForWindowActive(quick));
        QTest::keyClick(quick, key, modifiers);
    }

    // The window's tool button for `code` with the playhead range given,
    // then the tool's OK as it opened.
    void MakeWithTool(unsigned char code, const char* buttonSignal, int start, int end = -1) {
        const bool ranged = end >= 0;
        ASSERT_TRUE(ranged ? QMetaObject::invokeMethod(window, buttonSignal, Q_ARG(int, start), Q_ARG(int, end))
                           : QMetaObject::invokeMethod(window, buttonSignal, Q_ARG(int, start)))
            << buttonSignal;
        qt::EditToolController* tool = controller->GetEditTool(code);
        ASSERT_NE(tool, nullptr) << buttonSignal;
        QObject* toolWindow = tool->GetQmlObject();
        ASSERT_NE(toolWindow, nullptr);
        QObject* ok = toolWindow->findChild<QObject*>(QStringLiteral("okButton"));
        ASSERT_NE(ok, nullptr) << buttonSignal;
        ASSERT_TRUE(QMetaObject::invokeMethod(ok, "clicked"));
    }

    // The row of the event list whose type is `type`; -1 when none is.
    int EventRow(const QString& type) const {
        auto* model = qvariant_cast<QAbstractItemModel*>(window->property("eventListModel"));
        if (!model) return -1;
        const int role = model->roleNames().key("type");
        for (int row = 0; row < model->rowCount(); ++row) {
            if (model->data(model->index(row, 0), role).toString() == type) return row;
        }
        return -1;
    }
    void SelectEventRow(int row) {
        QObject* panel = qvariant_cast<QObject*>(window->property("editPanelControl"));
        QObject* list = panel ? qvariant_cast<QObject*>(panel->property("eventListControl")) : nullptr;
        ASSERT_NE(list, nullptr);
        list->setProperty("currentIndex", row);
    }

    // The message on screen, and its OK.
    QString DialogTitle() const {
        qt::DialogController* dialog = controller->GetMessageDialog();
        QObject* box = dialog ? dialog->GetQmlObject() : nullptr;
        return box && box->property("visible").toBool() ? box->property("title").toString() : QString();
    }
    void AcceptDialog() {
        qt::DialogController* dialog = controller->GetMessageDialog();
        QObject* box = dialog ? dialog->GetQmlObject() : nullptr;
        ASSERT_NE(box, nullptr);
        ASSERT_TRUE(QMetaObject::invokeMethod(box, "acceptDialog"));
    }

private:
    QObject*& window;
    std::unique_ptr<qt::MusicalMainController>& controller;
};

}  // namespace zarn::test
