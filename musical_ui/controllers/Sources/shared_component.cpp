#include "musical_ui/controllers/Sources/shared_component.h"

#include <QQmlComponent>
#include <QQmlEngine>

namespace zarn::qt {

QQmlComponent& SharedComponent(QQmlEngine* engine, const QUrl& url) {
    // Kept as named children of the engine, so they go with it and a later
    // engine never finds a component of an earlier one.
    const QString name = QStringLiteral("sharedComponent:") + url.toString();
    if (auto* found = engine->findChild<QQmlComponent*>(name, Qt::FindDirectChildrenOnly)) return *found;
    auto* component = new QQmlComponent(engine, url, engine);
    component->setObjectName(name);
    return *component;
}

}  // namespace zarn::qt
