// Which addresses and ports an outgoing cue may be sent to.
#include <gtest/gtest.h>

#include "zarn_osc/Sources/udp_destination.h"

namespace zarn::osc {
namespace {

struct AddressCase {
    const char* text;
    bool usable;
};

class DestinationAddresses : public ::testing::TestWithParam<AddressCase> {};

TEST_P(DestinationAddresses, OnlyLiteralIpv4AndIpv6AddressesAreUsable) {
    const QString text = QString::fromUtf8(GetParam().text);
    EXPECT_EQ(DestinationAddress(text).has_value(), GetParam().usable) << GetParam().text;
    EXPECT_EQ(DestinationAddressProblem(text).isEmpty(), GetParam().usable) << GetParam().text;
}

INSTANTIATE_TEST_SUITE_P(
    Texts, DestinationAddresses,
    ::testing::Values(AddressCase{"127.0.0.1", true}, AddressCase{"10.0.0.255", true}, AddressCase{"::1", true},
                      AddressCase{"fe80::1:2", true}, AddressCase{"999.1.1.1", false}, AddressCase{"1.2.3", false},
                      AddressCase{"10.1", false}, AddressCase{"0x7f.0.0.1", false}, AddressCase{"", false},
                      AddressCase{"localhost", false}, AddressCase{"abc", false}, AddressCase{" 10.0.0.1", false},
                      AddressCase{"1.2.3.4.5", false}, AddressCase{"::g", false}));

TEST(DestinationProblem, NamesTheAddressAndThePortRuleOfTheListeningPort) {
    EXPECT_TRUE(DestinationProblem("10.0.0.1", 7000).isEmpty());
    EXPECT_TRUE(DestinationProblem("10.0.0.1", 65535).isEmpty());
    EXPECT_EQ(DestinationProblem("999.1.1.1", 7000), "\"999.1.1.1\" is not an IPv4 or IPv6 address.");
    for (const long long port : {0LL, -5LL, 65536LL, 70000LL}) {
        EXPECT_EQ(DestinationProblem("10.0.0.1", port), "The port must be between 1 and 65535.") << port;
    }
    EXPECT_EQ(DestinationProblem("999.1.1.1", 70000),
              "\"999.1.1.1\" is not an IPv4 or IPv6 address. The port must be between 1 and 65535.");
}

}  // namespace
}  // namespace zarn::osc
