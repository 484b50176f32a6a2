#include <gtest/gtest.h>

#include <QUdpSocket>

#include <bit>
#include <cstdint>
#include <random>
#include <vector>
#include <string>

#include "tests/support/hex_bytes.h"
#include "zarn_osc/Sources/codec/osc_message.h"
#include "zarn_osc/Sources/osc_udp_client.h"
#include "zarn_osc/tests/qt/event_loop.h"

namespace zarn::osc {
namespace {

QByteArray Hex(const char* hex) {
    return QByteArray::fromStdString(zarn::test::HexToString(hex));
}

std::string Decoded(const QByteArray& packet) {
    const OscMessage message = ParseOscPacket(packet.constData(), static_cast<std::size_t>(packet.size()));
    std::string text = message.address;
    for (const auto& argument : message.arguments) {
        text += std::string(" ") + OscParamTypeToChar(argument->type()) + ":" + argument->toString();
    }
    return text;
}

TEST(TextToPacket, EncodesTheWireBytes) {
    const std::pair<QString, const char*> cases[] = {
        {QStringLiteral("/cue/go"), "2f 63 75 65 2f 67 6f 00 2c 00 00 00"},  // no arguments: the tag string ","
        {QStringLiteral("/a 1 2.5 word \"two words\""),
         "2f 61 00 00 2c 69 66 73 73 00 00 00 00 00 00 01 40 20 00 00"
         " 77 6f 72 64 00 00 00 00 74 77 6f 20 77 6f 72 64 73 00 00 00"},
        {QStringLiteral("/a \"\""), "2f 61 00 00 2c 73 00 00 00 00 00 00"},
        {QStringLiteral("/a 2147483648"), "2f 61 00 00 2c 66 00 00 4f 00 00 00"},  // int overflow: float
        {QStringLiteral("/a -1"), "2f 61 00 00 2c 69 00 00 ff ff ff ff"},
        {QStringLiteral("/abc"), "2f 61 62 63 00 00 00 00 2c 00 00 00"},
        {QStringLiteral(" /a"), "00 00 00 00 2c 73 00 00 2f 61 00 00"},  // leading space: empty address
        {QStringLiteral("/a "), "2f 61 00 00 2c 00 00 00"},
        {QString(), ""},
    };
    for (const auto& [text, hex] : cases) {
        EXPECT_EQ(OscUdpClient::TextToPacket(text).toHex(' '), Hex(hex).toHex(' ')) << text.toStdString();
    }
}

TEST(TextToPacket, TypesAndSplitsTokens) {
    const std::pair<QString, const char*> cases[] = {
        {QStringLiteral("/a 5 5.0 1e3 0x10"), "/a i:5 f:5.000000 f:1000.000000 s:0x10"},
        {QStringLiteral("/a   1    two  "), "/a i:1 s:two"},
        {QStringLiteral("/a \"  spaced  out \""), "/a s:  spaced  out "},
        {QStringLiteral("/a \"two words"), "/a s:two words"},                  // unterminated quote
        {QStringLiteral("/a pre\"fix and\" 3"), "/a s:prefix and i:3"},      // quote keeps what came before
        {QStringLiteral("/a \"12\""), "/a s:12"},                             // quoted numbers stay text
        {QStringLiteral("/a 000000000000000001"), "/a i:1"},                  // 18 digits
        {QStringLiteral("/a 0000000000000000001"), "/a i:1"},                 // 19 digits
        {QStringLiteral("/a 0000000000000000000000001"), "/a i:1"},           // 25 digits
        {QStringLiteral("/a -0000000000000000000000042"), "/a i:-42"},
        {QStringLiteral("/a +00000000000000000002147483647"), "/a i:2147483647"},
        {QStringLiteral("/a 00000000000000000002147483648"), "/a f:2147483648.000000"},  // beyond int32
        {QStringLiteral("/a 1000000000000000000"), "/a f:999999984306749440.000000"},    // 19 significant digits
        {QStringLiteral("/caf\u00e9 \u00fcber"), "/caf\xC3\xA9 s:\xC3\xBC" "ber"},  // UTF-8
    };
    for (const auto& [text, expected] : cases) {
        EXPECT_EQ(Decoded(OscUdpClient::TextToPacket(text)), expected) << text.toStdString();
    }
}

// The encoder reads plain numbers itself; whatever it reads must be what
// QString::toInt and QString::toFloat make of the token.
TEST(TextToPacket, TypesTokensAsQStringDoes) {
    std::vector<std::string> tokens{
        "2147483647", "-2147483648", "2147483648", "-2147483649", "+5", "-0", "007", "99999999999999999999",
        "0.0", "-6.5", "1e3", "1E-3", "3.4028235e38", "3.5e38", "1e39", "1e-45", "1e-50", "1e400", "1e-400",
        "0.1", "16777217", "1.00000005960464477", "inf", "-inf", "nan", ".5", "5.", "+.5e+3", "1e", "\t5", "5\t",
        "000000000000000001", "0000000000000000001", "0000000000000000000000001", "-00000000000000000000000042",
        "00000000000000000004294967296", "0000000000000000000.5", "000000000000000000001e2"};
    std::mt19937 random(7);
    const char alphabet[] = "0123456789+-.eE\tnaif";
    for (int round = 0; round < 20000; ++round) {
        std::string token;
        const int length = 1 + static_cast<int>(random() % 14);
        for (int i = 0; i < length; ++i) {
            token += alphabet[random() % (sizeof alphabet - 1)];
        }
        tokens.push_back(token);
    }
    for (const std::string& token : tokens) {
        const QString qtoken = QString::fromStdString(token);
        bool ok = false;
        std::string expected;
        if (const int i = qtoken.toInt(&ok, 10); ok) {
            expected = "i:" + std::to_string(i);
        } else if (const float f = qtoken.toFloat(&ok); ok) {
            expected = "f:" + std::to_string(std::bit_cast<uint32_t>(f));
        } else {
            expected = "s:" + token;
        }

        const QByteArray packet = OscUdpClient::TextToPacket(QStringLiteral("/a ") + qtoken);
        const OscMessage message = ParseOscPacket(packet.constData(), static_cast<std::size_t>(packet.size()));
        ASSERT_EQ(message.arguments.size(), 1u) << token;
        const OscParam& argument = *message.arguments[0];
        std::string actual = std::string(1, OscParamTypeToChar(argument.type())) + ":";
        actual += argument.type() == OscParamType::Float32
                      ? std::to_string(std::bit_cast<uint32_t>(argument.toFloat32()))
                      : argument.toString();
        ASSERT_EQ(actual, expected) << "token " << token;
    }
}

TEST(OscUdpClientSend, SendsOneDatagramAndRefusesBlankText) {
    test::EnsureApplication();
    QUdpSocket receiver;
    ASSERT_TRUE(receiver.bind(QHostAddress::LocalHost, 0));
    OscUdpClient client;

    EXPECT_FALSE(client.Send(QStringLiteral("   "), QHostAddress::LocalHost, receiver.localPort()));
    EXPECT_FALSE(client.Send(QString(), QHostAddress::LocalHost, receiver.localPort()));
    ASSERT_TRUE(client.Send(QStringLiteral("/cue/go 1"), QHostAddress::LocalHost, receiver.localPort()));

    ASSERT_TRUE(test::WaitUntil([&] { return receiver.hasPendingDatagrams(); }));
    QByteArray datagram(receiver.pendingDatagramSize(), '\0');
    receiver.readDatagram(datagram.data(), datagram.size());
    EXPECT_EQ(datagram, OscUdpClient::TextToPacket(QStringLiteral("/cue/go 1")));
    EXPECT_FALSE(receiver.hasPendingDatagrams()) << "the blank texts sent something";
}

TEST(OscUdpClientSend, ReportsASocketFailureOnlyThroughOnError) {
    test::EnsureApplication();
    OscUdpClient client;
    QStringList errors;
    QObject::connect(&client, &OscUdpClient::onError, [&](const QString& error) { errors << error; });

    // Larger than any UDP datagram: the socket refuses it, Send still says it handed it over.
    const QString huge = QStringLiteral("/a ") + QString(70000, u'x');
    EXPECT_TRUE(client.Send(huge, QHostAddress::LocalHost, test::FreeUdpPort()));
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors[0].startsWith(QStringLiteral("OSC Socket Error Occured (6): "))) << errors[0].toStdString();
}

}  // namespace
}  // namespace zarn::osc
