/*
 * Reads stored dialog choices back from the settings file and drives windows for the tests. A test
 * usually waits for its window to become active, finds a part by object name and clicks or ticks
 * it. Meanwhile SignalLog notes the window's signals through Qt's meta-object system, as they are
 * known only by name at run time.
 */
#include "dialog_test_kit.h"

#include <QMetaMethod>
#include <QtQuickTest/quicktest.h>

#include "tests/support/quick/qml_test_environment.h"

namespace zarn::test {

QStringList TemporarySettings::DialogKeys() const {
    QSettings file(Path(), QSettings::IniFormat);
    file.beginGroup(QStringLiteral("Dialogs"));
    return file.childKeys();
}

QStringList TemporarySettings::DialogValue(const QString& name) const {
    QSettings file(Path(), QSettings::IniFormat);
    file.beginGroup(QStringLiteral("Dialogs"));
    return file.value(name).toStringList();
}

DialogTest::DialogTest() { AddProgramImportPath(engine); }

DialogTest::~DialogTest() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

QQuickWindow* AsWindow(QObject* object) { return qobject_cast<QQuickWindow*>(object); }

QQuickItem* Part(QObject* root, const char* objectName) {
    return root ? root->findChild<QQuickItem*>(QString::fromLatin1(objectName)) : nullptr;
}

bool WaitActive(QQuickWindow* window) {
    if (!window) return false;
    window->requestActivate();
    // Layouts settle in the polish before the first frame.
    return QTest::qWaitForWindowActive(window) && QQuickTest::qWaitForPolish(window);
}

void ClickItem(QQuickItem* item) {
    ASSERT_TRUE(item);
    // Mouse events need window coordinates, whatever the item's nesting: an unscaled 80 x 30 item
    // with its corner at (100, 200) is clicked at (140, 215).
    const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
    QTest::mouseClick(item->window(), Qt::LeftButton, Qt::NoModifier, centre.toPoint());
}

void TickBox(QObject* root, const char* objectName) {
    QQuickItem* box = Part(root, objectName);
    ASSERT_TRUE(box) << objectName;
    // Sets the state directly, so it also works on a box that is hidden.
    box->setProperty("checked", true);
}

void SignalLog::Watch(const char* signature) {
    const QMetaObject* meta = window_->metaObject();
    const int index = meta->indexOfSignal(QMetaObject::normalizedSignature(signature).constData());
    ASSERT_GE(index, 0) << signature;
    const QMetaMethod signal = meta->method(index);
    // One slot serves all watched signals; Record() asks Qt which of them called it.
    const QMetaMethod slot = metaObject()->method(metaObject()->indexOfSlot("Record()"));
    connect(window_.data(), signal, this, slot);
}

void SignalLog::Record() {
    const QMetaMethod signal = window_->metaObject()->method(senderSignalIndex());
    names << QString::fromLatin1(signal.methodSignature());
    visibleAtSignal << window_->isVisible();
}

}  // namespace zarn::test
