// main_backup_screenshot <header png> <window png>: the main window on the
// demo show as the backup of a main that does not answer, with three
// datagrams from elsewhere refused (its header says so and offers Take
// Over), and its Main and Backup window. Checked at the Take Over button and
// the window's settings panel.
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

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

using zarn::test::PixelProbe;
using zarn::test::WindowPicture;

// The saved picture checked at one point of an item: `x` pixels inside its
// left edge at half its height (or, with `y`, that far down).
QStringList SaveAndCheck(QQuickWindow* window, const char* path, const QString& what, QQuickItem* item, int x,
                         int y, const QColor& colour, int tolerance) {
    if (!item || !item->isVisible()) return {QStringLiteral("no %1").arg(what)};
    const WindowPicture picture = zarn::test::SettleAndSave(window, QString::fromLocal8Bit(path));
    if (picture.image.isNull()) return {QStringLiteral("cannot grab or write %1").arg(path)};
    const QRect rect = zarn::test::SceneRect(item);
    const QPoint at = picture.At(rect.left() + x, y < 0 ? rect.center().y() : rect.top() + y);
    QStringList problems = zarn::test::CheckProbes(picture.image, {PixelProbe{what, at.x(), at.y(), colour, tolerance}});
    std::printf("%s: %d x %d, %s\n", path, picture.image.width(), picture.image.height(),
                problems.isEmpty() ? "ok" : "FAILED");
    return problems;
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
    QObject* root = controller.GetQmlObject();
    zarn::test::ProcessEventsUntil(
        [&] { return root->property("syncRefusedText").toString() == QStringLiteral("3 messages refused"); }, 20000);
    std::printf("header: \"%s\", \"%s\"\n", qPrintable(root->property("syncStatusText").toString()),
                qPrintable(root->property("syncRefusedText").toString()));
    return SaveAndCheck(window, path, QStringLiteral("Take Over button"),
                        zarn::test::ItemIn(window, QStringLiteral("takeOverButton")), 4, -1, QColor("#de2926"), 24);
}

QStringList SettingsWindowPicture(zarn::qt::MusicalMainController& controller, const char* path) {
    controller.ShowMainBackup_();
    QQuickWindow* window = zarn::test::WindowOf(controller.GetMainBackupWindow());
    if (!window) return {QStringLiteral("no Main and Backup window")};
    return SaveAndCheck(window, path, QStringLiteral("settings panel"),
                        zarn::test::ItemIn(window, QStringLiteral("settingsPanel")), 6, 6, QColor(40, 40, 40), 6);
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
    if (!window) return zarn::test::ReportVerdict({QStringLiteral("no main window")});
    problems << HeaderPicture(controller, window, argv[1]);
    problems << SettingsWindowPicture(controller, argv[2]);
    return zarn::test::ReportVerdict(problems);
}
