/*
 * Creates or wraps one QML object and looks after its lifetime. The two loading constructors meet
 * in Create, which makes the object in two phases so that its properties and parents are in place
 * before its bindings run; the third constructor stores an object that already exists. The
 * destructor and Closing_ both end in DeleteQmlObject. Loading can fail without an exception, so
 * users of the object have to expect a null pointer.
 */
#include "musical_ui/controllers/Sources/qml_controller.h"

#include <QQmlApplicationEngine>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQuickItem>
#include <QQuickWindow>
#include <QWindow>
#include <iostream>
#include <stdexcept>

namespace zarn::qt {

QmlController::QmlController(QQmlApplicationEngine* engine_, const QUrl& url, QQuickItem* parentItem,
                             bool ownsObject_, const QVariantMap& initialProperties)
    : QObject(nullptr), engine(engine_) {
    // The component lives only for this constructor, which is enough because Create completes the
    // object before it returns.
    QQmlComponent component(engine, url, parentItem);
    Create(component, parentItem, ownsObject_, initialProperties);
}

QmlController::QmlController(QQmlApplicationEngine* engine_, QQmlComponent& component, QQuickItem* parentItem,
                             bool ownsObject_, const QVariantMap& initialProperties)
    : QObject(nullptr), engine(engine_) {
    Create(component, parentItem, ownsObject_, initialProperties);
}

void QmlController::Create(QQmlComponent& component, QQuickItem* parentItem, bool ownsObject_,
                           const QVariantMap& initialProperties) {
    if (component.isError()) {
        std::cerr << ComponentErrorString(component).toStdString() << "\n";
        return;
    }
    // The root context lets the document see the context properties set on the engine. The object
    // now exists, but its bindings wait for completeCreate.
    qmlObject = component.beginCreate(engine->rootContext());
    if (!qmlObject) {
        std::cerr << "Failed to create " << component.url().toString().toStdString() << "\n";
        for (const QQmlError& e : component.errors()) std::cerr << e.toString().toStdString() << "\n";
        ownsObject = false;
        return;
    }
    // Before completion, so the document's first bindings and its
    // Component.onCompleted see the values.
    component.setInitialProperties(qmlObject, initialProperties);
    ownsObject = ownsObject_;
    if (parentItem) {
        // This is QObject's setParent, so it sets ownership only, for windows too; the place in
        // the visual tree is set separately by setParentItem.
        qmlObject->setParent(parentItem);
        if (auto* item = qobject_cast<QQuickItem*>(qmlObject)) {
            item->setParentItem(parentItem);
        } else {
            FollowParentWindow(parentItem);
        }
    }
    // Ends what beginCreate started on the same component; without it the bindings and
    // Component.onCompleted would not run.
    component.completeCreate();
}

// A window's transient parent is a window: the item's own window, which Qt
// would not derive from the item itself.
void QmlController::FollowParentWindow(QQuickItem* parentItem) {
    auto* window = qobject_cast<QWindow*>(qmlObject);
    if (!window) return;
    const QPointer<QWindow> guarded(window);
    const auto follow = [guarded](QQuickWindow* parentWindow) {
        // When the item leaves its window, the signal brings null and the last transient parent
        // stays.
        if (guarded && parentWindow && parentWindow != guarded) guarded->setTransientParent(parentWindow);
    };
    follow(parentItem->window());
    // The window is the context object, so the connection ends when the window is destroyed.
    connect(parentItem, &QQuickItem::windowChanged, window, follow);
}

QmlController::QmlController(QObject* existingObject, QQmlApplicationEngine* engine_)
    : QObject(nullptr), engine(engine_), qmlObject(existingObject), ownsObject(false) {}

QmlController::~QmlController() { DeleteQmlObject(); }

// Items are read directly (the label passes of the timeline read thousands
// per zoom step), rounded as a QVariant's toInt rounds.
int QmlController::GetX() const {
    if (auto* item = qobject_cast<QQuickItem*>(qmlObject)) return static_cast<int>(qRound64(item->x()));
    return qmlObject->property("x").toInt();
}

// Position and width are rounded separately, as in the property path: x 10.4 and width 20.4 give
// 10 + 20 = 30, although their sum is 30.8. There must be an object.
int QmlController::GetRight() const {
    if (auto* item = qobject_cast<QQuickItem*>(qmlObject))
        return static_cast<int>(qRound64(item->x())) + static_cast<int>(qRound64(item->width()));
    return qmlObject->property("x").toInt() + qmlObject->property("width").toInt();
}

// Does nothing for a window or without an object, because the cast then yields null.
void QmlController::SetZ(int z) {
    if (auto* item = qobject_cast<QQuickItem*>(qmlObject)) item->setZ(z);
}

void QmlController::SetVisible(bool visible) {
    if (!qmlObject) throw std::runtime_error("Cannot Set QML Object visible. Qml Object is null.");
    qmlObject->setProperty("visible", visible);
}

// The deletion is deferred, so this can run from a signal of the object itself, as in Closing_.
// Clearing the pointer makes a second call, such as the destructor's, do nothing.
void QmlController::DeleteQmlObject() {
    if (qmlObject && ownsObject) {
        qmlObject->deleteLater();
        qmlObject = nullptr;
    }
}

void QmlController::Closing_(QQuickCloseEvent*) { DeleteQmlObject(); }

QString QmlController::ComponentErrorString(const QQmlComponent& component) {
    QString text;
    for (const QQmlError& e : component.errors()) text += e.toString() + "\n";
    return text;
}

}  // namespace zarn::qt
