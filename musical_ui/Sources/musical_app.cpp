#include "musical_ui/Sources/musical_app.h"

#include <QQmlApplicationEngine>
#include <QQuickStyle>
#include <cstring>
#include <exception>
#include <filesystem>
#include <iostream>
#include <sstream>
#include <string>
#include <utility>

#include "core/Sources/common/file_io.h"
#include "images/init_images.h"
#include "musical_ui/Sources/application_name.h"
#include "musical_ui/Sources/error_log.h"
#include "musical_ui/Sources/guarded_application.h"
#include "musical_ui/Sources/launcher.h"
#include "musical_ui/Sources/player_factory.h"
#include "musical_ui/Sources/single_instance.h"
#include "musical_ui/Sources/termination_signals.h"
#include "network_api/Sources/reply_wait.h"
#include "qml/com/tallowmere/zarn_ui/dialog_controller.h"

namespace zarn::qt {
namespace {

void WriteCrashLog(const std::string& dataFolder, const std::string& productName, const std::string& versionLabel,
                   const std::exception& exception) {
    const std::filesystem::path path =
        dataFolder.empty() ? std::filesystem::path(kCrashLogFileName) : std::filesystem::path(dataFolder) / kCrashLogFileName;
    // The report is assembled first and then replaces the previous one in one
    // step, so the file never holds half a report.
    std::ostringstream report;
    ErrorLog log(report, productName, versionLabel);
    log.LogException(exception);
    try {
        WriteFileAtomically(path.string(), [&report](std::ostream& out) { out << report.str(); });
    } catch (const std::exception& error) {
        std::cerr << "The crash log could not be written: " << error.what() << std::endl;
    }
}

}  // namespace

bool MusicalApp::HasConsoleSwitch(int argc, const char* const* argv) {
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "-c") == 0 || std::strcmp(argv[i], "--console") == 0) return true;
    }
    return false;
}

MusicalApp::MusicalApp(int& argc, char** argv, std::unique_ptr<PlayerFactory> factory) : QObject(nullptr) {
    InitImagesResource();
    // The console switch: standard output and error already reach the
    // terminal that started the program.
    [[maybe_unused]] const bool console = HasConsoleSwitch(argc, argv);

    std::string versionLabel;
    std::string dataFolder;
    std::string productName;
    try {
        versionLabel = (factory->GetVersionString() + " - " + factory->GetVersionIdentifier()).toStdString();
        dataFolder = factory->GetDataDirectoryPath();
        productName = factory->productName.toStdString();
        QQuickStyle::setStyle(QStringLiteral("Basic"));
        QGuiApplication::setHighDpiScaleFactorRoundingPolicy(Qt::HighDpiScaleFactorRoundingPolicy::PassThrough);
        auto guarded = std::make_unique<GuardedApplication>(argc, argv);
        GuardedApplication* app = guarded.get();
        application = std::move(guarded);
        // Window titles and the platform's task list name the product, not
        // the executable.
        NameApplication(QString::fromStdString(productName));
        engine = std::make_unique<QQmlApplicationEngine>();
        engine->addImportPath(QStringLiteral("qrc:/qt/qml"));
        connect(engine.get(), &QQmlEngine::quit, engine.get(), [] { QCoreApplication::quit(); },
                Qt::DirectConnection);
        // SIGINT, SIGTERM and SIGHUP ask to close like the window's close
        // button (the launcher decides).
        terminationSignals = std::make_unique<TerminationSignalNotifier>();
        connect(terminationSignals.get(), &TerminationSignalNotifier::requested, this,
                &MusicalApp::CloseRequestedBySignal_);
        // A second copy on the same data folder would overwrite the first
        // one's saves: it brings the first window forward instead.
        singleInstance = std::make_unique<SingleInstance>(dataFolder);
        switch (singleInstance->ClaimDataFolder()) {
            case SingleInstance::Claim::First:
                break;
            case SingleInstance::Claim::RaisedOther:
                std::cout << productName << " is already running on this data folder: its window was brought to the "
                          << "front." << std::endl;
                return;
            case SingleInstance::Claim::OtherSilent:
                ShowAlreadyRunning(productName, dataFolder);
                return;
        }
        launcher = std::make_unique<Launcher>(engine.get(), std::move(factory), nullptr);
        connect(singleInstance.get(), &SingleInstance::raiseRequested, launcher.get(), &Launcher::RaiseWindow);
        RunEventLoop();
        app->RethrowPendingException();
    } catch (const std::exception& exception) {
        WriteCrashLog(dataFolder, productName, versionLabel, exception);
        crashLogWritten = true;
    }
}

void MusicalApp::ShowAlreadyRunning(const std::string& productName, const std::string& dataFolder) {
    const std::string title = productName + " is already running";
    std::cerr << title << " on the data folder " << dataFolder << " and did not answer" << std::endl;
    DialogController dialog(title + " on the data folder \"" + dataFolder +
                                "\", but it did not answer. Close the other copy, or wait until it has started, "
                                "then try again.",
                            title, 0, nullptr, engine.get());
    QObject* window = dialog.GetQmlObject();
    if (!window || !window->property("visible").toBool()) return;
    std::cout << "Message shown: " << title << std::endl;
    connect(window, SIGNAL(visibleChanged(bool)), this, SLOT(QuitWhenHidden_(bool)));
    RunEventLoop();
}

void MusicalApp::CloseRequestedBySignal_(int signalNumber) {
    if (!eventLoopRunning) {
        // Still starting: the only place this can arrive is the local event
        // loop in which the launcher's update check waits. Quitting there
        // would end that wait and be forgotten once the event loop starts,
        // so the request is held for it; the check is not worth waiting for.
        if (!heldCloseSignal) {
            heldCloseSignal = signalNumber;
            std::cerr << TerminationSignalName(signalNumber) << " received while the program starts: it is answered "
                      << "as soon as the window is up; the update check is skipped." << std::endl;
        }
        networking::AbortWaitingReplies();
        return;
    }
    // Without a launcher only the notice that another copy runs is up:
    // there is nothing to lose.
    if (launcher) launcher->CloseRequestedBySignal(signalNumber);
    else QCoreApplication::exit(0);
}

void MusicalApp::RunEventLoop() {
    if (const std::optional<int> held = std::exchange(heldCloseSignal, std::nullopt)) {
        QMetaObject::invokeMethod(this, [this, number = *held] { CloseRequestedBySignal_(number); },
                                  Qt::QueuedConnection);
    }
    eventLoopRunning = true;
    QApplication::exec();
    eventLoopRunning = false;
}

void MusicalApp::QuitWhenHidden_(bool visible) {
    if (!visible) QCoreApplication::exit(0);
}

MusicalApp::~MusicalApp() = default;

}  // namespace zarn::qt
