// The message dispatcher: which messages trigger bindings, complete learns or
// go to the packet, and how it behaves behind a real input port.
#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "kit/log_exception.h"
#include "midi/Sources/input/midi_message_dispatcher.h"
#include "midi/Sources/input/msc_message.h"
#include "midi/Sources/midi_errors.h"
#include "tests/support/midi/midi_test_support.h"
#include "tests/support/temp_dir.h"

namespace {

using Key = MidiMessageDispatcher::Key;
using midi_test::InstalledLoopback;

// A dispatcher fed by hand, one message per packet as the input port does.
class Fed {
public:
    // Collects the messages of all packets in one list. The function holds a pointer to this
    // object, so a Fed must stay where it was created and not be copied or moved.
    Fed() {
        dispatcher.SetForwardingFunction([this](const std::vector<MIDIMessage>& packet) {
            forwarded.insert(forwarded.end(), packet.begin(), packet.end());
        });
    }
    // The start and end calls must enclose the message: what no binding or learn takes is handed
    // on as part of the packet.
    void Feed(MIDIMessage m) {
        dispatcher.PacketStart();
        dispatcher.ProcessMessage(m);
        dispatcher.PacketEnd();
    }
    // Makes a binding that records its name when called. The name is copied into it, but the list
    // belongs to this object, which must outlive the binding.
    std::function<void()> Count(const std::string& name) {
        return [this, name] { calls.push_back(name); };
    }

