// Outgoing OSC cues: where they go, when, and the cues kept while halted.
#include <gtest/gtest.h>

#include <QColor>
#include <QQmlContext>
#include <QQmlExpression>
#include <QSignalSpy>
#include <chrono>

#include "core/Sources/changelog/editor.h"
#include "musical_ui/controllers/Sources/responsive_menu_controller.h"
#include "musical_ui/controllers/Sources/zarn_player_osc_callback.h"
#include "musical_ui/tests/osc_program/built_show.h"
#include "musical_ui/tests/osc_program/osc_fixture.h"
#include "musical_ui/tests/main_window/test_engine.h"

namespace zarn::test {
namespace {

using Clock = std::chrono::steady_clock;

CL::Osc Cue(const std::string& networkId, const std::string& message) {
    return CL::Osc(0, "1.osc.1", CL::OscProperties(message, networkId));
}

class OutgoingCues : public ::testing::Test {
protected:
    OutgoingCues() { EnsureGuiApplication(); }

    // A playing player whose change log sends NETWORK2 to the receiver.
    void Start(CL::NetworkMode mode = CL::NetworkMode::udp) {
        EXPECT_TRUE(receiver.bound);
        callback = std::make_shared<ZarnPlayerOscCallback>(defaultReceiver.Port());
        const CL::ChangeLog log =
            BuiltShow::Log({"1"}).Network(CL::NetworkPath("Desk", "NETWORK2", "127.0.0.1", mode, receiver.Port())).Build();
        player = show.Player({"1"}, log, callback);
        callback->SetPlayer(player);
        player->Play();
        ASSERT_TRUE(player->GetIsPlaying());
    }

    ~OutgoingCues() override {
        if (callback) callback->ResetPlayer();
        if (player) player->Shutdown();
    }

    BuiltShow show;
    CueReceiver receiver;
    CueReceiver defaultReceiver;
    std::shared_ptr<ZarnPlayerOscCallback> callback;
    std::shared_ptr<Ke2AudioInterface> player;
};

TEST_F(OutgoingCues, ADelayedCueLeavesOnceAndNotBeforeItsDelay) {
    Start();
    QSignalSpy sent(callback.get(), &ZarnPlayerOscCallback::OutgoingNotification);
    const auto start = Clock::now();
    callback->ExecuteEvent(Cue("NETWORK2", "/light/go 3 \"cue three\""), 250);
    ASSERT_TRUE(WaitUntil([&] { return receiver.socket.hasPendingDatagrams(); }, std::chrono::seconds(5)));
    EXPECT_GE(Clock::now() - start, std::chrono::milliseconds(250));
    const std::vector<QByteArray> got = receiver.Receive(std::chrono::milliseconds(100));
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0], osc::OscUdpClient::TextToPacket("/light/go 3 \"cue three\""));
    EXPECT_TRUE(WaitUntil([&] { return sent.count() == 1; }));
}

TEST_F(OutgoingCues, AnUnknownNetworkGoesToTheLocalHostAtTheDefaultPort) {
    Start();
    testing::internal::CaptureStderr();
    callback->ExecuteEvent(Cue("NETWORK9", "/fallback 1"), 0);
    const std::string errors = testing::internal::GetCapturedStderr();
    EXPECT_NE(errors.find("Unable to fully configure OSC Send command: No such network ID. Using default values of "
                          "localhost:" +
                          std::to_string(defaultReceiver.Port())),
              std::string::npos)
        << errors;
    ASSERT_TRUE(WaitUntil([&] { return defaultReceiver.socket.hasPendingDatagrams(); }, std::chrono::seconds(5)));
    EXPECT_EQ(defaultReceiver.Take().size(), 1u);
    EXPECT_TRUE(receiver.Take().empty());
}

TEST_F(OutgoingCues, ATcpPathStillGoesByUdp) {
    Start(CL::NetworkMode::tcp);
    callback->ExecuteEvent(Cue("NETWORK2", "/tcp/path 1"), 0);
    EXPECT_TRUE(WaitUntil([&] { return receiver.socket.hasPendingDatagrams(); }, std::chrono::seconds(5)));
}

TEST_F(OutgoingCues, BlankTextSendsNothingAndLightsNothing) {
    Start();
    QSignalSpy sent(callback.get(), &ZarnPlayerOscCallback::OutgoingNotification);
    for (const char* text : {"", "   "}) callback->ExecuteEvent(Cue("NETWORK2", text), 0);
    callback->ExecuteEvent(Cue("NETWORK2", "/after 1"), 0);
    // The real cue after the blank ones arrives alone.
    ASSERT_TRUE(WaitUntil([&] { return receiver.socket.hasPendingDatagrams(); }, std::chrono::seconds(5)));
    const std::vector<QByteArray> got = receiver.Receive(std::chrono::milliseconds(100));
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0], osc::OscUdpClient::TextToPacket("/after 1"));
    EXPECT_TRUE(WaitUntil([&] { return sent.count() == 1; }));
}

TEST_F(OutgoingCues, NothingIsSentWhileThePlayerIsHalted) {
    Start();
    player->Stop();
    callback->ExecuteEvent(Cue("NETWORK2", "/halted 1"), 0);
    EXPECT_TRUE(receiver.Receive(std::chrono::milliseconds(300)).empty());
}

