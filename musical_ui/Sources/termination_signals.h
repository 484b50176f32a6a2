#pragma once
// SIGINT and SIGTERM, caught from the first line of main and handed to the
// event loop through a pipe, so Ctrl+C and `kill` end the program the way its
// window's close button does.
#include <QObject>
#include <memory>

class QSocketNotifier;

namespace zarn {

// Installs the handlers (once; later calls change nothing). Signals that
// arrive before a TerminationSignalNotifier exists wait in the pipe.
void CatchTerminationSignals();

// Emits `requested` on the GUI thread once per caught signal, with the number
// of signals caught so far (1 for the first).
class TerminationSignalNotifier : public QObject {
    Q_OBJECT
public:
    explicit TerminationSignalNotifier(QObject* parent = nullptr);
    ~TerminationSignalNotifier() override;

signals:
    void requested(int count);

private:
    void ReadPipe();

    std::unique_ptr<QSocketNotifier> notifier;
    int count = 0;
};

}  // namespace zarn
