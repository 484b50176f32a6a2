// main_backup_screenshot <header png> <window png>: the main window on the
// demo show as the backup of a main that does not answer, with three
// datagrams from elsewhere refused (its header says so and offers Take
// Over), and its Main and Backup window. Checked at the Take Over button and
// the window's settings panel.
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QElapsedTimer>
#include <QQuickItem>
#include <QQuickWindow>
#include <cstdio>
#include <filesystem>

#include "musical_ui/Sources/sync_settings.h"
#include "musical_ui/controllers/Sources/main_backup_controller.h"
#include "musical_ui/controllers/Sources/main_backup_link.h"
#include "musical_ui/controllers/Sources/musical_main_controller.h"
#include "musical_ui/screenshots/demo_show_session.h"
#include "tests/support/quick/pixel_probes.h"

namespace {

void Settle(int ms) {
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

QStringList Save(QQuickWindow* window, const char* path, const std::vector<zarn::test::PixelProbe>& probes) {
    const QImage image = zarn::test::SaveScreenshot(window, QString::fromLocal8Bit(path));
    if (image.isNull()) return {QStringLiteral("cannot grab or write %1").arg(path)};
    const QImage scaled = image.scaled(window->size());
    QStringList problems = zarn::test::CheckProbes(scaled, probes);
    std::printf("%s: %d x %d, %s\n", path, image.width(), image.height(), problems.isEmpty() ? "ok" : "FAILED");
    return problems;
}

// A point `inset` pixels inside an item's left edge, halfway down.
QPoint LeftInside(QQuickItem* item, int inset) {
    return item->mapToScene(QPointF(inset, item->height() / 2)).toPoint();
}

void SendJunk(std::uint16_t port, int count) {
    const int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    to.sin_port = htons(port);
    for (int i = 0; i < count; ++i) {
        ::sendto(fd, "junk", 4, 0, reinterpret_cast<const sockaddr*>(&to), sizeof(to));
    }
    ::close(fd);
}

QStringList HeaderPicture(zarn::qt::MusicalMainController& controller, QQuickWindow* window, const char* path) {
    zarn::qt::MainBackupLink* link = controller.GetMainBackupLink();
    if (!link || link->Port() == 0) return {QStringLiteral("the link does not run")};
    SendJunk(link->Port(), 3);
    QElapsedTimer waited;
    waited.start();
    QObject* root = controller.GetQmlObject();
    while (waited.elapsed() < 20000 && root->property("syncRefusedText").toString() != "3 messages refused") {
        Settle(50);
    }
    Settle(300);
    auto* button = window->findChild<QQuickItem*>(QStringLiteral("takeOverButton"));
    if (!button || !button->isVisible()) return {QStringLiteral("no Take Over button")};
    const QPoint at = LeftInside(button, 4);
    std::printf("header: \"%s\", \"%s\"\n", qPrintable(root->property("syncStatusText").toString()),
                qPrintable(root->property("syncRefusedText").toString()));
    return Save(window, path, {{QStringLiteral("Take Over button"), at.x(), at.y(), QColor("#de2926"), 24}});
}

QStringList WindowPicture(zarn::qt::MusicalMainController& controller, const char* path) {
    controller.ShowMainBackup_();
    QQuickWindow* window = zarn::test::WindowOf(controller.GetMainBackupWindow());
    if (!window) return {QStringLiteral("no Main and Backup window")};
    Settle(1500);
    auto* panel = window->findChild<QQuickItem*>(QStringLiteral("settingsPanel"));
    if (!panel) return {QStringLiteral("no settings panel")};
    const QPoint corner = panel->mapToScene(QPointF(6, 6)).toPoint();
    return Save(window, path, {{QStringLiteral("settings panel"), corner.x(), corner.y(), QColor(40, 40, 40), 6}});
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: main_backup_screenshot <header png> <window png>\n");
        return 2;
    }
    zarn::test::DemoShowSession session(argc, argv);
    session.product().performanceEssentialsEnabled = false;
    // The backup of a main on this machine that does not answer.
    zarn::SyncSettings settings;
    settings.backup = true;
    settings.mainHost = "127.0.0.1";
    settings.mainPort = 9;
    settings.listenPort = 0;
    settings.key = "screenshot-key";
    settings.Write((std::filesystem::path(session.product().GetDataDirectoryPath()) / "sync_settings.zarn").string());
    QStringList problems;
    zarn::qt::MusicalMainController& controller = session.OpenMainWindow();
    QQuickWindow* window = session.MainWindow();
    if (!window) return zarn::test::ReportProblems({QStringLiteral("no main window")});
    Settle(500);
    problems << HeaderPicture(controller, window, argv[1]);
    problems << WindowPicture(controller, argv[2]);
    return zarn::test::ReportProblems(problems);
}
