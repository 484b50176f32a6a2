#pragma once
// SIGINT, SIGTERM and SIGHUP, caught from the first line of main and handed to
// the event loop through a pipe, so Ctrl+C, `kill` and a closed terminal end
// the program the way its window's close button does: never over unsaved
// edits without the operator's answer.
#include <QObject>
#include <memory>

class QSocketNotifier;

namespace zarn {

// Installs the handlers (once; later calls change nothing). Signals that
// arrive before a TerminationSignalNotifier exists wait in the pipe.
void CatchTerminationSignals();

// "SIGINT", "SIGTERM", "SIGHUP"; "another signal" for any other number.
const char* TerminationSignalName(int signalNumber);

// Emits `requested` on the GUI thread once per caught signal, with the
// signal's number (SIGINT, SIGTERM or SIGHUP), in the order they came.
class TerminationSignalNotifier : public QObject {
    Q_OBJECT
public:
    explicit TerminationSignalNotifier(QObject* parent = nullptr);
    ~TerminationSignalNotifier() override;

signals:
    void requested(int signalNumber);

private:
    void ReadPipe();

    std::unique_ptr<QSocketNotifier> notifier;
};

}  // namespace zarn
