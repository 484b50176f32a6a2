#pragma once
// The application object: the whole life of the program runs inside its
// constructor. It honours the console switch, configures Qt Quick, creates the
// GUI application, the QML engine and the launcher, runs the event loop, and
// writes the crash log when a std::exception escapes any of that.
#include <QObject>
#include <memory>
#include <optional>
#include <string>

class QApplication;
class QQmlApplicationEngine;

namespace zarn {
class PlayerFactory;
class TerminationSignalNotifier;
}

namespace zarn::qt {

class Launcher;
class SingleInstance;

class MusicalApp : public QObject {
    Q_OBJECT
public:
    // argc and argv must outlive the object (main's own).
    MusicalApp(int& argc, char** argv, std::unique_ptr<PlayerFactory> factory);
    ~MusicalApp() override;

    // True when the crash handler ran: the program then ends with exit code 1.
    bool CrashLogWritten() const { return crashLogWritten; }

    // "-c" or "--console" among the arguments after the program name (exact,
    // case-sensitive). Standard output and error are already there on Linux,
    // so the switch changes nothing else.
    static bool HasConsoleSwitch(int argc, const char* const* argv);

private slots:
    void QuitWhenHidden_(bool visible);
    // A close request from SIGINT, SIGTERM or SIGHUP. One that comes while
    // the program starts is held until the event loop runs, then answered
    // as one that comes later.
    void CloseRequestedBySignal_(int signalNumber);

private:
    // Another copy holds the data folder and did not answer: says so and
    // waits for OK.
    void ShowAlreadyRunning(const std::string& productName, const std::string& dataFolder);
    // QApplication::exec(), answering a close request held during the start
    // first.
    void RunEventLoop();

    std::unique_ptr<QApplication> application;
    std::unique_ptr<QQmlApplicationEngine> engine;
    std::unique_ptr<Launcher> launcher;
    std::unique_ptr<TerminationSignalNotifier> terminationSignals;
    std::unique_ptr<SingleInstance> singleInstance;
    bool crashLogWritten = false;
    bool eventLoopRunning = false;
    std::optional<int> heldCloseSignal;
};

}  // namespace zarn::qt
