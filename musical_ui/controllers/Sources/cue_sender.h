#pragma once
// Sends the cue datagrams of a show from one thread with one socket, each
// when it is due. One sender keeps the order a show controller relies on
// (a "stop" and a "go" listed at one bar arrive in that order) and sends a
// burst back to back; a delay is waited for by this thread, never by a send.
#include <QHostAddress>
#include <QString>
#include <QThread>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

namespace zarn {

// One cue's datagram: its text and where it goes.
struct CueDatagram {
    QString text;
    QHostAddress address;
    quint16 port = 0;
    // A command to this program, which acts for the song its cue belongs to.
    bool command = false;
};

class CueSender {
public:
    using Clock = std::chrono::steady_clock;

    // `sent` runs on the sender's thread after each cue handed to the socket.
    explicit CueSender(std::function<void()> sent);
    // Sends already due still go; those not yet due are dropped: they
    // belonged to music that was left.
    ~CueSender();
    CueSender(const CueSender&) = delete;
    CueSender& operator=(const CueSender&) = delete;

    // Sends the datagrams, in the order given, once `due` has come. Handed
    // over together, they leave back to back: the sender is woken once for
    // them. Sends due at one moment leave in the order they were given.
    void SendAt(Clock::time_point due, std::vector<CueDatagram> datagrams);

private:
    void Run_();

    const std::function<void()> sent_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::multimap<Clock::time_point, CueDatagram> waiting_;
    bool stopping_ = false;
    std::unique_ptr<QThread> thread_;
};

}  // namespace zarn
