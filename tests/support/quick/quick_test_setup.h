#pragma once
// Set-up object of the Qt Quick Test runners: the engine sees the program's
// static QML modules under qrc:/qt/qml.
#include <QObject>

class QQmlEngine;

namespace zarn::test {

class QuickTestSetup : public QObject {
    Q_OBJECT
public slots:
    void qmlEngineAvailable(QQmlEngine* engine);
};

}  // namespace zarn::test
