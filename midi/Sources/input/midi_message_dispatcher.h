#pragma once
// Owns the one open MIDI input port and decides, for every incoming short
// message, whether it completes a MIDI learn, triggers a bound function or
// goes into the packet that is forwarded at the end of each input callback.
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <ostream>
#include <set>
#include <utility>
#include <vector>

#include "midi/Sources/input/midi_input_interface.h"
#include "midi/Sources/input/msc_message.h"
#include "midi/Sources/midi_message.h"
#include "zarn_midi_export.h"

// The status types that can be bound: note-on, control change, program change.
ZARN_MIDI_API extern const std::set<unsigned char> allowedStatuses;

class ZARN_MIDI_API MidiMessageDispatcher {
public:
    // (status byte with its channel, data1).
    using Key = std::pair<unsigned char, unsigned char>;
    using LearnedCallback = std::function<void(Key)>;
    using ForwardingFunction = std::function<void(const std::vector<MIDIMessage>&)>;

    MidiMessageDispatcher();
    // Closes the port first, so no message arrives at a half-destroyed dispatcher.
    ~MidiMessageDispatcher();
    MidiMessageDispatcher(const MidiMessageDispatcher&) = delete;
    MidiMessageDispatcher& operator=(const MidiMessageDispatcher&) = delete;

    // Opens the input device as the port. Returns the port it replaces, which
    // closes when dropped; closing waits for a message being delivered, so a
    // caller holding a lock that delivery may take drops it after releasing
    // that lock. Errors of opening (MidiPortError) leave the old port in place.
    std::unique_ptr<MidiInputInterface> ConnectWithSourceIndex(unsigned char index);
    // Starts delivery; without a port it writes a line to standard error.
    // Throws MidiPortError when the device cannot start.
    void Start();
    // Remembers the port's index and closes it.
    void Disconnect();
    bool GetIsConnected();
    // The open port's index, else the one remembered by Disconnect, else 0
    // after a line to standard error.
    unsigned char GetPortIndex();

    bool IsLearning();
    // Queues a learn request: the next bindable message calls learned with
    // its key, and binds assign to it when assign is not empty.
    void LearnMidiBinding(std::function<void()> assign, LearnedCallback learned);
    void LearnMidiBindingNoAssign(LearnedCallback learned);
    void SetMidiBinding(Key key, std::function<void()> function);
    void RemoveMidiBinding(Key key);

    void SetForwardingFunction(ForwardingFunction function);
    void PacketStart();
    // Forwards the packet and empties it.
    void PacketEnd();

    // On the input thread. Bound functions and learn callbacks run after the
    // dispatcher's lock is released, so they may call back into it.
    void ProcessMessage(const MIDIMessage& message);
    void ProcessMscMessage(const MscMessage& message);
    // The GUI's MIDI activity sign.
    void MidiNotification();

    void DisplayCallbackMap(std::ostream& out);

private:
    // Guards learning_, both queues and the bindings.
    std::mutex mutex_;
    bool learning_ = false;
    std::deque<LearnedCallback> learnedCallbacks_;
    std::deque<std::function<void()>> assignFunctions_;
    std::map<Key, std::function<void()>> bindings_;

    // Guards the port and the remembered index; never held while a port closes.
    std::mutex portMutex_;
    std::unique_ptr<MidiInputInterface> port_;
    unsigned char rememberedIndex_ = 0;
    bool remembered_ = false;

    std::mutex forwardingMutex_;
    ForwardingFunction forwarding_;
    // Touched only by the input thread.
    std::vector<MIDIMessage> packet_;
};
