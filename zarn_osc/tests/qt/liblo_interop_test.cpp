// Interoperability with liblo, a peer OSC implementation, through its
// command-line tools. Skipped (and shown as skipped) where they are missing.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QProcess>
#include <QStandardPaths>

#include <memory>
#include <string>

#include "zarn_osc/Sources/codec/osc_message.h"
#include "zarn_osc/Sources/osc_server.h"
#include "zarn_osc/Sources/osc_udp_client.h"
#include "zarn_osc/tests/qt/event_loop.h"
#include "zarn_osc/tests/support/recording_proc_interface.h"

namespace zarn::osc {
namespace {

#define REQUIRE_TOOL(name)                                                  \
    if (QStandardPaths::findExecutable(QStringLiteral(name)).isEmpty()) {  \
        GTEST_SKIP() << name " (package liblo-tools) is not installed";    \
    }

std::string Describe(const QByteArray& packet) {
    const OscMessage message = ParseOscPacket(packet.constData(), static_cast<std::size_t>(packet.size()));
    std::string text = message.address;
    for (const auto& argument : message.arguments) {
        text += std::string(" ") + OscParamTypeToChar(argument->type()) + ":" + argument->toString();
    }
    return text;
}

// Ends a tool we started, whatever state it is in.
struct ToolProcess : QProcess {
    ~ToolProcess() override {
        if (state() != QProcess::NotRunning) {
            kill();
            waitForFinished(2000);
        }
    }
};

TEST(LibloInterop, OscsendWritesTheBytesOfOurEncoder) {
    REQUIRE_TOOL("oscsend");
    struct Case {
        QString text;
        QStringList oscsend;  // address, types, values
    };
    const Case cases[] = {
        {QStringLiteral("/a 1 2.5 word \"two words\""), {"/a", "ifss", "1", "2.5", "word", "two words"}},
        {QStringLiteral("/zarn/fadeto -6.5 2"), {"/zarn/fadeto", "fi", "-6.5", "2"}},
        {QStringLiteral("/a \"\""), {"/a", "s", ""}},
        {QStringLiteral("/a 2147483648"), {"/a", "f", "2147483648"}},
        {QStringLiteral("/zarn/show/my_show/song/12/volume -3"), {"/zarn/show/my_show/song/12/volume", "i", "-3"}},
        {QStringLiteral("/cue \"caf\u00e9 cr\u00e8me\""), {"/cue", "s", QStringLiteral("caf\u00e9 cr\u00e8me")}},
        {QStringLiteral("/zarn/song/12/play"), {"/zarn/song/12/play"}},  // no arguments: the tag string ","
    };
    for (const Case& c : cases) {
        ToolProcess oscsend;
        oscsend.start(QStringLiteral("oscsend"), QStringList{QStringLiteral("-")} + c.oscsend);
        // A busy machine may take seconds to start a process.
        ASSERT_TRUE(oscsend.waitForFinished(30000)) << c.text.toStdString();
        const QByteArray theirs = oscsend.readAllStandardOutput();
        const QByteArray ours = OscUdpClient::TextToPacket(c.text);
        EXPECT_EQ(theirs.toHex(' '), ours.toHex(' ')) << c.text.toStdString();
        EXPECT_EQ(Describe(theirs), Describe(ours)) << c.text.toStdString();
    }
}

TEST(LibloInterop, OscsendReachesTheServer) {
    REQUIRE_TOOL("oscsend");
    test::EnsureApplication();
    auto log = std::make_shared<test::CallLog>();
    std::unique_ptr<OscServer> server;
    for (int attempt = 0; attempt < 5 && !server; ++attempt) {
        try {
            server = std::make_unique<OscServer>(test::FreeUdpPort(), std::make_unique<test::RecordingProcInterface>(log));
        } catch (const std::runtime_error&) {
        }
    }
    ASSERT_TRUE(server);

    ToolProcess oscsend;
    oscsend.start(QStringLiteral("oscsend"), {QStringLiteral("127.0.0.1"), QString::number(server->port()),
                                              QStringLiteral("/zarn/song/12/play")});
    ASSERT_TRUE(test::WaitUntil([&] { return log->size() >= 2; }));
    EXPECT_EQ(*log, (test::CallLog{"CommandReceived(/zarn/song/12/play)", R"(Play("","12"))"}));
}

// What oscdump prints for the text we send: the first line, without its
// timestamp. oscdump may bind after it has started, so the text goes again
// every 100 ms until a line comes (at most 30 s: a busy machine may take
// seconds to start it).
std::string OscdumpLineFor(const QString& text) {
    const quint16 port = test::FreeUdpPort();
    ToolProcess oscdump;
    oscdump.start(QStringLiteral("oscdump"), {QStringLiteral("-L"), QString::number(port)});
    if (!oscdump.waitForStarted(30000)) return "(oscdump did not start)";
    OscUdpClient client;
    QByteArray output;
    QElapsedTimer timer;
    timer.start();
    while (!output.contains('\n') && timer.elapsed() < 30000) {
        client.Send(text, QHostAddress::LocalHost, port);
        test::WaitUntil([&] { return oscdump.canReadLine(); }, std::chrono::milliseconds(100));
        output += oscdump.readAll();
    }
    if (!output.contains('\n')) return "(nothing printed) " + output.toStdString();
    const QByteArray line = output.left(output.indexOf('\n'));
    // "<timestamp> <message>"
    return line.mid(line.indexOf(' ') + 1).trimmed().toStdString();
}

TEST(LibloInterop, OscdumpReadsWhatWeSend) {
    REQUIRE_TOOL("oscdump");
    test::EnsureApplication();
    const std::pair<QString, std::string> cases[] = {
        {QStringLiteral("/a 1 2.5 word \"two words\""), R"(/a ifss 1 2.500000 "word" "two words")"},
        // liblo drops a message without a type-tag string: the cue would be lost.
        {QStringLiteral("/zarn/nextbar"), "/zarn/nextbar"},
    };
    for (const auto& [text, expected] : cases) {
        EXPECT_EQ(OscdumpLineFor(text), expected) << text.toStdString();
    }
}

}  // namespace
}  // namespace zarn::osc
