// The ALSA output port "ZARN Out". Record-to-event conversion needs no
// sequencer and always runs; sending skips where the sequencer cannot be
// opened (no /dev/snd/seq, as in CI).
#include <alsa/asoundlib.h>
#include <gtest/gtest.h>
#include <poll.h>

#include <cerrno>
#include <memory>
#include <vector>

#include "midi/Sources/alsa/alsa_out_sink.h"
#include "midi/Sources/platform/error.h"
#include "tests/support/midi/midi_test_support.h"

namespace {

using midi_platform::RecordToSeqEvent;
using midi_platform::ShortEvent;

// word packs the status in its lowest byte, with the channel in the low four bits, then data byte
// 1 and data byte 2. 0x643C91 gives status 0x91, so channel 1, note 0x3C = 60 and velocity 0x64 =
// 100.
struct EventCase {
    const char* name;
    std::uint32_t word;
    snd_seq_event_type_t type;
    int channel;
    int data1;  // note, controller parameter
    int data2;  // velocity, value
};

TEST(AlsaOutEvents, EachChannelRecordBecomesItsSequencerEvent) {
    // Messages with a single value carry it in data2 and leave the parameter at 0. Pitch bend
    // joins two 7-bit halves, low one first, and subtracts 8192: 0x4000E6 gives 64 * 128 - 8192 =
    // 0, and 0x7F7FE6 gives 16383 - 8192 = 8191. A note-on of velocity 0 stays a note-on.
    const EventCase cases[] = {
        {"note on", 0x643C91, SND_SEQ_EVENT_NOTEON, 1, 60, 100},
        {"note on of velocity 0", 0x003C9F, SND_SEQ_EVENT_NOTEON, 15, 60, 0},
        {"note off", 0x403C80, SND_SEQ_EVENT_NOTEOFF, 0, 60, 64},
        {"key pressure", 0x203CA2, SND_SEQ_EVENT_KEYPRESS, 2, 60, 32},
        {"control change", 0x7F07B3, SND_SEQ_EVENT_CONTROLLER, 3, 7, 127},
        {"program change ignores data2", 0x7F05C4, SND_SEQ_EVENT_PGMCHANGE, 4, 0, 5},
        {"channel pressure", 0x0011D5, SND_SEQ_EVENT_CHANPRESS, 5, 0, 17},
        {"pitch bend centre", 0x4000E6, SND_SEQ_EVENT_PITCHBEND, 6, 0, 0},
        {"pitch bend top", 0x7F7FE6, SND_SEQ_EVENT_PITCHBEND, 6, 0, 8191},
        {"pitch bend bottom", 0x0000E6, SND_SEQ_EVENT_PITCHBEND, 6, 0, -8192},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Left uninitialised, so the conversion itself has to set every field checked below,
        // including a parameter of 0.
        snd_seq_event_t event;
        ASSERT_TRUE(RecordToSeqEvent(ShortEvent{0, 0, c.word}, event));
        EXPECT_EQ(event.type, c.type);
        // The event's data is a union: notes and key pressure use its note member, the other
        // channel messages its control member. Reading the wrong one would compare unrelated
        // bytes.
        if (snd_seq_ev_is_note_type(&event)) {
            EXPECT_EQ(event.data.note.channel, c.channel);
            EXPECT_EQ(event.data.note.note, c.data1);
            EXPECT_EQ(event.data.note.velocity, c.data2);
        } else {
            EXPECT_EQ(event.data.control.channel, c.channel);
            EXPECT_EQ(static_cast<int>(event.data.control.param), c.data1);
            EXPECT_EQ(event.data.control.value, c.data2);
        }
    }
}

TEST(AlsaOutEvents, RecordsThatAreNoChannelMessageAreNotSent) {
    // A record is converted when its top byte is 0, its status is a channel status from 0x80 to
    // 0xEF and its data bytes are below 0x80. Each word here breaks one of these rules;
    // 0x01643C90, for instance, would be a proper note-on without its top byte.
    const std::uint32_t refused[] = {
        0x42000000,  // a position callback
        0x01643C90,  // another record kind
        0x00E43C90,  // a velocity byte of 0x80 or more
        0x00648090,  // a note byte of 0x80 or more
        0x00000080 | 0x9000,  // a note-off whose note byte is 0x90
        0x0000003C,  // no status
        0x000000F8,  // a system message
    };
    for (std::uint32_t word : refused) {
        snd_seq_event_t event;
        EXPECT_FALSE(RecordToSeqEvent(ShortEvent{0, 0, word}, event)) << std::hex << word;
    }
}

TEST(AlsaOutEvents, ThePortNeedsTheSequencerBackend) {
    // With the loopback installed, the current backend is not the sequencer, so the factory has
    // nothing to create a port on.
    midi_test::InstalledLoopback loopback;
    try {
        // The first call returns the factory, the second runs it; the error is expected from this
        // statement as a whole.
        midi_platform::AlsaOutFactory()();
        FAIL() << "no exception";
    } catch (const midi_platform::Error& e) {
        EXPECT_EQ(e.code(), ENODEV);
    }
}

TEST(AlsaOutPort, SubscribersReceiveEachRecordOfABlock) {
    std::shared_ptr<midi_platform::AlsaSeqBackend> backend;
    try {
        backend = midi_platform::AlsaSeqBackend::Open();
    } catch (const midi_platform::Error& e) {
        GTEST_SKIP() << "no ALSA sequencer here (snd_seq_open: " << e.what() << ")";
    }
    midi_platform::AlsaOutSink sink(backend);
    snd_seq_t* reader = nullptr;
    // The reader is a second sequencer client, independent of the backend's, so the events take
    // the same way as to another program.
    ASSERT_GE(snd_seq_open(&reader, "default", SND_SEQ_OPEN_INPUT, 0), 0);
    // Write and subscribe-write capabilities are what allow another client's port to be connected
    // to this one as a source.
    const int port = snd_seq_create_simple_port(reader, "reader", SND_SEQ_PORT_CAP_WRITE | SND_SEQ_PORT_CAP_SUBS_WRITE,
                                                SND_SEQ_PORT_TYPE_MIDI_GENERIC | SND_SEQ_PORT_TYPE_APPLICATION);
    ASSERT_GE(port, 0);
    // The subscription has to exist before the send: the sequencer hands events to the subscribers
    // of that moment and keeps none for later ones.
    ASSERT_GE(snd_seq_connect_from(reader, port, backend->ClientId(), sink.PortId()), 0);

    // The middle record is a callback and becomes no event, so three records give two events.
    std::vector<ShortEvent> records{{0, 0, 0x643C90}, {0, 0, 0x42000000}, {0, 0, 0x003C80}};
    midi_platform::Block block{records.data(), 3, 0, nullptr};
    ASSERT_EQ(sink.Prepare(block), 0);
    int done = 0;
    EXPECT_EQ(sink.Send(block, [&](const midi_platform::Block&) { ++done; }), 0);
    // Completion is reported once per block, not per record, and has happened by the time Send
    // returns.
    EXPECT_EQ(done, 1);

    std::vector<int> types;
    pollfd fd;
    snd_seq_poll_descriptors(reader, &fd, 1, POLLIN);
    // Ends after two events, or when five seconds pass without input, so a lost event fails the
    // comparison below instead of hanging the test.
    while (types.size() < 2 && ::poll(&fd, 1, 5000) > 0) {
        snd_seq_event_t* event = nullptr;
        while (snd_seq_event_input(reader, &event) >= 0 && event != nullptr) {
            types.push_back(event->type);
            // One read can bring several events into the library's buffer, where poll no longer
            // sees them, so the inner loop empties that buffer first. The reader is in blocking
            // mode; without this break the next read would wait for an event that may never come.
            if (snd_seq_event_input_pending(reader, 0) == 0) break;
        }
    }
    EXPECT_EQ(types, (std::vector<int>{SND_SEQ_EVENT_NOTEON, SND_SEQ_EVENT_NOTEOFF}));
    sink.Unprepare(block);
    snd_seq_close(reader);
}

// One sequencer port per output port of the show, named by its number: a
// subscriber of "ZARN Out 2" hears port 2's blocks, with their own channels,
// and nothing of port 1's.
TEST(AlsaOutPort, EachOutputPortIsASequencerPortOfItsOwn) {
    std::shared_ptr<midi_platform::AlsaSeqBackend> backend;
    try {
        backend = midi_platform::AlsaSeqBackend::Open();
    } catch (const midi_platform::Error& e) {
        GTEST_SKIP() << "no ALSA sequencer here (snd_seq_open: " << e.what() << ")";
    }
    midi_platform::AlsaOutSink sink(backend, 2);
    ASSERT_EQ(sink.PortCount(), 2u);
    snd_seq_t* reader = nullptr;
    ASSERT_GE(snd_seq_open(&reader, "default", SND_SEQ_OPEN_INPUT, 0), 0);
    snd_seq_port_info_t* info = nullptr;
    // The macro takes the memory from this function's stack, so it needs no free and must not be
    // used after the return.
    snd_seq_port_info_alloca(&info);
    // PortId counts from 0 and the visible name from 1, so PortId(1) belongs to "ZARN Out 2".
    ASSERT_EQ(snd_seq_get_any_port_info(reader, backend->ClientId(), sink.PortId(1), info), 0);
    EXPECT_STREQ(snd_seq_port_info_get_name(info), "ZARN Out 2");
    const int port = snd_seq_create_simple_port(reader, "reader", SND_SEQ_PORT_CAP_WRITE | SND_SEQ_PORT_CAP_SUBS_WRITE,
                                                SND_SEQ_PORT_TYPE_MIDI_GENERIC | SND_SEQ_PORT_TYPE_APPLICATION);
    ASSERT_GE(port, 0);
    ASSERT_GE(snd_seq_connect_from(reader, port, backend->ClientId(), sink.PortId(1)), 0);

    // The two notes differ in both pitch and channel, so the event received shows which block it
    // came from: 0x643C90 is note 0x3C on channel 0, and 0x643E93 is note 0x3E on channel 3.
    std::vector<ShortEvent> first{{0, 0, 0x643C90}};
    std::vector<ShortEvent> second{{0, 0, 0x643E93}};
    // The third field is the port, counted from 0; onPort1 therefore carries 0 and onPort2 carries
    // 1.
    midi_platform::Block onPort1{first.data(), 1, 0, nullptr};
    midi_platform::Block onPort2{second.data(), 1, 1, nullptr};
    ASSERT_EQ(sink.Prepare(onPort1), 0);
    ASSERT_EQ(sink.Prepare(onPort2), 0);
    // The block for the other port goes first. If it leaked to this subscriber, it would be the
    // first event read and fail the channel and note checks.
    EXPECT_EQ(sink.Send(onPort1, nullptr), 0);
    EXPECT_EQ(sink.Send(onPort2, nullptr), 0);

    pollfd fd;
    snd_seq_poll_descriptors(reader, &fd, 1, POLLIN);
    ASSERT_GT(::poll(&fd, 1, 5000), 0);
    snd_seq_event_t* event = nullptr;
    ASSERT_GE(snd_seq_event_input(reader, &event), 0);
    ASSERT_NE(event, nullptr);
    EXPECT_EQ(event->type, SND_SEQ_EVENT_NOTEON);
    EXPECT_EQ(event->data.note.channel, 3);
    EXPECT_EQ(event->data.note.note, 0x3E);
    // The argument 1 also fetches what is still waiting in the kernel; with 0 just the library's
    // own buffer would be counted, and a stray event could go unnoticed.
    EXPECT_EQ(snd_seq_event_input_pending(reader, 1), 0) << "port 1's note reached port 2's subscriber";
    sink.Unprepare(onPort1);
    sink.Unprepare(onPort2);
    snd_seq_close(reader);
}

}  // namespace
