// Network and output paths: defaults and what their equality reads.
#include <gtest/gtest.h>

#include <functional>

#include "core/Sources/changelog/network_path.h"
#include "core/Sources/changelog/output_path.h"

namespace {

// Checks the default values of a network path and which fields the equality of network and output
// paths looks at. For network paths, a table of small changes is applied one at a time to a base
// path, and each must break equality. For output paths, device id and device name may differ while
// id and name decide.
TEST(NetworkPathTest, DefaultIsEmptyUdpPortZero) {
    const CL::NetworkPath path;
    EXPECT_EQ(path.Name(), "");
    EXPECT_EQ(path.NetworkId(), "");
    EXPECT_EQ(path.IpAddress(), "");
    EXPECT_EQ(path.Mode(), CL::NetworkMode::udp);
    EXPECT_EQ(path.Port(), 0);
}

TEST(NetworkPathTest, EveryFieldTakesPartInEquality) {
    const CL::NetworkPath base("QLab", "NETWORK2", "127.0.0.1", CL::NetworkMode::udp, 53000);
    const std::function<void(CL::NetworkPath&)> changes[] = {
        [](CL::NetworkPath& p) { p.Name("Other"); },
        [](CL::NetworkPath& p) { p.NetworkId("NETWORK3"); },
        [](CL::NetworkPath& p) { p.IpAddress("127.0.0.2"); },
        [](CL::NetworkPath& p) { p.Mode(CL::NetworkMode::tcp); },
        [](CL::NetworkPath& p) { p.Port(53001); },
    };
    // An unchanged copy must be equal first, or the inequalities below would prove nothing.
    EXPECT_EQ(base, CL::NetworkPath(base));
    for (const auto& change : changes) {
        // Each change starts from a fresh copy, so a field missing from the comparison cannot hide
        // behind an earlier change.
        CL::NetworkPath changed = base;
        change(changed);
        EXPECT_FALSE(changed == base);
    }
}

TEST(OutputPathTest, EqualityReadsIdAndNameOnly) {
    EXPECT_EQ(CL::OutputPath("A", "Main", "dev1", "Speakers"), CL::OutputPath("A", "Main", "dev2", "Phones"));
    EXPECT_EQ(CL::OutputPath("A", "Main"), CL::OutputPath("A", "Main", "dev"));
    EXPECT_FALSE(CL::OutputPath("A", "Main") == CL::OutputPath("B", "Main"));
    EXPECT_FALSE(CL::OutputPath("A", "Main") == CL::OutputPath("A", "Side"));
    const CL::OutputPath partial("A", "Main");
    EXPECT_EQ(partial.GetDeviceId(), "");
    EXPECT_EQ(partial.GetDeviceName(), "");
}

}  // namespace
