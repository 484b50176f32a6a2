// The controller drives the real ScoreView only by the names the view
// declares: imageListModel, currentIndex, scoreDamaged, updateImages() and
// pageChanged(int). A misspelt name on either side fails here.
#include <gtest/gtest.h>

#include <QQmlApplicationEngine>
#include <QQmlComponent>
#include <QQuickItem>
#include <memory>

#include "musical_ui/controllers/Sources/score_view_controller.h"
#include "musical_ui/tests/score_pdf/score_fixtures.h"
#include "tests/support/qt/qt_event_loop.h"
#include "tests/support/quick/qml_test_environment.h"

namespace zarn::test {
namespace {

// Loads the program's own ScoreView for each test. The engine is declared before the view, so the
// view is destroyed first.
class ScoreViewContract : public ::testing::Test {
protected:
    ScoreViewContract() {
        AddProgramImportPath(engine);
        QQmlComponent component(&engine, QUrl("qrc:/qt/qml/com/tallowmere/musical_ui/qml/ScoreView.qml"));
        view.reset(qobject_cast<QQuickItem*>(component.create()));
        if (!view) ADD_FAILURE() << component.errorString().toStdString();
        view->setSize(QSizeF(800, 600));
    }
    bool Shows(int page) {
        // Pages count from 1, so Shows(2) compares with pages[1], the green one. It waits because
        // the controller's updateImages() call is queued and needs the event loop.
        return WaitUntil([&] { return view->property("currentImage1").toString() == DataUrl(pages[page - 1]); });
    }

    QQmlApplicationEngine engine;
    std::unique_ptr<QQuickItem> view;
    // Three different colours give three different data URLs, so a match identifies the page.
    const QByteArray pages[3] = {SolidPng(Qt::red), SolidPng(Qt::green), SolidPng(Qt::blue)};
};

TEST_F(ScoreViewContract, TheViewDeclaresTheControllersNames) {
    // These lookups return -1 for an undeclared name, so any index from 0 up proves the
    // declaration.
    const QMetaObject* meta = view->metaObject();
    EXPECT_GE(meta->indexOfProperty("imageListModel"), 0);
    EXPECT_GE(meta->indexOfProperty("currentIndex"), 0);
    EXPECT_GE(meta->indexOfProperty("scoreDamaged"), 0);
    EXPECT_GE(meta->indexOfMethod("updateImages()"), 0);
    // The signature the controller connects by: SIGNAL(pageChanged(int)).
    EXPECT_STREQ(SIGNAL(pageChanged(int)), "2pageChanged(int)");
    EXPECT_GE(meta->indexOfSignal("pageChanged(int)"), 0);
    // Null until a controller sets it, which differs from the empty list a folder without an
    // archive gives.
    EXPECT_TRUE(view->property("imageListModel").isNull());
}

TEST_F(ScoreViewContract, TheControllerFillsFollowsAndTurnsTheRealView) {
    PagedShow show;
    // The archive has to be in the folder before UpdateImages() reads it.
    WriteBytes(show.Folder() / "show.score",
               WriteTar({{"p1.png", pages[0]}, {"p2.png", pages[1]}, {"p3.png", pages[2]}}, false));
    qt::ScoreViewController controller(view.get(), show.player, show.Folder(), &engine);
    controller.UpdateImages();
    EXPECT_TRUE(Shows(1));

    // Page 2 becomes index 1, since the view counts from 0.
    controller.SetCurrentPage(2);
    EXPECT_EQ(view->property("currentIndex").toInt(), 1);
    EXPECT_TRUE(Shows(2));

    // Next asks for page 3, which begins at tick 3840 of song 2.
    QObject* next = view->findChild<QObject*>("nextPageButton");
    ASSERT_NE(next, nullptr);
    ASSERT_TRUE(QMetaObject::invokeMethod(next, "clicked"));
    EXPECT_EQ(show.player->GetCurrentSongNumber(), "2");
    EXPECT_EQ(show.player->GetTickIndex(), 3840u);
    // The click moved the player only. Nothing here has called SetCurrentPage(3), so the index
    // still stands for page 2.
    EXPECT_EQ(view->property("currentIndex").toInt(), 1);
}

}  // namespace
}  // namespace zarn::test
