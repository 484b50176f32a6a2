#pragma once
// One component per view document and engine, shared by every item made from
// it: a timeline of thousands of items resolves and loads each document once
// instead of once per item. The component belongs to the engine.
#include <QUrl>

class QQmlComponent;
class QQmlEngine;

namespace zarn::qt {

QQmlComponent& SharedComponent(QQmlEngine* engine, const QUrl& url);

}  // namespace zarn::qt
