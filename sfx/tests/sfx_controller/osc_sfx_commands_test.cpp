// Sound-effect commands from a show controller, decoded and dispatched as the
// OSC server does, then handed to the player controller by a stand-in for the
// audio engine that carries them out (the program's own command handler
// leaves them to the interface's empty defaults). One test per process (the
// controller is a singleton).
#include <gtest/gtest.h>

#include <QString>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "sfx/Sources/cross_platform/sfx_player_controller.h"
#include "sfx/tests/sfx_controller/controller_test_kit.h"
#include "zarn_osc/Sources/codec/osc_dispatch.h"
#include "zarn_osc/Sources/codec/osc_proc_interface.h"
#include "zarn_osc/Sources/osc_udp_client.h"

namespace {

using zarn::audio::SfxPlayerControllerInterface;
using zarn::audio::test::ControllerTest;
using zarn::audio::test::FakeOutput;
using zarn::audio::test::Output;
using zarn::audio::test::WaitFor;

class SfxCommands : public zarn::osc::OscProcInterface {
public:
    explicit SfxCommands(SfxPlayerControllerInterface& controller) : controller_(controller) {}
    void SfxPlay(const std::string&, const std::string& sfxId) override { controller_.play(sfxId); }
    void SfxStop(const std::string&, const std::string& sfxId) override { controller_.stop(sfxId); }
    void SfxFadeTo(const std::string&, const std::string& sfxId, double volume, float durationMs) override {
        controller_.FadeTo(sfxId, static_cast<float>(volume), durationMs);
    }

private:
    SfxPlayerControllerInterface& controller_;
};

// A group cue fires the effect and its fade at the same moment: the fade
// reaches the playback even though the playback has not started yet.
TEST_F(ControllerTest, AFadeSentWithItsPlayIsCarriedOut) {
    ASSERT_NO_FATAL_FAILURE(LoadAndWait());
    SfxCommands commands(*controller_);
    std::ostringstream errors;
    const auto send = [&](const char* text) {
        const QByteArray datagram = zarn::osc::OscUdpClient::TextToPacket(QString::fromLatin1(text));
        zarn::osc::HandleOscDatagram(datagram.constData(), static_cast<std::size_t>(datagram.size()), &commands,
                                     errors);
    };
    const size_t sinksBefore = Output().VolumesBySink().size();
    Output().HoldAtEnd(true);  // the tone is short: keep its sink open until the fade is seen
    Output().Hold(FakeOutput::Stage::MakingSink);
    send("/zarn/sfx/sfx.002/play");
    send("/zarn/sfx/sfx.002/fadeto -6 2");
    const bool held = WaitFor([] { return Output().HeldAt(FakeOutput::Stage::MakingSink) == 1; });
    Output().Release(FakeOutput::Stage::MakingSink);
    ASSERT_TRUE(held);
    EXPECT_EQ(errors.str(), "");

    // -6 dB over 2 s: from the full level down to 10^(-6/20), never up again.
    const float target = 0.501187f;
    const auto sink = [&] {
        const auto sinks = Output().VolumesBySink();
        return sinks.size() > sinksBefore ? sinks[sinksBefore] : std::vector<float>{};
    };
    EXPECT_TRUE(WaitFor([&] {
        const auto volumes = sink();
        return !volumes.empty() && std::abs(volumes.back() - target) < 1e-5f;
    })) << ::testing::PrintToString(sink());
    const auto volumes = sink();
    ASSERT_GT(volumes.size(), 2u);
    EXPECT_EQ(volumes.front(), 1.0f);
    for (size_t i = 1; i < volumes.size(); ++i) EXPECT_LE(volumes[i], volumes[i - 1]) << "write " << i;
}

}  // namespace
