#pragma once
// The application object: the whole life of the program runs inside its
// constructor. It honours the console switch, configures Qt Quick, creates the
// GUI application, the QML engine and the launcher, runs the event loop, and
// writes the crash log when a std::exception escapes any of that.
#include <QObject>
#include <memory>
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

private:
    // Another copy holds the data folder and did not answer: says so and
    // waits for OK.
    void ShowAlreadyRunning(const std::string& productName, const std::string& dataFolder);

    std::unique_ptr<QApplication> application;
    std::unique_ptr<QQmlApplicationEngine> engine;
    std::unique_ptr<Launcher> launcher;
    std::unique_ptr<TerminationSignalNotifier> terminationSignals;
    std::unique_ptr<SingleInstance> singleInstance;
    bool crashLogWritten = false;
};

}  // namespace zarn::qt
