// main_window_screenshot <png>: the main window on the demo show (a data
// folder of its own), as a user sees it under X: saves a screenshot and
// checks its size and the window's colour near the corners. It also prints
// the time from its start to the window's first frame, without the time it
// spends writing the demo show.
#include <QElapsedTimer>
#include <QQuickWindow>
#include <cstdio>

#include "musical_ui/screenshots/demo_show_session.h"
#include "tests/support/quick/pixel_probes.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: main_window_screenshot <png>\n");
        return 2;
    }
    QElapsedTimer sinceStart;
    sinceStart.start();
    zarn::test::DemoShowSession session(argc, argv);
    const qint64 setupMs = sinceStart.elapsed();

    session.OpenMainWindow();
    QQuickWindow* window = session.MainWindow();
    if (!window) {
        std::fprintf(stderr, "main_window_screenshot: no main window\n");
        return 1;
    }
    qint64 firstFrameMs = -1;
    QObject::connect(window, &QQuickWindow::frameSwapped, window, [&] {
        if (firstFrameMs < 0) firstFrameMs = sinceStart.elapsed() - setupMs;
    });
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < 1500) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    const QImage image = zarn::test::SaveScreenshot(window, QString::fromLocal8Bit(argv[1]));
    if (image.isNull()) return 1;

    QStringList problems;
    if (image.width() < 1366 || image.height() < 768) {
        problems << QStringLiteral("window %1 x %2, smaller than 1366 x 768").arg(image.width()).arg(image.height());
    }
    const int right = image.width() - 6;
    const int bottom = image.height() - 6;
    const QColor background(QStringLiteral("#202020"));
    problems << zarn::test::CheckProbes(image, {{"top left", 5, 5, background, 2},
                                                {"top right", right, 5, background, 2},
                                                {"bottom left", 5, bottom, background, 2},
                                                // Left of the event list's scroll bar.
                                                {"bottom right", right - 40, bottom, background, 2}});
    if (window->title() != QStringLiteral("Kestrun - Demo Show - Demo")) {
        problems << QStringLiteral("title \"%1\"").arg(window->title());
    }
    std::printf("first frame %lld ms after start (demo show set-up of %lld ms not counted)\n",
                static_cast<long long>(firstFrameMs), static_cast<long long>(setupMs));
    const int status = zarn::test::ReportProblems(problems);
    std::printf("%s: %d x %d, %s\n", argv[1], image.width(), image.height(), problems.isEmpty() ? "ok" : "FAILED");
    return status;
}
