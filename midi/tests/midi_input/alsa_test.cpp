// The ALSA sequencer backend. Byte and event conversion needs no sequencer
// and always runs; the rest skips where the sequencer cannot be opened
// (no /dev/snd/seq, as in CI).
#include <alsa/asoundlib.h>
#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "midi/Sources/alsa/alsa_event_codec.h"
#include "midi/Sources/alsa/alsa_seq_backend.h"
#include "midi/Sources/midi_message.h"
#include "tests/support/midi/midi_test_support.h"
#include "tests/support/hex_bytes.h"

namespace {

using midi_platform::AlsaEventCodec;
using midi_platform::AlsaSeqBackend;

std::vector<MIDIMessage> DecodeAll(AlsaEventCodec& codec, const std::vector<snd_seq_event_t>& events) {
    std::vector<MIDIMessage> out;
    for (const auto& e : events) {
        codec.Decode(e, [&](std::uint8_t s, std::uint8_t d1, std::uint8_t d2) { out.push_back({s, d1, d2}); });
    }
    return out;
}

struct ConversionCase {
    const char* label;
    const char* bytes;
    std::vector<snd_seq_event_type_t> types;
    std::vector<MIDIMessage> decoded;
};

const ConversionCase kConversions[] = {
    {"note on", "99 14 7F", {SND_SEQ_EVENT_NOTEON}, {{0x99, 0x14, 0x7F}}},
    {"note on of velocity 0 stays a note on", "9F 14 00", {SND_SEQ_EVENT_NOTEON}, {{0x9F, 0x14, 0x00}}},
    {"note off", "80 3C 40", {SND_SEQ_EVENT_NOTEOFF}, {{0x80, 0x3C, 0x40}}},
    {"control change", "BF 14 7F", {SND_SEQ_EVENT_CONTROLLER}, {{0xBF, 0x14, 0x7F}}},
    {"program change", "C3 05", {SND_SEQ_EVENT_PGMCHANGE}, {{0xC3, 0x05, 0x00}}},
    {"pitch bend centre", "E0 00 40", {SND_SEQ_EVENT_PITCHBEND}, {{0xE0, 0x00, 0x40}}},
    {"clock", "F8", {SND_SEQ_EVENT_CLOCK}, {{0xF8, 0, 0}}},
    {"running status gives every message its status",
     "90 3C 64 3E 64",
     {SND_SEQ_EVENT_NOTEON, SND_SEQ_EVENT_NOTEON},
     {{0x90, 0x3C, 0x64}, {0x90, 0x3E, 0x64}}},
    {"system exclusive is dropped", "F0 7F 7F 02 11 01 31 F7", {SND_SEQ_EVENT_SYSEX}, {}},
};

TEST(AlsaEventCodec, BytesBecomeEventsAndEventsBecomeShortMessages) {
    AlsaEventCodec codec;
    for (const auto& c : kConversions) {
        SCOPED_TRACE(c.label);
        const auto events = codec.Encode(zarn::test::HexToBytes(c.bytes));
        std::vector<snd_seq_event_type_t> types;
        for (const auto& e : events) types.push_back(e.type);
        EXPECT_EQ(types, c.types);
        EXPECT_EQ(DecodeAll(codec, events), c.decoded);
    }
}

TEST(AlsaEventCodec, DecodesEventsAsTheSequencerDeliversThem) {
    AlsaEventCodec codec;
    snd_seq_event_t control;
    snd_seq_ev_clear(&control);
    snd_seq_ev_set_controller(&control, 15, 0x14, 0x7F);
    snd_seq_event_t noteOn;
    snd_seq_ev_clear(&noteOn);
    snd_seq_ev_set_noteon(&noteOn, 9, 0x14, 0);
    snd_seq_event_t announce;  // not a MIDI message
    snd_seq_ev_clear(&announce);
    announce.type = SND_SEQ_EVENT_PORT_SUBSCRIBED;
    EXPECT_EQ(DecodeAll(codec, {control, noteOn, announce}),
              (std::vector<MIDIMessage>{{0xBF, 0x14, 0x7F}, {0x99, 0x14, 0x00}}));
}

// A second client of the sequencer, standing in for a keyboard or for a
// program that tries to reach our port.
class OtherClient {
public:
    explicit OtherClient(const char* name) {
        if (snd_seq_open(&seq_, "default", SND_SEQ_OPEN_DUPLEX, 0) < 0) {
            seq_ = nullptr;
            return;
        }
        snd_seq_set_client_name(seq_, name);
        port_ = snd_seq_create_simple_port(seq_, name, SND_SEQ_PORT_CAP_READ | SND_SEQ_PORT_CAP_SUBS_READ,
                                           SND_SEQ_PORT_TYPE_MIDI_GENERIC | SND_SEQ_PORT_TYPE_APPLICATION);
    }
    ~OtherClient() {
        if (seq_) snd_seq_close(seq_);
    }
    bool ok() const { return seq_ && port_ >= 0; }
    int client() const { return snd_seq_client_id(seq_); }
    snd_seq_t* seq() const { return seq_; }

