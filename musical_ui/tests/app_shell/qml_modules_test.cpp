#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickWindow>
#include <memory>

#include "tests/support/quick/qml_test_environment.h"

namespace {

using ::testing::ElementsAre;
using ::testing::IsSupersetOf;

QStringList ResourceLines(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) return {};
    return QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts);
}

TEST(QmlModules, TheMainWindowLoadsByEachFormOfItsResourceUrl) {
    const char* urls[] = {"qrc:/qt/qml/com/tallowmere/musical_ui/qml/MusicalMain.qml",
                          "qrc:///qt/qml/com/tallowmere/musical_ui/qml/MusicalMain.qml",
                          "qrc:/qt/qml/com/tallowmere/musical_ui/qml/./MusicalMain.qml"};
    for (const char* url : urls) {
        QQmlEngine engine;
        zarn::test::AddProgramImportPath(engine);
        QQmlComponent component(&engine, QUrl(QString::fromLatin1(url)));
        std::unique_ptr<QObject> window(component.create());
        ASSERT_NE(window, nullptr) << url << "\n" << component.errorString().toStdString();
        EXPECT_NE(qobject_cast<QQuickWindow*>(window.get()), nullptr) << url;
    }
}

TEST(QmlModules, TheMainWindowIsATypeOfTheViewModule) {
    QQmlEngine engine;
    zarn::test::AddProgramImportPath(engine);
    QQmlComponent component(&engine);
    component.setData("import com.tallowmere.musical_ui 1.0\nMusicalMain { visible: false }", QUrl());
    std::unique_ptr<QObject> window(component.create());
    ASSERT_NE(window, nullptr) << component.errorString().toStdString();
    EXPECT_EQ(window->property("title").toString(), "Kestrun");
}

TEST(QmlModules, ModuleRecordsAreInTheResources) {
    EXPECT_THAT(ResourceLines(":/qt/qml/com/tallowmere/kestrun2_ui/qmldir"),
                ElementsAre("module com.tallowmere.kestrun2_ui", "linktarget kestrun2_uiplugin",
                            "optional plugin kestrun2_uiplugin", "classname com_tallowmere_kestrun2_uiPlugin",
                            "typeinfo kestrun2_ui.qmltypes", "prefer :/qt/qml/com/tallowmere/kestrun2_ui/"));
    EXPECT_THAT(ResourceLines(":/qt/qml/com/tallowmere/musical_ui/qmldir"),
                IsSupersetOf({"module com.tallowmere.musical_ui", "optional plugin musical_uiplugin",
                              "classname com_tallowmere_musical_uiPlugin", "MusicalMain 1.0 qml/MusicalMain.qml",
                              "depends QtQuick"}));
    EXPECT_THAT(ResourceLines(":/qt/qml/com/tallowmere/musical_ui/qml/qmldir"),
                ElementsAre("prefer :/qt/qml/com/tallowmere/musical_ui/"));
    for (const char* folder : {"qml", "qml/atoms", "qml/molecules", "qml/organisms"}) {
        EXPECT_THAT(ResourceLines(QStringLiteral(":/qt/qml/com/tallowmere/zarn_ui/%1/qmldir").arg(folder)),
                    ElementsAre("prefer :/qt/qml/com/tallowmere/zarn_ui/"))
            << folder;
    }
}

TEST(QmlModules, AcknowledgementsAndProductImagesAreResources) {
    QFile acknowledgements(":/qt/qml/com/tallowmere/kestrun2_ui/resources/text/acknowledgements.txt");
    ASSERT_TRUE(acknowledgements.open(QIODevice::ReadOnly));
    EXPECT_TRUE(acknowledgements.readAll().contains("Qt"));
    for (const char* image : {":/images/kestrun.png", ":/images/kestrun_logo.png", ":/images/kestrun_logo_light_long.png",
                              ":/images/kestrun_splash_screen.png", ":/images/kestrun", ":/images/kestrun_logo_light_long",
                              ":/images/zarn_flat_logo.png"}) {
        EXPECT_FALSE(QImage(QString::fromLatin1(image)).isNull()) << image;
    }
}

}  // namespace