    MidiMessageDispatcher dispatcher;
    std::vector<MIDIMessage> forwarded;
    std::vector<std::string> calls;
};

// A message goes one of two ways: it calls a binding and is kept out of the packet, or it is
// forwarded unchanged and calls nothing.
struct RouteCase {
    const char* label;
    MIDIMessage message;
    const char* call;  // nullptr: forwarded in the packet
};

TEST(MidiMessageDispatcher, RoutesMessagesByStatusChannelAndData1) {
    // The status byte counts with its channel, so BF 14 and B0 14 are different keys, and BF 14
    // and 9F 14 are too. The second data byte plays no part, except that a note-on with velocity 0
    // matches no binding.
    const RouteCase cases[] = {
        {"bound control change on channel 16", {0xBF, 0x14, 0x7F}, "Play"},
        {"any value of the bound controller", {0xBF, 0x14, 0x00}, "Play"},
        {"same controller on channel 1", {0xB0, 0x14, 0x7F}, nullptr},
        {"note-on of velocity 0 is a note-off", {0x9F, 0x14, 0x00}, nullptr},
        {"bound note-on", {0x9F, 0x14, 0x01}, "Stop"},
        {"program change keys on data1 only", {0xC3, 0x05, 0x66}, "Next"},
        {"other program", {0xC3, 0x06, 0x00}, nullptr},
        {"note-off", {0x8F, 0x14, 0x40}, nullptr},
        {"pitch bend", {0xE0, 0x14, 0x40}, nullptr},
        {"aftertouch", {0xAF, 0x14, 0x40}, nullptr},
        {"clock", {0xF8, 0x00, 0x00}, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        Fed fed;
        fed.dispatcher.SetMidiBinding({0xBF, 0x14}, fed.Count("Play"));
        fed.dispatcher.SetMidiBinding({0x9F, 0x14}, fed.Count("Stop"));
        fed.dispatcher.SetMidiBinding({0xC3, 0x05}, fed.Count("Next"));
        fed.Feed(c.message);
        if (c.call) {
            EXPECT_EQ(fed.calls, std::vector<std::string>{c.call});
            EXPECT_TRUE(fed.forwarded.empty());
        } else {
            EXPECT_TRUE(fed.calls.empty());
            // Forwarded as it came in: 9F 14 00 is treated as a note-off but not rewritten to 8F.
            EXPECT_EQ(fed.forwarded, std::vector<MIDIMessage>{c.message});
        }
    }
}

TEST(MidiMessageDispatcher, RemovedAndReplacedBindings) {
    Fed fed;
    fed.dispatcher.SetMidiBinding({0x90, 0x3C}, fed.Count("first"));
    // The same key again replaces the function; a key never calls two.
    fed.dispatcher.SetMidiBinding({0x90, 0x3C}, fed.Count("second"));
    fed.Feed({0x90, 0x3C, 0x64});
    fed.dispatcher.RemoveMidiBinding({0x90, 0x3C});
    // Removing a key that is no longer there does nothing. The note fed next finds no binding and
    // is the one forwarded message.
    fed.dispatcher.RemoveMidiBinding({0x90, 0x3C});
    fed.Feed({0x90, 0x3C, 0x64});
    EXPECT_EQ(fed.calls, std::vector<std::string>{"second"});
    EXPECT_EQ(fed.forwarded.size(), 1u);
}

TEST(MidiMessageDispatcher, LearnsInOrderAndTakesBoundMessages) {
    Fed fed;
    fed.dispatcher.SetMidiBinding({0xBF, 0x14}, fed.Count("Play"));
    std::vector<std::pair<int, Key>> learned;
    // Reports the key but binds nothing to it. The request on the next line also binds its first
    // function to the key it learns.
    fed.dispatcher.LearnMidiBindingNoAssign([&](Key k) { learned.push_back({1, k}); });
    fed.dispatcher.LearnMidiBinding(fed.Count("assigned"), [&](Key k) { learned.push_back({2, k}); });
    EXPECT_TRUE(fed.dispatcher.IsLearning());

    fed.Feed({0x9F, 0x14, 0x00});  // velocity 0: no learn
    fed.Feed({0xF8, 0, 0});
    EXPECT_TRUE(learned.empty());
    // Learning comes before dispatch, so Play is not called here. Its binding stays in place and
    // answers the same controller again at the end of the test.
    fed.Feed({0xBF, 0x14, 0x7F});  // already bound, taken by the first learn
    EXPECT_TRUE(fed.dispatcher.IsLearning()) << "one request still waits";
    fed.Feed({0xC2, 0x09, 0x00});
    EXPECT_FALSE(fed.dispatcher.IsLearning());

    EXPECT_EQ(learned, (std::vector<std::pair<int, Key>>{{1, {0xBF, 0x14}}, {2, {0xC2, 0x09}}}));
    EXPECT_TRUE(fed.calls.empty()) << "a learning message is not dispatched";
    // Messages that cannot complete a learn pass on to the packet as usual, while the two that did
    // are kept out of it.
    EXPECT_EQ(fed.forwarded, (std::vector<MIDIMessage>{{0x9F, 0x14, 0x00}, {0xF8, 0, 0}}));
    fed.Feed({0xC2, 0x09, 0x10});
    fed.Feed({0xBF, 0x14, 0x01});
    EXPECT_EQ(fed.calls, (std::vector<std::string>{"assigned", "Play"}));
}

TEST(MidiMessageDispatcher, BoundFunctionsMayChangeBindingsWithoutDeadlock) {
    Fed fed;
    midi_test::Watchdog watchdog(std::chrono::seconds(20), "a binding that rebinds");
    // This function adds a key, removes its own and starts a learn while it is being called. That
    // works only if the dispatcher holds no lock during the call and the running function survives
    // the removal of its entry.
    fed.dispatcher.SetMidiBinding({0x90, 0x3C}, [&] {
        fed.dispatcher.SetMidiBinding({0x90, 0x3E}, fed.Count("added"));
        fed.dispatcher.RemoveMidiBinding({0x90, 0x3C});
        fed.dispatcher.LearnMidiBindingNoAssign([&](Key) { fed.calls.push_back("learned"); });
    });
    fed.Feed({0x90, 0x3C, 0x64});
    fed.Feed({0x90, 0x3E, 0x64});  // completes the learn
    fed.Feed({0x90, 0x3E, 0x64});
    fed.Feed({0x90, 0x3C, 0x64});
    // The first 90 3E goes to the waiting learn although it is already bound; the second reaches
    // the new binding. The last 90 3C finds its key removed and is forwarded.
    EXPECT_EQ(fed.calls, (std::vector<std::string>{"learned", "added"}));
    EXPECT_EQ(fed.forwarded, (std::vector<MIDIMessage>{{0x90, 0x3C, 0x64}}));
}

TEST(MidiMessageDispatcher, EachInputCallbackIsOnePacket) {
    InstalledLoopback loop({"Clock source"});
    MidiMessageDispatcher dispatcher;
    std::vector<std::size_t> packetSizes;
    dispatcher.SetForwardingFunction([&](const std::vector<MIDIMessage>& p) { packetSizes.push_back(p.size()); });
    dispatcher.ConnectWithSourceIndex(0);
    dispatcher.Start();
    // One injection of 1000 clock bytes. Each is a message of its own and gets its own callback,
    // so 1000 packets of one message are expected, not one packet of 1000.
    loop->Inject(0, std::vector<std::uint8_t>(1000, 0xF8));
    loop->WaitUntilDelivered();
    ASSERT_EQ(packetSizes.size(), 1000u);
    EXPECT_EQ(std::count(packetSizes.begin(), packetSizes.end(), 1u), 1000);
}

TEST(MidiMessageDispatcher, AFailingBindingIsLoggedAndInputGoesOn) {
    zarn::test::TempDir dir;
    const auto log = dir.file("zarn.threaderr");
    // The bindings fail on the input thread, where the test cannot catch the exceptions. The log
    // file is where they become visible.
    kit::SetThreadExceptionLogPath(log);
    InstalledLoopback loop({"Keyboard"});
    MidiMessageDispatcher dispatcher;
    // Counted on the input thread and read on this one.
    std::atomic<int> after = 0;
    dispatcher.SetMidiBinding({0x90, 0x3C}, [] { throw std::runtime_error("binding failed on purpose"); });
    dispatcher.SetMidiBinding({0x90, 0x3E}, [&] { ++after; });
    // Calling an empty std::function throws std::bad_function_call, which must be logged like any
    // other failure.
    dispatcher.SetMidiBinding({0x90, 0x40}, nullptr);  // an empty function
    dispatcher.ConnectWithSourceIndex(0);
    dispatcher.Start();
    // Four notes under one status byte: 3C throws, 3E counts, 40 throws, 3E counts. A count of 2
    // shows that input went on after both failures.
    loop->Inject(0, {0x90, 0x3C, 0x64, 0x3E, 0x64, 0x40, 0x64, 0x3E, 0x64});
    loop->WaitUntilDelivered();
    kit::SetThreadExceptionLogPath("");
    EXPECT_EQ(after, 2);
    std::ifstream in(log);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("binding failed on purpose"), std::string::npos) << text;
    EXPECT_NE(text.find("bad_function_call"), std::string::npos) << text;
}

TEST(MidiMessageDispatcher, PortLifecycleAndRememberedIndex) {
    InstalledLoopback loop({"A", "B", "C"});
    MidiMessageDispatcher dispatcher;
    midi_test::ConsoleCapture console;
    EXPECT_FALSE(dispatcher.GetIsConnected());
    // Without a port the index is 0 and a line goes to the error output. Start also only
    // complains; neither throws.
    EXPECT_EQ(dispatcher.GetPortIndex(), 0);
    dispatcher.Start();
    EXPECT_EQ(console.Err(),
              "MidiMessageDispatcher::GetPortIndex requested  without connection\n"
              "MidiMessageDispatcher::Start called before ConnectWithSourceIndex\n");

    EXPECT_EQ(dispatcher.ConnectWithSourceIndex(1), nullptr);
    // The new port takes over and the old one is returned to the caller, who decides when it
    // closes. The first connect had nothing to replace and returned null.
    auto replaced = dispatcher.ConnectWithSourceIndex(2);
    ASSERT_NE(replaced, nullptr);
    EXPECT_EQ(replaced->GetPortIndex(), 1);
    EXPECT_EQ(loop->OpenInputCount(), 2u) << "the replaced port closes when its owner drops it";
    replaced.reset();
    EXPECT_EQ(loop->OpenInputCount(), 1u);

    loop->FailOpenInput(EBUSY);
    // The new port has to open before the old one is given up, otherwise this failure would leave
    // the dispatcher without any.
    EXPECT_THROW(dispatcher.ConnectWithSourceIndex(0), MidiPortError);
    EXPECT_EQ(dispatcher.GetPortIndex(), 2) << "a failed open keeps the old port";

    dispatcher.Disconnect();
    // Disconnecting closes the port but keeps its index, which is what lets the settings be saved
    // after a shutdown.
    EXPECT_FALSE(dispatcher.GetIsConnected());
    EXPECT_EQ(loop->OpenInputCount(), 0u);
    dispatcher.Disconnect();  // a second shutdown must not forget the source
    EXPECT_EQ(dispatcher.GetPortIndex(), 2);
}

TEST(MidiMessageDispatcher, DisplayCallbackMap) {
    MidiMessageDispatcher dispatcher;
    dispatcher.SetMidiBinding({0x90, 0x3C}, [] {});
    dispatcher.SetMidiBinding({0xB0, 0x07}, [] {});
    std::ostringstream out;
    dispatcher.DisplayCallbackMap(out);
    const auto text = out.str();
    // Status and data are printed in decimal: 0x90 is 144 and 0x3C is 60. Each binding takes one
    // line, and the lower status comes first.
    EXPECT_EQ(text.find("\tStatus: 144 Data: 60 Callback: 0x"), 0u) << text;
    EXPECT_NE(text.find("\n\tStatus: 176 Data: 7 Callback: 0x"), std::string::npos) << text;
    EXPECT_EQ(midi_test::CountOf(text, "\n"), 2u);
}

TEST(MscMessage, ParsesGoWithCueListAndPath) {
    // Device id, the code 02, format and command take one byte each. Then come the cue fields as
    // ASCII text, parted by 00 and ended by F7: 31 32 is "12", 33 is "3", and the path that does
    // not follow stays empty.
    const unsigned char bytes[] = {0x7F, 0x02, 0x11, 0x01, 0x31, 0x32, 0x00, 0x33, 0xF7};
    const MscMessage m(bytes, sizeof bytes);
    EXPECT_EQ(m.DeviceId(), 0x7F);
    EXPECT_EQ(m.Format(), MscCommandFormat::Music);
    EXPECT_EQ(m.Command(), MscCommand::Go);
    EXPECT_EQ(m.EventId().number, "12");
    EXPECT_EQ(m.EventId().list, "3");
    EXPECT_EQ(m.EventId().path, "");

    // All three fields are present. The point, 2E, is part of the text and does not part fields,
    // so the path is "7.8".
    const unsigned char full[] = {0x01, 0x02, 0x17, 0x01, 0x35, 0x00, 0x36, 0x00, 0x37, 0x2E, 0x38, 0xF7};
    const MscMessage all(full, sizeof full);
    EXPECT_EQ(all.Format(), MscCommandFormat::AudioEffects);
    EXPECT_EQ(all.EventId().number, "5");
    EXPECT_EQ(all.EventId().list, "6");
    EXPECT_EQ(all.EventId().path, "7.8");
}

TEST(MscMessage, RefusesMalformedMessages) {
    struct Case {
        std::vector<unsigned char> bytes;
        const char* error;
    };
    // The length is tested before any byte is read, which the empty message depends on. The other
    // checks go on to code, format and command, and the last two cases overflow because the bytes
    // run out before an F7 ends the cue, once in the number and once in the list.
    const Case cases[] = {
        {{0x7F, 0x02, 0x11}, "Insufficient bytes to be a valid MSC message"},
        {{}, "Insufficient bytes to be a valid MSC message"},
        {{0x7F, 0x03, 0x11, 0x01}, "The SysEx code is not for MSC"},
        {{0x01, 0x02, 0x10, 0x01}, "Invalid MSC command format type"},
        {{0x01, 0x02, 0x11, 0x02, 0x31, 0xF7}, "Invalid Msc command"},
        {{0x01, 0x02, 0x11, 0x01, 0x31, 0x32}, "MSC Message Cue Overflow"},
        {{0x01, 0x02, 0x11, 0x01, 0x31, 0x00, 0x32}, "MSC Message Cue Overflow"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.error);
        try {
            // Parsing happens in the constructor, so a refused message never leaves an object
            // behind.
            MscMessage(c.bytes.data(), c.bytes.size());
            ADD_FAILURE() << "no error";
        } catch (const std::runtime_error& e) {
            EXPECT_STREQ(e.what(), c.error);
        }
    }
}

}  // namespace