// The cues kept by the main window while playback is halted.
class KeptCues : public OscFixture {
protected:
    void SetUp() override {
        OpenListening();
        // NETWORK2 of the demo show now points at the receiver.
        auto networks = Player().GetChangeLogEditor()->GetNetworks();
        for (auto& path : networks) {
            if (path.NetworkId() == "NETWORK2") path.Port(receiver.Port());
        }
        Player().GetChangeLogEditor()->UpdateNetworks(networks);
    }

    void Keep(const std::string& text) { controller->onEnqueueOscCommand(Cue("NETWORK2", text), 2000); }

    CueReceiver receiver;
};

TEST_F(KeptCues, ACueKeptWhilePausedLeavesWithoutDelayOnPlayInTheSameSong) {
    Emit(window, "play");
    Emit(window, "pause");
    Keep("/kept 1");
    ASSERT_EQ(controller->PendingOscCueCount(), 1u);
    const auto start = Clock::now();
    Emit(window, "pause");
    ASSERT_TRUE(WaitUntil([&] { return receiver.socket.hasPendingDatagrams(); }, std::chrono::seconds(5)));
    // Far sooner than its delay of 2 s.
    EXPECT_LT(Clock::now() - start, std::chrono::milliseconds(1500));
    EXPECT_EQ(controller->PendingOscCueCount(), 0u);
}

struct DropCase {
    const char* name;
    void (*move)(qt::MusicalMainController&, QObject* window);
};

class KeptCueDrops : public KeptCues, public ::testing::WithParamInterface<DropCase> {};

TEST_P(KeptCueDrops, AMoveElsewhereDropsTheKeptCue) {
    Keep("/dropped 1");
    GetParam().move(*controller, window);
    Emit(window, "play");
    EXPECT_EQ(controller->PendingOscCueCount(), 0u);
    EXPECT_TRUE(receiver.Receive(std::chrono::milliseconds(300)).empty());
}

INSTANTIATE_TEST_SUITE_P(
    Moves, KeptCueDrops,
    ::testing::Values(DropCase{"NextSong", [](qt::MusicalMainController&, QObject* w) { QMetaObject::invokeMethod(w, "nextSong"); }},
                      DropCase{"MenuNextMarker",
                               [](qt::MusicalMainController& c, QObject*) {
                                   QMetaObject::invokeMethod(c.GetMenuController(), "SeekNextMarkerRequested");
                               }},
                      DropCase{"SongLoadedElsewhere",
                               [](qt::MusicalMainController& c, QObject*) { c.GetPlayer()->LoadSong("2"); }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(KeptCues, AnOscBarCommandDropsTheKeptCue) {
    Keep("/dropped 1");
    Send("/zarn/nextbar");
    EXPECT_EQ(controller->PendingOscCueCount(), 0u);
}

TEST_F(KeptCues, ASentCueLightsTheOutgoingLampGold) {
    auto* banner = qvariant_cast<QObject*>(Property("statusBannerControl"));
    ASSERT_NE(banner, nullptr);
    // The banner's own context, where its ids live.
    QObject* oscNotice = banner->findChild<QObject*>(QStringLiteral("oscNotice"));
    ASSERT_NE(oscNotice, nullptr);
    QQmlExpression lamp(qmlContext(oscNotice), banner, QStringLiteral("oscNotice.color"));
    Emit(window, "play");
    controller->GetPlayerOscCallback()->ExecuteEvent(Cue("NETWORK2", "/gold 1"), 0);
    EXPECT_TRUE(WaitUntil([&] { return lamp.evaluate().value<QColor>() == QColor("#FFD700"); },
                          std::chrono::seconds(5)));
}

// A change log saved before destinations were checked may hold one that no
// cue can reach. The load names it once; its cues go nowhere, least of all
// to this program's own port, where "/zarn/stop" would stop the show.
class StoredUnusableDestination : public OscFixture {
protected:
    void SetUp() override {
        Ke2AudioInterface player(ShowFolder(), dataFolder, nullptr, engine.Environment());
        CL::Editor* editor = player.GetChangeLogEditor();
        ASSERT_NE(editor, nullptr);
        CL::NetworkPathVectorT networks = editor->GetNetworks();
        networks.emplace_back("Old Lights", "NETWORK7", "999.1.1.1", CL::NetworkMode::udp, 70000);
        editor->UpdateNetworks(networks);
        player.SaveChangelog(false);
        player.Shutdown();
    }
};

TEST_F(StoredUnusableDestination, TheLoadNamesItOnceAndItsCuesSendNothing) {
    testing::internal::CaptureStderr();
    OpenListening();
    const std::string errors = testing::internal::GetCapturedStderr();
    EXPECT_EQ(MessageTitle(), "OSC Destination Unusable");
    EXPECT_TRUE(MessageText().contains("\"Old Lights\" (address \"999.1.1.1\", port 70000) cannot be used"))
        << MessageText().toStdString();
    std::size_t said = 0;
    for (std::size_t at = errors.find("OSC Destination Unusable:"); at != std::string::npos;
         at = errors.find("OSC Destination Unusable:", at + 1)) {
        ++said;
    }
    EXPECT_EQ(said, 1u) << errors;

    Emit(window, "play");
    ASSERT_TRUE(Player().GetIsPlaying());
    QSignalSpy sent(controller->GetPlayerOscCallback(), &ZarnPlayerOscCallback::OutgoingNotification);
    controller->GetPlayerOscCallback()->ExecuteEvent(Cue("NETWORK7", "/zarn/stop"), 0);
    Process(std::chrono::milliseconds(500));
    EXPECT_TRUE(Player().GetIsPlaying());
    EXPECT_EQ(sent.count(), 0);
}

}  // namespace
}  // namespace zarn::test
