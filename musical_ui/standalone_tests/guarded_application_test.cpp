// The GUI application keeps exceptions out of Qt's event loop. A process of
// its own: the application object is the one of the test.
#include <gtest/gtest.h>

#include <QTimer>
#include <stdexcept>

#include "musical_ui/Sources/guarded_application.h"

namespace zarn::qt {
namespace {

TEST(GuardedApplication, AnExceptionInAnEventEndsTheLoopAndIsRethrownAfterIt) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    int argc = 1;
    char name[] = "guarded_application_test";
    char* argv[] = {name, nullptr};
    GuardedApplication app(argc, argv);
    bool laterEventRan = false;
    QTimer::singleShot(0, &app, [] { throw std::out_of_range("no such bar"); });
    QTimer::singleShot(2000, &app, [&laterEventRan] {
        laterEventRan = true;
        QCoreApplication::exit(0);
    });
    EXPECT_EQ(QCoreApplication::exec(), 1);
    EXPECT_FALSE(laterEventRan);
    try {
        app.RethrowPendingException();
        FAIL() << "nothing rethrown";
    } catch (const std::out_of_range& error) {
        EXPECT_STREQ(error.what(), "no such bar");
    }
    EXPECT_NO_THROW(app.RethrowPendingException());  // kept once only
}

}  // namespace
}  // namespace zarn::qt
