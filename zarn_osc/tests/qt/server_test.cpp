/*
 * Runs a real OscServer on a local port and checks which interface calls each datagram leads to.
 * Datagrams go out through test::SendFrom, and the recording interface logs its calls as text in a
 * CallLog shared with the test. UDP gives no reply, so an exchange ends with a marker command,
 * whose logged calls show that the datagrams before it were handled. A test that uses the
 * fixture's server calls Start first; stdout and stderr are captured where the printed lines
 * matter.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QUdpSocket>

#include <memory>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>

#include "tests/support/hex_bytes.h"
#include "zarn_osc/Sources/osc_server.h"
#include "zarn_osc/Sources/osc_udp_client.h"
#include "zarn_osc/tests/qt/event_loop.h"
#include "zarn_osc/tests/support/recording_proc_interface.h"

namespace zarn::osc {
namespace {

using test::CallLog;

const QHostAddress kLoopback(QHostAddress::LocalHost);

// A datagram that closes every exchange: once its call is logged, everything
// sent before it has been handled.
const QByteArray kMarker = OscUdpClient::TextToPacket(QStringLiteral("/zarn/nextbar"));
// One marker adds these two lines in this order, and the tests compare them with the tail of the
// log.
const CallLog kMarkerCalls{"CommandReceived(/zarn/nextbar)", R"(NextBar("",""))"};

class ServerTest : public testing::Test {
protected:
    // Qt delivers socket events through the application's event loop, so the application must
    // exist before a server is started.
    void SetUp() override { test::EnsureApplication(); }

    // Binds a server on a free loopback port; a port taken in between is tried again.
    void Start(std::optional<SenderPolicy> policy = std::nullopt) {
        for (int attempt = 0; attempt < 5 && !server; ++attempt) {
            // A constructor that throws leaves server null, so the loop goes on with a newly
            // picked port, five tries at most.
            try {
                server = std::make_unique<OscServer>(test::FreeUdpPort(),
                                                     std::make_unique<test::RecordingProcInterface>(log), policy);
            } catch (const std::runtime_error&) {
            }
        }
        ASSERT_TRUE(server);
    }

    // Sends the datagrams, then the marker, and returns the calls that came
    // before the marker's.
    CallLog Exchange(const QList<QByteArray>& datagrams, const QHostAddress& from = kLoopback) {
        // Without this, calls from an earlier exchange would stand at the front of the result.
        log->clear();
        for (const QByteArray& datagram : datagrams) {
            test::SendFrom(from, datagram, server->port());
        }
        test::SendFrom(kLoopback, kMarker, server->port());
        const bool arrived = test::WaitUntil([&] {
            // The size is tested first because end() - 2 is undefined on a shorter log.
            return log->size() >= 2 && CallLog(log->end() - 2, log->end()) == kMarkerCalls;
        });
        EXPECT_TRUE(arrived) << "the marker did not arrive";
        // Cutting off the marker's two calls leaves an empty list when nothing else acted. After a
        // timeout the whole log is returned, so the caller's comparison shows what did arrive.
        return arrived ? CallLog(log->begin(), log->end() - 2) : *log;
    }

    // Shared with the interface the server owns: the log can still be read when the server is
    // gone, and its use count tells whether the interface was destroyed.
    std::shared_ptr<CallLog> log = std::make_shared<CallLog>();
    std::unique_ptr<OscServer> server;
};

TEST_F(ServerTest, EachDatagramMakesExactlyItsCalls) {
    // The capture has to begin before Start, because the opening line is written while the server
    // is being constructed.
    testing::internal::CaptureStdout();
    Start();
    const std::string opened = testing::internal::GetCapturedStdout();
    EXPECT_EQ(opened, "****Opening port " + std::to_string(server->port()) + "\n");

    struct Case {
        const char* text;
        CallLog calls;
    };
    // The argument's type and value both matter. The float 480.0 arrives as 1920, four times the
    // number, while the integer 480 arrives as 480. The level -6.5 arrives as 0.501187, which is
    // 10^(-6/20), so it acts as -6. In capitals, PLAY is logged as received but leads to no
    // further call.
    const Case cases[] = {
        {"/zarn/show/my_show/song/12/play", {"CommandReceived(/zarn/show/my_show/song/12/play)", R"(Play("my_show","12"))"}},
        {"/zarn/stop", {"CommandReceived(/zarn/stop)", R"(Stop("",""))", R"(SfxStopAll(""))"}},
        {"/zarn/fadeto -6.5 2", {"CommandReceived(/zarn/fadeto)", R"(FadeTo("","",2,0.501187,false))"}},
        {"/zarn/playheadfwd 480.0", {"CommandReceived(/zarn/playheadfwd)", R"(PlayheadForward("","",1920))"}},
        {"/zarn/playheadfwd 480", {"CommandReceived(/zarn/playheadfwd)", R"(PlayheadForward("","",480))"}},
        {"/zarn//play", {"CommandReceived(/zarn//play)", R"(ReportError("Unknown OSC command part: ","Unable to process OSC command"))"}},
        {"/zarn/PLAY", {"CommandReceived(/zarn/PLAY)"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Exchange({OscUdpClient::TextToPacket(QString::fromUtf8(c.text))}), c.calls) << c.text;
    }
}

TEST_F(ServerTest, AMalformedDatagramWritesTheCodecMessageAndCallsNothing) {
    Start();
    testing::internal::CaptureStderr();
    // Both datagrams fail in parsing, before CommandReceived, so only the marker's calls are
    // logged and Exchange returns an empty list. The error lines follow the order of sending.
    const CallLog calls = Exchange({QByteArray::fromStdString(zarn::test::HexToString("2f 61 00 01")),
                                    QByteArray::fromStdString(zarn::test::HexToString("23 62 75 6e 64 6c 65 00"))});
    const std::string errors = testing::internal::GetCapturedStderr();
    EXPECT_EQ(calls, CallLog{});
    EXPECT_EQ(errors,
              "The OSC string /a does not contain proper pad to extend the string to a multiple of 4.\n"
              "OSC Bundle detected. OSC Bundles unsupported at this time.\n");
}

TEST_F(ServerTest, ObeysOnlyTheAllowedSenders) {
    std::ostringstream ignored;
    Start(SenderPolicy::FromList({"127.0.0.2/32"}, ignored));
    log->clear();
    testing::internal::CaptureStderr();
    // The refused sender goes first: when the allowed call arrives, the refused
    // datagram has been seen and dropped.
    test::SendFrom(QHostAddress(QStringLiteral("127.0.0.1")), OscUdpClient::TextToPacket("/zarn/stop"), server->port());
    test::SendFrom(QHostAddress(QStringLiteral("127.0.0.2")), OscUdpClient::TextToPacket("/zarn/play"), server->port());
    const bool arrived = test::WaitUntil([&] { return log->size() >= 2; });
    const std::string errors = testing::internal::GetCapturedStderr();
    ASSERT_TRUE(arrived);
    EXPECT_EQ(*log, (CallLog{"CommandReceived(/zarn/play)", R"(Play("",""))"}));
    EXPECT_EQ(errors, "Dropped OSC datagram from 127.0.0.1: sender not allowed.\n");
}

// While the program opens a show the server holds its commands: they wait
// in the socket and, released, are carried out in the order they came.
TEST_F(ServerTest, HeldCommandsWaitAndActInOrderOnRelease) {
    Start();
    log->clear();
    server->HoldCommands(true);
    for (const char* text : {"/zarn/play", "/zarn/stop"}) {
        test::SendFrom(kLoopback, OscUdpClient::TextToPacket(QString::fromUtf8(text)), server->port());
    }
    test::SendFrom(kLoopback, kMarker, server->port());
    // There is no event to wait for, since the log is expected to stay empty, so the loop gives
    // the server twenty short turns in which a held command could wrongly act.
    for (int round = 0; round < 20; ++round) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    EXPECT_EQ(*log, CallLog{}) << "a held command acted";
    server->HoldCommands(false);
    // The marker was held too, so its calls reach the end of the log only after the two commands
    // ahead of it have acted.
    ASSERT_TRUE(test::WaitUntil([&] { return log->size() >= 2 && CallLog(log->end() - 2, log->end()) == kMarkerCalls; }));
    EXPECT_EQ(CallLog(log->begin(), log->end() - 2),
              (CallLog{"CommandReceived(/zarn/play)", R"(Play("",""))", "CommandReceived(/zarn/stop)", R"(Stop("",""))",
                       R"(SfxStopAll(""))"}));
    // Released, the next command acts as it comes.
    EXPECT_EQ(Exchange({OscUdpClient::TextToPacket(QStringLiteral("/zarn/play"))}),
              (CallLog{"CommandReceived(/zarn/play)", R"(Play("",""))"}));
}

TEST_F(ServerTest, ClosingWritesTheClosingLineAndReleasesTheInterface) {
    Start();
    // Taken now because after reset() there is no server left to ask.
    const quint16 port = server->port();
    testing::internal::CaptureStdout();
    server.reset();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "****Closing port " + std::to_string(port) + "\n");
    // Only the fixture's own pointer is left, so the interface was destroyed along with the
    // server.
    EXPECT_EQ(log.use_count(), 1);

    // The port is free again.
    QUdpSocket again;
    // With DontShareAddress the bind fails if a socket still holds the port.
    EXPECT_TRUE(again.bind(QHostAddress::Any, port, QAbstractSocket::DontShareAddress));
}

TEST_F(ServerTest, APortThatCannotBeBoundThrowsAndLeavesNoServer) {
    // Another program on the port, one that would even share it: the server
    // must not end up splitting the commands with it.
    QUdpSocket holder;
    ASSERT_TRUE(holder.bind(QHostAddress::Any, 0, QAbstractSocket::ShareAddress | QAbstractSocket::ReuseAddressHint));
    const quint16 held = holder.localPort();

    struct Case {
        quint16 port;
        std::string prefix;
    };
    // A plain socket bind to port 0 gets a free port from the system; the server must report it as
    // an error instead.
    const Case cases[] = {
        {held, "Unable to bind to OSC server port " + std::to_string(held) + ": "},
        {0, "Unable to bind to OSC server port 0: "},
    };
    for (const Case& c : cases) {
        std::unique_ptr<OscServer> failed;
        try {
            failed = std::make_unique<OscServer>(c.port, std::make_unique<test::RecordingProcInterface>(log));
            ADD_FAILURE() << "port " << c.port << " was bound";
        } catch (const std::runtime_error& e) {
            const std::string message = e.what();
            EXPECT_EQ(message.substr(0, c.prefix.size()), c.prefix);
            EXPECT_GT(message.size(), c.prefix.size()) << "no reason given";
        }
        EXPECT_FALSE(failed);
        // The interface was moved into the constructor call, so the throw has to destroy it; if it
        // survived, its pointer to the log would make the count 2.
        EXPECT_EQ(log.use_count(), 1) << "the interface outlived the failed server";
    }
}

}  // namespace
}  // namespace zarn::osc