    // To the subscribers, or straight to one address.
    void Send(const std::vector<std::uint8_t>& bytes, int destClient = -1, int destPort = -1) {
        AlsaEventCodec codec;
        for (auto e : codec.Encode(bytes)) {
            snd_seq_ev_set_source(&e, port_);
            if (destClient < 0) {
                snd_seq_ev_set_subs(&e);
            } else {
                snd_seq_ev_set_dest(&e, destClient, destPort);
            }
            snd_seq_ev_set_direct(&e);
            snd_seq_event_output_direct(seq_, &e);
        }
    }

private:
    snd_seq_t* seq_ = nullptr;
    int port_ = -1;
};

class AlsaSequencer : public ::testing::Test {
protected:
    void SetUp() override {
        try {
            backend_ = AlsaSeqBackend::Open();
        } catch (const midi_platform::Error& e) {
            GTEST_SKIP() << "no ALSA sequencer here (snd_seq_open: " << e.what() << ")";
        }
    }

    // The device number of the other client's port in our input list.
    int DeviceOf(const std::string& name) {
        for (unsigned i = 0; i < backend_->InputCount(); ++i) {
            if (backend_->InputName(i)->starts_with(name + ":")) return static_cast<int>(i);
        }
        return -1;
    }

    std::shared_ptr<AlsaSeqBackend> backend_;
};

struct Received {
    std::mutex mutex;
    std::vector<MIDIMessage> messages;
    std::vector<std::thread::id> threads;
    void Add(std::uint8_t s, std::uint8_t d1, std::uint8_t d2) {
        std::lock_guard lock(mutex);
        messages.push_back({s, d1, d2});
        threads.push_back(std::this_thread::get_id());
    }
    std::vector<MIDIMessage> Messages() {
        std::lock_guard lock(mutex);
        return messages;
    }
};

// Up to thirty seconds: only a failing test waits that long, and a busy
// machine may run the sequencer's reader thread late.
bool WaitUntil(const std::function<bool()>& done) {
    for (int i = 0; i < 3000; ++i) {
        if (done()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return done();
}

TEST_F(AlsaSequencer, NamesItsClientAndPortSoTheSourceListHidesThem) {
    snd_seq_client_info_t* info = nullptr;
    ASSERT_GE(snd_seq_client_info_malloc(&info), 0);
    OtherClient probe("ZarnProbe");
    ASSERT_TRUE(probe.ok());
    ASSERT_GE(snd_seq_get_any_client_info(probe.seq(), backend_->ClientId(), info), 0);
    EXPECT_STREQ(snd_seq_client_info_get_name(info), "ZARN Kestrun");
    snd_seq_client_info_free(info);
    snd_seq_port_info_t* port = nullptr;
    ASSERT_GE(snd_seq_port_info_malloc(&port), 0);
    ASSERT_GE(snd_seq_get_any_port_info(probe.seq(), backend_->ClientId(), backend_->PortId(), port), 0);
    EXPECT_STREQ(snd_seq_port_info_get_name(port), "ZARN In");
    snd_seq_port_info_free(port);
}

TEST_F(AlsaSequencer, DeliversTheChosenSourceOnlyOnItsReaderThread) {
    OtherClient keyboard("ZarnTestKeyboard");
    OtherClient intruder("ZarnTestIntruder");
    ASSERT_TRUE(keyboard.ok() && intruder.ok());
    const int device = DeviceOf("ZarnTestKeyboard");
    ASSERT_GE(device, 0);
    Received received;
    auto input = backend_->OpenInput(static_cast<unsigned>(device),
                                     [&](std::uint8_t s, std::uint8_t d1, std::uint8_t d2) { received.Add(s, d1, d2); });
    input->Start();
    // Another client writes straight to our port: dropped.
    intruder.Send(zarn::test::HexToBytes("90 01 01"), backend_->ClientId(), backend_->PortId());
    keyboard.Send(zarn::test::HexToBytes("F0 7E 7F 09 01 F7 90 3C 64"));
    ASSERT_TRUE(WaitUntil([&] { return !received.Messages().empty(); }));
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(received.Messages(), (std::vector<MIDIMessage>{{0x90, 0x3C, 0x64}}));
    EXPECT_EQ(received.threads.front(), backend_->ReaderThreadId());

    input->Close();
    keyboard.Send(zarn::test::HexToBytes("B0 07 64"));
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(received.Messages().size(), 1u);
}

TEST_F(AlsaSequencer, NoOtherClientCanSubscribeOurPort) {
    OtherClient sender("ZarnTestSender");
    ASSERT_TRUE(sender.ok());
    // The sender connects its own port to ours, and a third party tries to.
    EXPECT_LT(snd_seq_connect_to(sender.seq(), 0, backend_->ClientId(), backend_->PortId()), 0);
    OtherClient third("ZarnTestThird");
    ASSERT_TRUE(third.ok());
    snd_seq_port_subscribe_t* subs = nullptr;
    ASSERT_GE(snd_seq_port_subscribe_malloc(&subs), 0);
    snd_seq_addr_t from{static_cast<unsigned char>(sender.client()), 0};
    snd_seq_addr_t to{static_cast<unsigned char>(backend_->ClientId()), static_cast<unsigned char>(backend_->PortId())};
    snd_seq_port_subscribe_set_sender(subs, &from);
    snd_seq_port_subscribe_set_dest(subs, &to);
    EXPECT_LT(snd_seq_subscribe_port(third.seq(), subs), 0);
    snd_seq_port_subscribe_free(subs);
}

TEST_F(AlsaSequencer, OpeningAMissingDeviceFailsWithTheSequencerText) {
    try {
        backend_->OpenInput(backend_->InputCount() + 5, [](std::uint8_t, std::uint8_t, std::uint8_t) {});
        FAIL() << "no error";
    } catch (const midi_platform::Error& e) {
        EXPECT_EQ(e.code(), ENODEV);
        EXPECT_EQ(e.text(), snd_strerror(-ENODEV));
    }
}

}  // namespace
