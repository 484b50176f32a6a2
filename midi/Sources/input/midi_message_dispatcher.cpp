/*
 * Routes each short MIDI message from the open port to one of three ends: a waiting learn request,
 * a bound function, or the packet that PacketEnd forwards. The input callback calls PacketStart,
 * ProcessMessage and PacketEnd in that order, while other threads may change bindings or the port.
 * Separate mutexes guard the bindings, the port and the forwarding function, and callbacks and
 * port closing happen outside them.
 */
#include "midi/Sources/input/midi_message_dispatcher.h"

#include <iostream>

#include "core/Sources/notifications/gui_dispatcher.h"
#include "midi/Sources/input/midi_input_win32.h"

const std::set<unsigned char> allowedStatuses = {0x90, 0xB0, 0xC0};

namespace {
constexpr std::size_t kPacketReserve = 64;

// Note-offs, note-ons of velocity 0, aftertouch, pitch bend and system
// messages are never commands.
bool CanBeBound(const MIDIMessage& m) {
    if (!allowedStatuses.contains(m.GetStatus())) return false;
    return m.GetStatus() != 0x90 || m.data2 != 0;
}
}  // namespace

// The do-nothing default lets PacketEnd run before a forwarding function has been set.
MidiMessageDispatcher::MidiMessageDispatcher() : forwarding_([](const std::vector<MIDIMessage>&) {}) {
    packet_.reserve(kPacketReserve);
}

MidiMessageDispatcher::~MidiMessageDispatcher() {
    std::unique_ptr<MidiInputInterface> port;
    {
        // The port is only moved out under the lock and closed after it. Closing waits for a
        // message in delivery, and a callback that asks for the port index needs this same mutex,
        // so closing under it could deadlock.
        std::lock_guard lock(portMutex_);
        port = std::move(port_);
    }
    port.reset();
}

std::unique_ptr<MidiInputInterface> MidiMessageDispatcher::ConnectWithSourceIndex(unsigned char index) {
    // Opened before the lock is taken, so a throw here leaves port_ as it was.
    std::unique_ptr<MidiInputInterface> opened = std::make_unique<MidiInputWin32<MidiMessageDispatcher>>(index, this);
    std::lock_guard lock(portMutex_);
    port_.swap(opened);
    return opened;
}

void MidiMessageDispatcher::Start() {
    std::lock_guard lock(portMutex_);
    if (!port_) {
        std::cerr << "MidiMessageDispatcher::Start called before "
                     "ConnectWithSourceIndex"
                  << std::endl;
        return;
    }
    port_->Start();
}

void MidiMessageDispatcher::Disconnect() {
    std::unique_ptr<MidiInputInterface> port;
    {
        std::lock_guard lock(portMutex_);
        if (!port_) return;  // an earlier Disconnect's index stays remembered
        rememberedIndex_ = port_->GetPortIndex();
        remembered_ = true;
        port = std::move(port_);
    }
    port.reset();
}

bool MidiMessageDispatcher::GetIsConnected() {
    std::lock_guard lock(portMutex_);
    return port_ != nullptr;
}

unsigned char MidiMessageDispatcher::GetPortIndex() {
    std::lock_guard lock(portMutex_);
    if (port_) return port_->GetPortIndex();
    // The flag tells a remembered index 0 from none remembered.
    if (remembered_) return rememberedIndex_;
    std::cerr << "MidiMessageDispatcher::GetPortIndex requested "
                 " without connection"
              << std::endl;
    return 0;
}

bool MidiMessageDispatcher::IsLearning() {
    std::lock_guard lock(mutex_);
    return learning_;
}

void MidiMessageDispatcher::LearnMidiBinding(std::function<void()> assign, LearnedCallback learned) {
    std::lock_guard lock(mutex_);
    learning_ = true;
    // An empty assign is queued too: the two queues must grow and shrink together, so that their
    // fronts belong to the same request.
    assignFunctions_.push_back(std::move(assign));
    learnedCallbacks_.push_back(std::move(learned));
}

void MidiMessageDispatcher::LearnMidiBindingNoAssign(LearnedCallback learned) {
    LearnMidiBinding(nullptr, std::move(learned));
}

void MidiMessageDispatcher::SetMidiBinding(Key key, std::function<void()> function) {
    std::lock_guard lock(mutex_);
    bindings_[key] = std::move(function);
}

void MidiMessageDispatcher::RemoveMidiBinding(Key key) {
    std::lock_guard lock(mutex_);
    bindings_.erase(key);
}

void MidiMessageDispatcher::SetForwardingFunction(ForwardingFunction function) {
    std::lock_guard lock(forwardingMutex_);
    forwarding_ = std::move(function);
}

void MidiMessageDispatcher::PacketStart() { packet_.clear(); }

void MidiMessageDispatcher::PacketEnd() {
    ForwardingFunction forward;
    {
        std::lock_guard lock(forwardingMutex_);
        // Copied so that the call runs unlocked and may itself set another forwarding function.
        forward = forwarding_;
    }
    forward(packet_);  // an empty function throws std::bad_function_call
    // Skipped when forward throws; the next PacketStart then empties the packet.
    packet_.clear();
}

void MidiMessageDispatcher::ProcessMessage(const MIDIMessage& message) {
    MidiNotification();
    if (!CanBeBound(message)) {
        packet_.push_back(message);
        return;
    }
    // The velocity or value is not part of the key: note 60 on the third channel gives {0x92, 60}
    // at any velocity above 0.
    const Key key{message.status, message.data1};
    LearnedCallback learned;
    std::function<void()> bound;
    bool learning = false;
    bool isBound = false;
    {
        std::lock_guard lock(mutex_);
        // Learning comes before the lookup, so a key that is already bound can be learned again.
        // One message serves one request, oldest first.
        if (learning_ && !learnedCallbacks_.empty()) {
            learning = true;
            // Without an assign function, an existing binding of the key stays.
            if (auto& assign = assignFunctions_.front()) bindings_[key] = std::move(assign);
            assignFunctions_.pop_front();
            learned = std::move(learnedCallbacks_.front());
            learnedCallbacks_.pop_front();
            if (assignFunctions_.empty()) learning_ = false;
        } else if (const auto it = bindings_.find(key); it != bindings_.end()) {
            isBound = true;
            // A copy, since another thread may remove or replace the binding while the function
            // runs.
            bound = it->second;
        }
    }
    // Called without the lock: they may bind, unbind or learn again.
    if (learning) {
        // The learned message is used up here: it neither triggers the new binding nor reaches the
        // packet.
        learned(key);
    } else if (isBound) {
        bound();
    } else {
        packet_.push_back(message);
    }
}

void MidiMessageDispatcher::ProcessMscMessage(const MscMessage&) { MidiNotification(); }

void MidiMessageDispatcher::MidiNotification() { notify::guiDispatcher.SendMidiNotification(); }

void MidiMessageDispatcher::DisplayCallbackMap(std::ostream& out) {
    std::lock_guard lock(mutex_);
    for (const auto& [key, function] : bindings_) {
        out << "\tStatus: " << static_cast<int>(key.first) << " Data: " << static_cast<int>(key.second)
            << " Callback: " << static_cast<const void*>(&function) << '\n';
    }
}
