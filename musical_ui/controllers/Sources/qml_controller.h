#pragma once
// Base of every view controller: one controller object paired with one QML
// object, either loaded from a resource URL with initial properties or an
// existing item of the main window that the controller wraps. Controllers and
// their QML talk only by names; users are told things through the signals
// information and error.
#include <QObject>
#include <QPointer>
#include <QUrl>
#include <QVariantMap>
#include <string>

class QQmlApplicationEngine;
class QQmlComponent;
class QQuickItem;
class QQuickCloseEvent;
Q_DECLARE_OPAQUE_POINTER(QQuickCloseEvent*)

namespace zarn::qt {

class QmlController : public QObject {
    Q_OBJECT
public:
    // Loads the document at url. A document that is missing or broken writes
    // its errors to standard error and leaves the controller without object.
    // With a parent item, the object becomes its child (its visual child too
    // unless it is a window); a window is made transient for the parent
    // item's window, also when the item reaches a window only later.
    QmlController(QQmlApplicationEngine* engine, const QUrl& url, QQuickItem* parentItem, bool ownsObject,
                  const QVariantMap& initialProperties);
    // Makes the object from a component that many controllers share (see
    // SharedComponent); otherwise as the constructor above.
    QmlController(QQmlApplicationEngine* engine, QQmlComponent& component, QQuickItem* parentItem, bool ownsObject,
                  const QVariantMap& initialProperties);
    // Wraps an existing object, which the controller never deletes.
    QmlController(QObject* existingObject, QQmlApplicationEngine* engine);
    ~QmlController() override;

    QObject* GetQmlObject() const { return qmlObject.data(); }
    int GetX() const;
    int GetRight() const;
    void SetZ(int z);
    // Throws std::runtime_error without an object.
    void SetVisible(bool visible);
    // Schedules the deletion of an owned object; nothing otherwise.
    void DeleteQmlObject();

    static QString ComponentErrorString(const QQmlComponent& component);

signals:
    void information(std::string message, std::string title);
    void error(std::string message, std::string title);

public slots:
    void Closing_(QQuickCloseEvent* event);

private:
    void Create(QQmlComponent& component, QQuickItem* parentItem, bool ownsObject,
                const QVariantMap& initialProperties);
    void FollowParentWindow(QQuickItem* parentItem);

protected:
    QQmlApplicationEngine* engine = nullptr;
    // Guarded: an owned window that is a child of its parent item goes when
    // that item goes first, and must not be deleted a second time here.
    QPointer<QObject> qmlObject;
    bool ownsObject = true;
};

}  // namespace zarn::qt
