// Outgoing OSC cues: where they go, when, and the cues kept while halted.
#include <gtest/gtest.h>

#include <QColor>
#include <QQmlContext>
#include <QQmlExpression>
#include <QSignalSpy>
#include <algorithm>
#include <chrono>
#include <numeric>
#include <thread>

#include "core/Sources/changelog/editor.h"
#include "musical_ui/controllers/Sources/dual_roled_list_model.h"
#include "musical_ui/controllers/Sources/osc_manager_controller.h"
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

    // A playing player whose change log sends NETWORK2 to the receiver, and
    // any further destinations given.
    void Start(CL::NetworkMode mode = CL::NetworkMode::udp, const std::vector<CL::NetworkPath>& more = {}) {
        EXPECT_TRUE(receiver.bound);
        callback = std::make_shared<ZarnPlayerOscCallback>(defaultReceiver.Port());
        auto builder =
            BuiltShow::Log({"1"}).Network(CL::NetworkPath("Desk", "NETWORK2", "127.0.0.1", mode, receiver.Port()));
        for (const CL::NetworkPath& path : more) builder.Network(path);
        const CL::ChangeLog log = builder.Build();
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

// A burst with one delay, with cues among them to a destination that cannot
// be reached and to an IPv6 one: none waits for another, and they leave
// together and in the order given once the delay has passed.
TEST_F(OutgoingCues, DelayedCuesLeaveTogetherInOrderAfterTheirDelay) {
    constexpr int kCues = 12;
    CueReceiver receiver6{QHostAddress(QHostAddress::LocalHostIPv6)};
    std::vector<CL::NetworkPath> more{CL::NetworkPath("Gone", "GONE", "2001:db8::1", CL::NetworkMode::udp, 9)};
    // Where the machine has IPv6: the same sender reaches both kinds.
    if (receiver6.bound) {
        more.push_back(CL::NetworkPath("Desk6", "DESK6", "::1", CL::NetworkMode::udp, receiver6.Port()));
    }
    Start(CL::NetworkMode::udp, more);
    const auto start = Clock::now();
    for (int i = 0; i < kCues; ++i) {
        if (i == 3) callback->ExecuteEvent(Cue("GONE", "/lost"), 200);
        if (i == 6 && receiver6.bound) callback->ExecuteEvent(Cue("DESK6", "/six"), 200);
        callback->ExecuteEvent(Cue("NETWORK2", "/burst " + std::to_string(i)), 200);
    }
    std::vector<int> order;  // the burst's cues by number, as they arrived
    std::vector<Clock::time_point> arrivals;
    while (arrivals.size() < kCues && Clock::now() - start < std::chrono::seconds(30)) {
        if (!receiver.socket.waitForReadyRead(5)) continue;
        for (const QByteArray& datagram : receiver.Take()) {
            int number = -1;
            for (int i = 0; i < kCues; ++i) {
                if (datagram == osc::OscUdpClient::TextToPacket("/burst " + QString::number(i))) number = i;
            }
            order.push_back(number);
            arrivals.push_back(Clock::now());
        }
    }
    ASSERT_EQ(arrivals.size(), static_cast<std::size_t>(kCues));
    EXPECT_GE(arrivals.front() - start, std::chrono::milliseconds(200));
    // Within one delay of each other: a cue that waited for another would
    // come a whole delay later. Closer than that is the benchmark's to
    // measure; a busy machine may hold this thread between two reads.
    EXPECT_LT(arrivals.back() - arrivals.front(), std::chrono::milliseconds(200));
    std::vector<int> given(kCues);
    std::iota(given.begin(), given.end(), 0);
    EXPECT_EQ(order, given);
    if (receiver6.bound) {
        ASSERT_TRUE(WaitUntil([&] { return receiver6.socket.hasPendingDatagrams(); }));
        EXPECT_EQ(receiver6.Take(), std::vector<QByteArray>{osc::OscUdpClient::TextToPacket("/six")});
    }
}

// Where a cue goes that is no plain cue to a destination: this program's
// own port (a cue without destination is a command to it), or nowhere, with
// a line on standard error naming the cue.
enum class Goes { ToOwnPort, Nowhere };

struct RouteCase {
    const char* name;
    const char* networkId;
    const char* text;
    bool ownServerListening;
    Goes goes;
    const char* logged;  // a part of the standard-error line; empty: none
};

class CueRoutes : public OutgoingCues, public ::testing::WithParamInterface<RouteCase> {};

TEST_P(CueRoutes, TheCueGoesWhereItShouldAndNowhereElse) {
    const RouteCase& c = GetParam();
    Start();
    callback->SetOwnServerListening(c.ownServerListening);
    testing::internal::CaptureStderr();
    callback->ExecuteEvent(Cue(c.networkId, c.text), 0);
    const std::string errors = testing::internal::GetCapturedStderr();
    if (c.goes == Goes::Nowhere) {
        EXPECT_TRUE(defaultReceiver.Receive(std::chrono::milliseconds(300)).empty());
    } else {
        ASSERT_TRUE(
            WaitUntil([&] { return defaultReceiver.socket.hasPendingDatagrams(); }, std::chrono::seconds(5)));
        const std::vector<QByteArray> got = defaultReceiver.Receive(std::chrono::milliseconds(100));
        ASSERT_EQ(got.size(), 1u);
        EXPECT_EQ(got[0], osc::OscUdpClient::TextToPacket(c.text));
    }
    // Never to the destination under a mangled address.
    EXPECT_TRUE(receiver.Take().empty());
    if (*c.logged) {
        EXPECT_NE(errors.find(c.logged), std::string::npos) << errors;
        EXPECT_NE(errors.find(std::string("\"") + c.text + "\""), std::string::npos) << errors;
    } else {
        EXPECT_TRUE(errors.empty()) << errors;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cues, CueRoutes,
    ::testing::Values(
        RouteCase{"WithoutDestinationToThisProgram", "", "/zarn/volume 0.5", true, Goes::ToOwnPort, ""},
        // Another program may hold the port: "/zarn/stop" is not for it.
        RouteCase{"WithoutDestinationWhileThisProgramDoesNotListen", "", "/zarn/stop", false, Goes::Nowhere,
                  "OSC server is not listening"},
        // A deleted destination must not turn "/zarn/stop" on this program.
        RouteCase{"ToAMissingDestination", "QLAB", "/zarn/stop", true, Goes::Nowhere, "\"QLAB\""},
        RouteCase{"WithATextThatIsNoAddress", "NETWORK2", "no slash here", true, Goes::Nowhere,
                  "does not"}),
    [](const auto& info) { return std::string(info.param.name); });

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

    // A cue the engine hands over: its music was heard.
    void HandOver(const std::string& text) { controller->onEnqueueOscCommand(Cue("NETWORK2", text), 0); }

    CueReceiver receiver;
};

// The engine hands a cue over once its music was heard: one that reaches the
// window after a Pause goes out then, and not again at the next Play.
TEST_F(KeptCues, ACueHandedOverWhilePausedLeavesAtOnceAndNotAgainOnPlay) {
    Emit(window, "play");
    Emit(window, "pause");
    HandOver("/heard 1");
    EXPECT_EQ(controller->PendingOscCueCount(), 0u);
    ASSERT_TRUE(WaitUntil([&] { return receiver.socket.hasPendingDatagrams(); }, std::chrono::seconds(5)));
    EXPECT_EQ(receiver.Receive(std::chrono::milliseconds(100)).size(), 1u);
    Emit(window, "pause");
    ASSERT_TRUE(Is(PlayerState::Playing));
    EXPECT_TRUE(receiver.Receive(std::chrono::milliseconds(300)).empty());
}

// Cues handed over together with a delay, from another thread as the engine
// hands them: through the window they wait their delay and leave together,
// in the order given.
TEST_F(KeptCues, ADelayedBurstFromTheEnginesThreadLeavesInOrderAfterItsDelay) {
    constexpr int kCues = 12;
    std::vector<CL::Osc> burst;
    for (int i = 0; i < kCues; ++i) burst.push_back(Cue("NETWORK2", "/burst " + std::to_string(i)));
    Emit(window, "play");
    const auto start = Clock::now();
    std::thread engine([&] { controller->GetPlayerOscCallback()->EnqueueEvents(burst, 200); });
    engine.join();
    std::vector<int> order;  // the burst's cues by number, as they arrived
    while (order.size() < kCues && Clock::now() - start < std::chrono::seconds(5)) {
        Process(std::chrono::milliseconds(1));
        for (const QByteArray& datagram : receiver.Take()) {
            int number = -1;
            for (int i = 0; i < kCues; ++i) {
                if (datagram == osc::OscUdpClient::TextToPacket("/burst " + QString::number(i))) number = i;
            }
            order.push_back(number);
            if (order.size() == 1) EXPECT_GE(Clock::now() - start, std::chrono::milliseconds(200));
        }
    }
    std::vector<int> given(kCues);
    std::iota(given.begin(), given.end(), 0);
    EXPECT_EQ(order, given);
}

struct DropCase {
    const char* name;
    void (*move)(qt::MusicalMainController&, QObject* window);
};

class KeptCueDrops : public KeptCues, public ::testing::WithParamInterface<DropCase> {};

// A cue handed over while halted went out then: nothing is kept for the old
// place to go out after the move.
TEST_P(KeptCueDrops, AMoveElsewhereAndPlaySendNothingMore) {
    HandOver("/heard 1");
    GetParam().move(*controller, window);
    Emit(window, "play");
    EXPECT_EQ(controller->PendingOscCueCount(), 0u);
    EXPECT_EQ(receiver.Receive(std::chrono::milliseconds(300)).size(), 1u);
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

TEST_F(KeptCues, AnOscBarCommandLeavesNothingKept) {
    HandOver("/heard 1");
    Send("/zarn/nextbar");
    EXPECT_EQ(controller->PendingOscCueCount(), 0u);
    EXPECT_EQ(receiver.Receive(std::chrono::milliseconds(300)).size(), 1u);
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

// The show's own cues, played through by the real window and engine: one
// cue under test a beat after the first song's start, and a cue to the
// test's receiver a beat later that shows playback went past the first.
struct ShowCue {
    std::string networkId;
    std::string text;
};

class CuesOfTheShow : public OscFixture {
protected:
    static constexpr const char* kLater = "/cue/2/go";

    // The receiver is the destination "DESK"; the cues are saved as a new
    // change-log version, which the window loads as the newest.
    void WriteCues(const ShowCue& first) {
        ASSERT_TRUE(receiver.bound);
        SaveLogWithDesk(receiver.Port(), [&](CL::Editor& editor, const std::string& song, unsigned int start) {
            const unsigned int beat = editor.GetTicksPerQuarterNote();
            editor.AddEvent(CL::Osc(start + beat, song + ".osc.1", CL::OscProperties(first.text, first.networkId)));
            editor.AddEvent(CL::Osc(start + 2 * beat, song + ".osc.2", CL::OscProperties(kLater, "DESK")));
        });
    }

    // Plays from the first song's start until the later cue has arrived;
    // returns what the receiver got.
    std::vector<QByteArray> PlayPastTheCues() {
        Emit(window, "play");
        EXPECT_TRUE(Player().GetIsPlaying());
        std::vector<QByteArray> got;
        const QByteArray later = osc::OscUdpClient::TextToPacket(kLater);
        for (int i = 0; i < 150 && std::find(got.begin(), got.end(), later) == got.end(); ++i) {
            engine.Step(Player(), 4);
            Process(std::chrono::milliseconds(5));
            for (QByteArray& datagram : receiver.Take()) got.push_back(std::move(datagram));
        }
        // A moment for anything that should not come, and for a command to
        // this program to take effect.
        for (QByteArray& datagram : receiver.Receive(std::chrono::milliseconds(300))) got.push_back(datagram);
        return got;
    }

    CueReceiver receiver;
};

struct NowhereCase {
    const char* name;
    ShowCue cue;
    bool listeningPortBusy;
    const char* loadTitle;  // the message at load
    std::vector<const char*> loadNames;
    const char* logged;  // part of the standard-error line when the cue is reached
};

class ACueThatGoesNowhere : public CuesOfTheShow, public ::testing::WithParamInterface<NowhereCase> {};

TEST_P(ACueThatGoesNowhere, IsNamedAtLoadAndPlaybackGoesOnPastIt) {
    const NowhereCase& c = GetParam();
    WriteCues(c.cue);
    QUdpSocket holder;
    if (c.listeningPortBusy) ASSERT_TRUE(holder.bind(QHostAddress::AnyIPv4, oscPort));
    WriteOscSettings(true, oscPort);
    Open();
    EXPECT_EQ(MessageTitle(), c.loadTitle) << MessageText().toStdString();
    for (const char* name : c.loadNames) {
        EXPECT_TRUE(MessageText().contains(QString::fromUtf8(name))) << name << " in " << MessageText().toStdString();
    }
    DismissMessages();
    EXPECT_TRUE(MessageTitle().isEmpty() || !controller->GetMessageDialog()->GetQmlObject()->property("visible").toBool())
        << "a second message: " << MessageTitle().toStdString();

    testing::internal::CaptureStderr();
    const std::vector<QByteArray> got = PlayPastTheCues();
    const std::string errors = testing::internal::GetCapturedStderr();
    // Only the later cue, once: the first went nowhere, also not to the
    // destination under a mangled address.
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0], osc::OscUdpClient::TextToPacket(kLater));
    // Not to this program's port either, where "/zarn/stop" stops the show,
    // nor to the program that holds it.
    Process(std::chrono::milliseconds(200));
    EXPECT_TRUE(Is(PlayerState::Playing));
    if (c.listeningPortBusy) EXPECT_FALSE(holder.hasPendingDatagrams());
    EXPECT_NE(errors.find(c.logged), std::string::npos) << errors;
    EXPECT_NE(errors.find("\"" + c.cue.text + "\""), std::string::npos) << errors;
}

INSTANTIATE_TEST_SUITE_P(
    Cues, ACueThatGoesNowhere,
    ::testing::Values(
        NowhereCase{"ItsDestinationIsMissing", {"QLAB", "/zarn/stop"}, false, "OSC Cues Not Sent",
                    {"\"/zarn/stop\": its destination is missing: it was deleted, or the change-log file was edited by "
                     "hand (destination id \"QLAB\")."},
                    "\"QLAB\""},
        NowhereCase{"ItsTextIsNoAddress", {"DESK", "no slash here"}, false, "OSC Cues Not Sent",
                    {"no slash here", "\"/\""}, "does not"},
        // The listening port held by another program: the cue to a
        // destination still goes; one to this program does not.
        NowhereCase{"ItIsForThisProgramWhoseListeningPortIsBusy", {"", "/zarn/stop"}, true, "OSC Server Error",
                    {"Unable to bind"}, "not listening"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CuesOfTheShow, WithTheListeningPortBusyTheBannerSaysOnlyIncomingCommandsAreOff) {
    WriteCues({"DESK", "/cue/1/go"});
    QUdpSocket holder;
    ASSERT_TRUE(holder.bind(QHostAddress::AnyIPv4, oscPort));
    WriteOscSettings(true, oscPort);
    Open();
    DismissMessages();
    const QString line = Child("oscOffText")->property("text").toString();
    EXPECT_TRUE(line.startsWith("Incoming OSC commands OFF: Unable to bind to OSC server port " +
                                QString::number(oscPort)))
        << line.toStdString();
    EXPECT_TRUE(line.endsWith(". Cues to OSC destinations are still sent; commands to this program (cues without a "
                              "destination) are not. Choose a free port in the OSC Manager."))
        << line.toStdString();
    const std::vector<QByteArray> got = PlayPastTheCues();
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0], osc::OscUdpClient::TextToPacket("/cue/1/go"));
}

// OSC switched on in the OSC Manager on a port another program holds: the
// cues go all the same.
TEST_F(CuesOfTheShow, OscEnabledInTheManagerOnABusyPortSendsTheCues) {
    WriteCues({"DESK", "/cue/1/go"});
    WriteOscSettings(false, oscPort);
    Open();
    QUdpSocket holder;
    ASSERT_TRUE(holder.bind(QHostAddress::AnyIPv4, 0));
    controller->ShowOscManager_();
    ASSERT_NE(controller->GetOscManager(), nullptr);
    QObject* manager = controller->GetOscManager()->GetQmlObject();
    ASSERT_NE(manager, nullptr);
    manager->setProperty("oscEnabled", true);
    manager->setProperty("oscListenPortString", QString::number(holder.localPort()));
    Emit(manager, "okay");
    EXPECT_EQ(MessageTitle(), "OSC Server Error");
    DismissMessages();
    EXPECT_EQ(controller->GetOscServer(), nullptr);
    EXPECT_EQ(PlayPastTheCues().size(), 2u);
}

// Deleting a destination in the OSC Manager leaves its cues without one:
// the OK names them, once, and they go nowhere.
TEST_F(CuesOfTheShow, DeletingADestinationInTheManagerNamesItsCues) {
    WriteCues({"DESK", "/cue/1/go"});
    OpenListening();
    ASSERT_TRUE(MessageTitle().isEmpty()) << MessageText().toStdString();
    controller->ShowOscManager_();
    ASSERT_NE(controller->GetOscManager(), nullptr);
    QObject* manager = controller->GetOscManager()->GetQmlObject();
    ASSERT_NE(manager, nullptr);
    auto* model = qvariant_cast<DualRoledListModel*>(manager->property("networkModel"));
    ASSERT_NE(model, nullptr);
    int desk = -1;
    for (int row = 0; row < model->rowCount(); ++row) {
        if (model->dataStr(row, "networkId").toString() == "DESK") desk = row;
    }
    ASSERT_GE(desk, 0);
    // As the operator does: the row, Delete, OK, and Delete Anyway when
    // the manager asks about the cues that still use it.
    const int rows = model->rowCount();
    ItemIn(manager, "networkList")->setProperty("currentIndex", desk);
    QMetaObject::invokeMethod(ItemIn(manager, "deleteButton"), "clicked");
    ASSERT_EQ(model->rowCount(), rows - 1);
    ASSERT_NO_FATAL_FAILURE(OkAndDeleteAnyway(manager));
    EXPECT_EQ(MessageTitle(), "OSC Cues Not Sent");
    EXPECT_TRUE(MessageText().contains("/cue/1/go")) << MessageText().toStdString();
    // By the name the operator knew it by, not its id.
    EXPECT_TRUE(MessageText().contains("its destination \"Desk\" was deleted.")) << MessageText().toStdString();
    DismissMessages();
    EXPECT_TRUE(PlayPastTheCues().empty());
    EXPECT_TRUE(Player().GetIsPlaying());
}

}  // namespace
}  // namespace zarn::test
