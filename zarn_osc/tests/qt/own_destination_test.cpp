// Which cue destinations are this program itself: its own listening port on
// an address that reaches this machine alone.
#include <gtest/gtest.h>

#include "zarn_osc/Sources/own_destination.h"

namespace zarn::osc {
namespace {

constexpr quint16 kListening = 55037;

struct OwnCase {
    const char* name;
    const char* address;
    quint16 port;
    std::optional<quint16> listening;
    bool thisProgram;
};

void PrintTo(const OwnCase& c, std::ostream* out) { *out << c.name; }

class OwnDestinations : public ::testing::TestWithParam<OwnCase> {};

TEST_P(OwnDestinations, AreThisProgramOnlyAtItsListeningPortOnThisMachine) {
    const OwnCase& c = GetParam();
    // The machine's interfaces, as a show machine may have them.
    const QList<QHostAddress> machine{QHostAddress("127.0.0.1"), QHostAddress("192.168.10.5"), QHostAddress("::1"),
                                      QHostAddress("fd00::5")};
    EXPECT_EQ(IsThisProgram(QHostAddress(QString::fromLatin1(c.address)), c.port, c.listening, machine), c.thisProgram);
}

INSTANTIATE_TEST_SUITE_P(
    Destinations, OwnDestinations,
    ::testing::Values(OwnCase{"KestrunDefault", "127.0.0.1", kListening, kListening, true},
                      OwnCase{"OtherLoopbackAddress", "127.0.0.2", kListening, kListening, true},
                      OwnCase{"Ipv6Loopback", "::1", kListening, kListening, true},
                      OwnCase{"MappedLoopback", "::ffff:127.0.0.1", kListening, kListening, true},
                      OwnCase{"Unspecified", "0.0.0.0", kListening, kListening, true},
                      OwnCase{"MachinesOwnAddress", "192.168.10.5", kListening, kListening, true},
                      OwnCase{"MachinesOwnIpv6Address", "fd00::5", kListening, kListening, true},
                      OwnCase{"QLabOnThisMachine", "127.0.0.1", 53000, kListening, false},
                      OwnCase{"PeerOnTheShowNetwork", "192.168.10.6", kListening, kListening, false},
                      OwnCase{"SubnetBroadcast", "192.168.10.255", kListening, kListening, false},
                      OwnCase{"Broadcast", "255.255.255.255", kListening, kListening, false},
                      OwnCase{"Multicast", "239.1.2.3", kListening, kListening, false},
                      // Another program may hold the port while this one does not listen.
                      OwnCase{"NotListening", "127.0.0.1", kListening, std::nullopt, false},
                      OwnCase{"ListeningElsewhere", "127.0.0.1", kListening, 9000, false}),
    [](const auto& info) { return std::string(info.param.name); });

// The program's own interfaces are read when the cue goes out.
TEST(OwnDestinations, TheMachinesLoopbackIsThisProgramWithoutAList) {
    EXPECT_TRUE(IsThisProgram(QHostAddress(QHostAddress::LocalHost), kListening, kListening));
    EXPECT_FALSE(IsThisProgram(QHostAddress(QHostAddress::LocalHost), kListening, std::nullopt));
}

}  // namespace
}  // namespace zarn::osc
