// load_failure_screenshot <window png> <dialog png> <audio png>: the main
// window on the demo show whose newest change log is damaged, on an output
// that plays nothing: the older log is loaded, the dialog names the skipped
// file, the red line under the banner and the Audio Manager say the music
// plays silently.
#include <QQuickItem>
#include <QQuickWindow>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "engine/Sources/kestrun/engine_sink.h"
#include "musical_ui/screenshots/demo_show_session.h"
#include "musical_ui/controllers/Sources/audio_manager_controller.h"
#include "qml/com/tallowmere/zarn_ui/dialog_controller.h"

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: load_failure_screenshot <window png> <dialog png> <audio png>\n");
        return 2;
    }
    zarn::test::DemoShowSession session(argc, argv);
    const std::filesystem::path show = std::filesystem::path(session.product().GetDataDirectoryPath()) / "Demo Show";
    std::ofstream(show / "demo_show-d3e0c1a4-5b6f-4c2e-9a87-0f1e2d3c4b5a-1.1.logdata", std::ios::binary)
        << std::string("\x7f\x01 not a change log", 19);
    // As on a machine without a sound card.
    ke2::OutputDeviceFactory("loopback")();

    zarn::qt::MusicalMainController& controller = session.OpenMainWindow();
    QQuickWindow* window = session.MainWindow();
    QQuickWindow* dialog = zarn::test::WindowOf(controller.GetMessageDialog());
    if (!window || !dialog) {
        std::fprintf(stderr, "load_failure_screenshot: no main window or no dialog\n");
        return 1;
    }
    QStringList problems;
    if (dialog->property("title").toString() != QStringLiteral("Change Log Skipped")) {
        problems << QStringLiteral("dialog \"%1\"").arg(dialog->property("title").toString());
    }
    const zarn::test::WindowPicture main = zarn::test::SettleAndSave(window, QString::fromLocal8Bit(argv[1]), 1500);
    const zarn::test::WindowPicture message = zarn::test::SettleAndSave(dialog, QString::fromLocal8Bit(argv[2]));
    if (main.image.isNull() || message.image.isNull()) return 1;
    auto* notice = window->findChild<QQuickItem*>(QStringLiteral("silentOutputNotice"));
    if (!notice || !notice->isVisible()) {
        problems << QStringLiteral("no silent-output line");
    } else {
        const QRect line = zarn::test::SceneRect(notice);
        const QPoint left = main.At(line.left() + 3, line.center().y());
        problems << zarn::test::CheckProbes(main.image, {{"silent line", left.x(), left.y(), QColor("#8b1a1a"), 8}});
    }
    controller.ShowAudioManager_();
    QQuickWindow* audio = zarn::test::WindowOf(controller.GetAudioManager());
    if (!audio || audio->property("silentOutputReason").toString().isEmpty()) {
        problems << QStringLiteral("the Audio Manager does not say the output is silent");
    } else if (zarn::test::SettleAndSave(audio, QString::fromLocal8Bit(argv[3])).image.isNull()) {
        return 1;
    }
    return zarn::test::ReportVerdict(problems);
}
