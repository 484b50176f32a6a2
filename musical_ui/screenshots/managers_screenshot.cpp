// managers_screenshot <midi png> <output paths png>: the MIDI manager and the
// output-paths window of the main window on the demo show, under X. The MIDI
// manager shows Play learned and Pause learning; the output paths show two
// paths, the first current. Each picture is checked at its lamps or its
// current row.
#include <QElapsedTimer>
#include <QQuickItem>
#include <QQuickWindow>
#include <cstdio>

#include "musical_ui/controllers/Sources/midi_manager_command_controller.h"
#include "musical_ui/controllers/Sources/midi_manager_controller.h"
#include "musical_ui/controllers/Sources/musical_main_controller.h"
#include "musical_ui/controllers/Sources/output_paths_manager_controller.h"
#include "musical_ui/screenshots/demo_show_session.h"
#include "player_core/Sources/interface/interface.h"
#include "tests/support/quick/pixel_probes.h"

namespace {

void Settle(int ms) {
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

// The centre of an item in its window's pixels.
QPoint CentreOf(QQuickItem* item) {
    return item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint();
}

QStringList Save(QQuickWindow* window, const char* path, const std::vector<zarn::test::PixelProbe>& probes) {
    const QImage image = zarn::test::SaveScreenshot(window, QString::fromLocal8Bit(path));
    if (image.isNull()) return {QStringLiteral("cannot grab or write %1").arg(path)};
    // The grab is in device pixels; the probes are in the window's.
    const QImage scaled = image.scaled(window->size());
    QStringList problems = zarn::test::CheckProbes(scaled, probes);
    std::printf("%s: %d x %d, %s\n", path, image.width(), image.height(), problems.isEmpty() ? "ok" : "FAILED");
    return problems;
}

QStringList MidiManagerPicture(zarn::qt::MusicalMainController& controller, const char* path) {
    const std::shared_ptr<Interface> player = controller.GetPlayer();
    player->SetMidiCommand(2, 0x90, 0, 60);
    player->LearnMidiCommand(3);
    controller.ShowMidiManager_();
    zarn::qt::MidiManagerController* manager = controller.GetMidiManager();
    QQuickWindow* window = zarn::test::WindowOf(manager);
    if (!window) return {QStringLiteral("no MIDI manager window")};
    Settle(1500);
    std::vector<zarn::test::PixelProbe> probes;
    for (const auto& row : manager->Rows()) {
        auto* lamp = row->GetQmlObject()->findChild<QQuickItem*>(QStringLiteral("commandLamp"));
        if (!lamp) return {QStringLiteral("row without a lamp")};
        const QPoint at = CentreOf(lamp);
        const char* colour = row->CommandId() == 2 ? "#7cfc00" : row->CommandId() == 3 ? "#87ceeb" : "#696969";
        probes.push_back({QStringLiteral("lamp of command %1").arg(row->CommandId()), at.x(), at.y(),
                          QColor(QString::fromLatin1(colour)), 8});
    }
    QStringList problems = Save(window, path, probes);
    window->close();
    return problems;
}

QStringList OutputPathsPicture(zarn::qt::MusicalMainController& controller, const char* path) {
    zarn::qt::OutputPathsManagerController* manager = controller.GetOutputPathsManager();
    QQuickWindow* window = zarn::test::WindowOf(manager);
    if (!window) return {QStringLiteral("no output paths window")};
    manager->onPathCreationRequest(QStringLiteral("Stage Left"), QStringLiteral("(default)"));
    manager->onPathCreationRequest(QStringLiteral("Stage Right"), QStringLiteral("(default)"));
    window->setProperty("currentIndex", 0);
    QMetaObject::invokeMethod(controller.GetQmlObject(), "outputPathsOpened");
    Settle(1500);
    auto* highlight = window->findChild<QQuickItem*>(QStringLiteral("currentRowHighlight"));
    if (!highlight) return {QStringLiteral("no current row")};
    // Right of the texts, inside the current row.
    const QPoint right = highlight->mapToScene(QPointF(highlight->width() - 40, highlight->height() / 2)).toPoint();
    return Save(window, path, {{QStringLiteral("current row"), right.x(), right.y(), QColor("#363636"), 4}});
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: managers_screenshot <midi png> <output paths png>\n");
        return 2;
    }
    zarn::test::DemoShowSession session(argc, argv);
    session.product().performanceEssentialsEnabled = false;
    QStringList problems;
    zarn::qt::MusicalMainController& controller = session.OpenMainWindow();
    Settle(500);
    problems << MidiManagerPicture(controller, argv[1]);
    problems << OutputPathsPicture(controller, argv[2]);
    return zarn::test::ReportProblems(problems);
}
