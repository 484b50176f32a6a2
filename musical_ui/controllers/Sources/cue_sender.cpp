#include "musical_ui/controllers/Sources/cue_sender.h"

#include <utility>
#include <vector>

#include "kit/thread_priority.h"
#include "zarn_osc/Sources/osc_udp_client.h"

namespace zarn {

CueSender::CueSender(std::function<void()> sent)
    : sent_(std::move(sent)), thread_(QThread::create([this] { Run_(); })) {
    thread_->setObjectName(QStringLiteral("OSC cue sender"));
    thread_->start();
}

CueSender::~CueSender() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    thread_->wait();
}

void CueSender::SendAt(Clock::time_point due, std::vector<CueDatagram> datagrams) {
    if (datagrams.empty()) return;
    {
        std::lock_guard lock(mutex_);
        for (CueDatagram& datagram : datagrams) waiting_.emplace(due, std::move(datagram));
    }
    wake_.notify_all();
}

void CueSender::Run_() {
    // A cue's lateness is this thread's wake-up.
    kit::TryRealTimePriority();
    // Made and ended on this thread, which owns its socket. Sending on an
    // unconnected UDP socket never waits for the peer, so a destination that
    // cannot be reached holds no other cue back.
    osc::OscUdpClient client;
    std::vector<CueDatagram> due;
    std::unique_lock lock(mutex_);
    for (;;) {
        const Clock::time_point now = Clock::now();
        while (!waiting_.empty() && waiting_.begin()->first <= now) {
            due.push_back(std::move(waiting_.begin()->second));
            waiting_.erase(waiting_.begin());
        }
        if (!due.empty()) {
            lock.unlock();
            for (const CueDatagram& datagram : due) {
                if (client.Send(datagram.text, datagram.address, datagram.port) && sent_) sent_();
            }
            due.clear();
            lock.lock();
            continue;
        }
        if (stopping_) break;
        if (waiting_.empty()) {
            wake_.wait(lock);
        } else {
            // A new earlier send, or the stop, wakes it before then.
            wake_.wait_until(lock, waiting_.begin()->first);
        }
    }
}

}  // namespace zarn
