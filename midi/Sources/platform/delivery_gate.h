#pragma once
// Lets a backend thread call a connection's callback while making Close wait
// for a call in progress, so no callback runs after Close returns.
#include <condition_variable>
#include <mutex>
#include <thread>

#include "zarn_midi_export.h"

namespace midi_platform {

class ZARN_MIDI_API DeliveryGate {
public:
    // True when the gate is open; the caller then calls the callback and
    // Leave. One thread delivers at a time.
    bool Enter();
    void Leave();
    // Closes the gate and waits for a delivery in progress, unless the
    // delivery is the caller's own (a callback that closes its connection).
    void Close();
    bool IsClosed() const;

private:
    mutable std::mutex mutex_;
    std::condition_variable idle_;
    bool closed_ = false;
    bool busy_ = false;
    std::thread::id deliverer_;
};

}  // namespace midi_platform
