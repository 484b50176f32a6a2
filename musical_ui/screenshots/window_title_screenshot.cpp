// window_title_screenshot <png>: the titles the window system shows, read
// back from the X server (_NET_WM_NAME and WM_NAME, through xprop) under a
// window manager: the main window's own title on the demo show, named
// exactly once, and a message window, which has no title of its own and so
// shows the product's name. Writes the screen with the window frames.
#include <QGuiApplication>
#include <QProcess>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QScreen>
#include <QStandardPaths>
#include <cstdio>
#include <initializer_list>

#include "musical_ui/Sources/application_name.h"
#include "musical_ui/controllers/Sources/musical_main_controller.h"
#include "musical_ui/screenshots/demo_show_session.h"
#include "musical_ui/screenshots/window_fit.h"
#include "qml/com/tallowmere/zarn_ui/dialog_controller.h"

namespace {

using zarn::test::ProcessEventsUntil;

// A UTF-8 text property of the X window, as xprop prints it: `NAME = "..."`.
QString WindowProperty(const QQuickWindow* window, const char* property) {
    QProcess xprop;
    xprop.start(QStringLiteral("xprop"), {QStringLiteral("-id"), QString::number(window->winId()),
                                          QStringLiteral("-notype"), QString::fromLatin1(property)});
    if (!xprop.waitForFinished(5000)) return QStringLiteral("<xprop did not answer>");
    const QString line = QString::fromUtf8(xprop.readAllStandardOutput()).trimmed();
    const QRegularExpressionMatch quoted = QRegularExpression(QStringLiteral("= \"(.*)\"$")).match(line);
    return quoted.hasMatch() ? quoted.captured(1) : QStringLiteral("<%1>").arg(line);
}

// What the window system shows for `window` is `expected`, in each of
// `properties`.
QStringList CheckShownTitle(const QQuickWindow* window, const QString& label, const QString& expected,
                            std::initializer_list<const char*> properties) {
    QStringList problems;
    for (const char* property : properties) {
        const QString shown = WindowProperty(window, property);
        std::printf("%s %s: \"%s\"\n", qPrintable(label), property, qPrintable(shown));
        if (shown != expected) {
            problems << QStringLiteral("%1: %2 is \"%3\", not \"%4\"")
                            .arg(label, QLatin1String(property), shown, expected);
        }
    }
    return problems;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: window_title_screenshot <png>\n");
        return 2;
    }
    zarn::test::DemoShowSession session(argc, argv);
    if (QStandardPaths::findExecutable(QStringLiteral("xprop")).isEmpty()) {
        std::fprintf(stderr, "window_title_screenshot: xprop is needed to read the titles the window system shows\n");
        return 1;
    }
    // The program names itself so before any window exists.
    zarn::qt::NameApplication(session.product().productName);
    session.product().performanceEssentialsEnabled = false;
    zarn::test::WindowManager windowManager;

    zarn::qt::MusicalMainController& controller = session.OpenMainWindow();
    QQuickWindow* main = session.MainWindow();
    if (!main) return zarn::test::ReportVerdict({QStringLiteral("no main window")});
    ProcessEventsUntil([] { return false; }, 800);

    const QString product = session.product().productName;
    const QString title = product + QStringLiteral(" - Demo Show - Demo");
    QStringList problems;
    if (main->title() != title) {
        problems << QStringLiteral("main window: title \"%1\", not \"%2\"").arg(main->title(), title);
    }
    problems << CheckShownTitle(main, QStringLiteral("main window"), title, {"_NET_WM_NAME", "WM_NAME"});

    controller.onError("The change log could not be read.", "Event Log Failed to Load");
    auto* message = controller.GetMessageDialog()
                        ? qobject_cast<QQuickWindow*>(controller.GetMessageDialog()->GetQmlObject())
                        : nullptr;
    if (!message) {
        problems << QStringLiteral("no message window");
    } else {
        ProcessEventsUntil([message] { return message->isExposed(); }, 2000);
        ProcessEventsUntil([] { return false; }, 500);
        // Qt gives the old WM_NAME the window's own title only, empty here;
        // window managers show _NET_WM_NAME.
        problems << CheckShownTitle(message, QStringLiteral("message window"), product, {"_NET_WM_NAME"});
    }

    const QImage screen = QGuiApplication::primaryScreen()->grabWindow(0).toImage();
    if (screen.isNull() || !screen.save(QString::fromLocal8Bit(argv[1]))) {
        problems << QStringLiteral("cannot write ") + QString::fromLocal8Bit(argv[1]);
    }
    if (message) message->close();
    return zarn::test::ReportVerdict(problems);
}
