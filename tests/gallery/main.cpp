// zarn_ui_gallery --page P [--screenshot F]: shows the gallery page
// pages/P.qml. With --screenshot it renders the page once it has settled,
// writes the PNG to F, checks the page's pixel probes and exits: 0 when every
// probe matches, 1 otherwise (each failure printed with both colours) or when
// the page does not load or QML warns.
//
// A page is a QML document whose root is an Item (shown in a window of the
// item's size) or a Window. It declares `property var probes: [{x, y, color,
// tolerance, name}, ...]` in window coordinates, and may declare
// `property int settleMs` (default 300) to wait for animations. A page whose
// probes depend on its layout may declare `property bool ready` and set it
// once they are known; the settling starts then (at most 60 s later).
#include <QApplication>
#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <memory>

#include "tests/gallery/active_audio_fixture.h"
#include "tests/support/quick/pixel_probes.h"
#include "tests/support/quick/qml_test_environment.h"

namespace {

void WaitFor(int ms) {
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < ms) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
}

int Fail(const QString& message) {
    std::fprintf(stderr, "zarn_ui_gallery: %s\n", qPrintable(message));
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QUICK_CONTROLS_STYLE")) qputenv("QT_QUICK_CONTROLS_STYLE", "Basic");
    QApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    const QCommandLineOption pageOption(QStringLiteral("page"), QStringLiteral("Page to show."), QStringLiteral("P"));
    const QCommandLineOption shotOption(QStringLiteral("screenshot"), QStringLiteral("Write a PNG and check probes."),
                                        QStringLiteral("F"));
    parser.addOption(pageOption);
    parser.addOption(shotOption);
    parser.process(app);
    if (!parser.isSet(pageOption)) return Fail(QStringLiteral("--page is required"));

    int qmlWarnings = 0;
    zarn::test::InstallQmlWarningHandler([&qmlWarnings](const QString&) { ++qmlWarnings; });

    zarn::test::RegisterGalleryTypes();
    QQmlEngine engine;
    zarn::test::AddProgramImportPath(engine);
    const QUrl url(QStringLiteral("qrc:/gallery/pages/%1.qml").arg(parser.value(pageOption)));
    QQmlComponent component(&engine, url);
    std::unique_ptr<QObject> root(component.create());
    if (!root) return Fail(QStringLiteral("cannot load %1:\n%2").arg(url.toString(), component.errorString()));

    QQuickWindow* window = qobject_cast<QQuickWindow*>(root.get());
    std::unique_ptr<QQuickWindow> ownWindow;
    if (!window) {
        auto* item = qobject_cast<QQuickItem*>(root.get());
        if (!item) return Fail(QStringLiteral("the page's root is neither an Item nor a Window"));
        ownWindow = std::make_unique<QQuickWindow>();
        window = ownWindow.get();
        window->setColor(Qt::black);
        item->setParentItem(window->contentItem());
        window->resize(std::max(1, int(item->width())), std::max(1, int(item->height())));
    }
    window->setTitle(parser.value(pageOption));
    window->show();

    if (!parser.isSet(shotOption)) return QApplication::exec();

    if (root->property("ready").isValid()) {
        QElapsedTimer waited;
        waited.start();
        while (!root->property("ready").toBool() && waited.elapsed() < 60000) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        }
    }
    const QVariant settle = root->property("settleMs");
    WaitFor(settle.isValid() ? settle.toInt() : 300);
    const QImage image = window->grabWindow();
    if (image.isNull()) return Fail(QStringLiteral("the window could not be grabbed"));
    if (!image.save(parser.value(shotOption), "PNG")) {
        return Fail(QStringLiteral("cannot write %1").arg(parser.value(shotOption)));
    }

    QStringList problems;
    const std::vector<zarn::test::PixelProbe> probes =
        zarn::test::ReadProbes(root->property("probes"), problems);
    // A page without probes would pass whatever it drew.
    if (probes.empty()) problems << QStringLiteral("the page gave no probes (were they ready?)");
    problems << zarn::test::CheckProbes(image, probes);
    if (qmlWarnings > 0) problems << QStringLiteral("%1 QML warning(s), see above").arg(qmlWarnings);
    for (const QString& problem : problems) std::fprintf(stderr, "FAIL %s\n", qPrintable(problem));
    std::printf("%s: %zu probe(s), %s\n", qPrintable(parser.value(shotOption)), probes.size(),
                problems.isEmpty() ? "all match" : "FAILED");
    return problems.isEmpty() ? 0 : 1;
}
