/*
 * Carries Unix signals into Qt through a pipe: the handler writes the signal's number as one byte,
 * and a socket notifier on the read end wakes the event loop, where emitting is allowed.
 * CatchTerminationSignals must run before a TerminationSignalNotifier is built; without a pipe the
 * constructor sets up no notifier and nothing is emitted.
 */
#include "musical_ui/Sources/termination_signals.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <QSocketNotifier>
#include <cerrno>

namespace zarn {
namespace {

int signalPipe[2] = {-1, -1};

// Runs in signal context, where only async-signal-safe calls such as write are allowed. errno is
// put back because the interrupted code may be about to read it.
extern "C" void OnTerminationSignal(int number) {
    const int saved = errno;
    const char byte = static_cast<char>(number);
    [[maybe_unused]] const ssize_t written = ::write(signalPipe[1], &byte, 1);
    errno = saved;
}

}  // namespace

void CatchTerminationSignals() {
    if (signalPipe[0] != -1) return;
    // The pipe exists before any handler is installed, so a handler has a descriptor to write to.
    // O_NONBLOCK keeps a full pipe from hanging the handler and lets ReadPipe stop at an empty
    // one. If the pipe fails, the signals keep their previous actions.
    if (::pipe2(signalPipe, O_CLOEXEC | O_NONBLOCK) != 0) return;
    struct sigaction action {};
    action.sa_handler = OnTerminationSignal;
    sigemptyset(&action.sa_mask);
    // Restartable system calls that a signal interrupts resume instead of failing with EINTR.
    action.sa_flags = SA_RESTART;
    ::sigaction(SIGINT, &action, nullptr);
    ::sigaction(SIGTERM, &action, nullptr);
    // A closed terminal is a request to close too, not a reason to drop
    // unsaved edits.
    ::sigaction(SIGHUP, &action, nullptr);
}

const char* TerminationSignalName(int signalNumber) {
    switch (signalNumber) {
        case SIGINT:
            return "SIGINT";
        case SIGTERM:
            return "SIGTERM";
        case SIGHUP:
            return "SIGHUP";
        default:
            return "another signal";
    }
}

TerminationSignalNotifier::TerminationSignalNotifier(QObject* parent) : QObject(parent) {
    if (signalPipe[0] == -1) return;
    notifier = std::make_unique<QSocketNotifier>(signalPipe[0], QSocketNotifier::Read);
    connect(notifier.get(), &QSocketNotifier::activated, this, [this] { ReadPipe(); });
}

TerminationSignalNotifier::~TerminationSignalNotifier() = default;

void TerminationSignalNotifier::ReadPipe() {
    char bytes[16];
    ssize_t got = 0;
    // Several signals may have gathered: the bytes 2 and 15 give two emits in that order. The loop
    // ends when the empty pipe makes read return -1.
    while ((got = ::read(signalPipe[0], bytes, sizeof bytes)) > 0) {
        for (ssize_t i = 0; i < got; ++i) emit requested(static_cast<unsigned char>(bytes[i]));
    }
}

}  // namespace zarn
