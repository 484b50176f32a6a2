/*
 * Checks which sender addresses a policy lets through and how refused senders are logged. The
 * policy tests build a SenderPolicy from host subnets, from a list of text entries or from
 * optional settings, and run tables of addresses through ExpectPolicy. The log tests drive
 * DroppedSenderLog with a clock moved by hand, so a minute passes without waiting.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "zarn_osc/Sources/dropped_sender_log.h"
#include "zarn_osc/Sources/sender_policy.h"

namespace zarn::osc {
namespace {

OscSubnet Subnet(const char* network, int prefixLength) {
    return {QHostAddress(QString::fromLatin1(network)), prefixLength};
}

struct PolicyCase {
    const char* sender;
    bool allowed;
};

void ExpectPolicy(const SenderPolicy& policy, const std::vector<PolicyCase>& cases, const char* name) {
    for (const PolicyCase& c : cases) {
        EXPECT_EQ(policy.Allows(QHostAddress(QString::fromLatin1(c.sender))), c.allowed) << name << ": " << c.sender;
    }
}

TEST(SenderPolicy, WithoutAListAllowsLoopbackAndTheHostSubnets) {
    const SenderPolicy policy = SenderPolicy::LocalNetworks({Subnet("192.168.1.0", 24), Subnet("fd00:1::", 64)});
    ExpectPolicy(policy,
                 {
                     {"127.0.0.1", true},
                     {"127.9.8.7", true},
                     {"::1", true},
                     {"192.168.1.77", true},
                     {"::ffff:192.168.1.5", true},  // IPv4-mapped matches as IPv4
                     {"::ffff:127.0.0.1", true},
                     {"fd00:1::42", true},
                     {"192.168.2.1", false},
                     {"8.8.8.8", false},
                     {"::ffff:8.8.8.8", false},
                     {"fd00:2::1", false},
                 },
                 "local networks");
}

TEST(SenderPolicy, AListReplacesTheLocalNetworks) {
    std::ostringstream errors;
    ExpectPolicy(SenderPolicy::FromList({"10.0.0.0/8", "2001:db8::/32", "192.168.5.9"}, errors),
                 {
                     {"10.200.1.2", true},
                     {"::ffff:10.1.1.1", true},
                     {"2001:db8::7", true},
                     {"192.168.5.9", true},
                     {"192.168.5.10", false},
                     {"127.0.0.1", false},  // loopback only when listed
                     {"::1", false},
                 },
                 "list");
    ExpectPolicy(SenderPolicy::FromList({"any"}, errors), {{"8.8.8.8", true}, {"2001:db8::1", true}}, "any");
    ExpectPolicy(SenderPolicy::FromList({"127.0.0.2/32"}, errors), {{"127.0.0.2", true}, {"127.0.0.1", false}},
                 "single loopback");
    ExpectPolicy(SenderPolicy::FromList({"::ffff:10.0.0.1"}, errors), {{"10.0.0.1", true}}, "mapped entry");
    // An empty list is still a list: it refuses even loopback, unlike having no list at all.
    ExpectPolicy(SenderPolicy::FromList({}, errors), {{"127.0.0.1", false}}, "empty list");
    // One stream serves all the lists above, so a complaint about any of their entries shows up
    // here.
    EXPECT_EQ(errors.str(), "");
}

TEST(SenderPolicy, SkipsAndReportsEntriesThatAreNoAddress) {
    std::ostringstream errors;
    // A prefix length of 99 exceeds the 32 bits of an IPv4 address. Bad entries are skipped one by
    // one, and the good entry after them still counts.
    const SenderPolicy policy = SenderPolicy::FromList({"show-net", "10.0.0.0/99", "10.0.0.1"}, errors);
    ExpectPolicy(policy, {{"10.0.0.1", true}, {"10.0.0.2", false}}, "bad entries");
    EXPECT_EQ(errors.str(),
              "Ignoring OSC allowed sender \"show-net\": not an address, a CIDR prefix or \"any\".\n"
              "Ignoring OSC allowed sender \"10.0.0.0/99\": not an address, a CIDR prefix or \"any\".\n");
}

TEST(SenderPolicy, SettingsWithoutAListAllowLoopback) {
    EXPECT_TRUE(SenderPolicy::ForSettings(std::nullopt).Allows(QHostAddress::LocalHost));
    EXPECT_FALSE(SenderPolicy::ForSettings(std::vector<std::string>{"10.0.0.1"}).Allows(QHostAddress::LocalHost));
}

class ManualClock {
public:
    DroppedSenderLog::Clock clock() {
        // The returned function keeps a pointer to this object, so the ManualClock must outlive
        // the log that uses it.
        return [this] { return now_; };
    }
    void advance(std::chrono::seconds by) { now_ += by; }

private:
    DroppedSenderLog::TimePoint now_{};
};

TEST(DroppedSenderLog, OneLinePerSenderPerMinuteWithTheSuppressedCount) {
    ManualClock clock;
    DroppedSenderLog log(clock.clock());
    using Line = std::optional<std::string>;

    EXPECT_EQ(log.Dropped("10.0.0.9"), Line("Dropped OSC datagram from 10.0.0.9: sender not allowed."));
    EXPECT_EQ(log.Dropped("10.0.0.9"), std::nullopt);
    EXPECT_EQ(log.Dropped("10.0.0.8"), Line("Dropped OSC datagram from 10.0.0.8: sender not allowed."));
    clock.advance(std::chrono::seconds(59));
    EXPECT_EQ(log.Dropped("10.0.0.9"), std::nullopt);
    clock.advance(std::chrono::seconds(1));
    // At 59 + 1 = 60 seconds after the first line the next one is due. The 2 are the silent calls
    // at 0 and 59 seconds; the call that reports them is not counted.
    EXPECT_EQ(log.Dropped("10.0.0.9"),
              Line("Dropped OSC datagram from 10.0.0.9: sender not allowed (2 more dropped since the last report)."));
    EXPECT_EQ(log.Dropped("10.0.0.9"), std::nullopt);
}

TEST(DroppedSenderLog, ATableFullOfSendersSharesOneLineForTheRest) {
    ManualClock clock;
    // There is room for two senders: a and b fill it, c gets the shared line, and d and e stay
    // silent because that line has its own interval.
    DroppedSenderLog log(clock.clock(), 2);
    EXPECT_TRUE(log.Dropped("a"));
    EXPECT_TRUE(log.Dropped("b"));
    EXPECT_EQ(log.Dropped("c"),
              std::optional<std::string>("Dropped OSC datagram from further senders (too many to track): sender not allowed."));
    EXPECT_EQ(log.Dropped("d"), std::nullopt);
    EXPECT_EQ(log.Dropped("e"), std::nullopt);
    EXPECT_EQ(log.SenderCount(), 2u);

    // Once the known senders have been quiet for a minute their places are free again.
    clock.advance(DroppedSenderLog::kInterval);
    EXPECT_EQ(log.Dropped("f"), std::optional<std::string>("Dropped OSC datagram from f: sender not allowed."));
    // Both a and b are gone, not just the one whose place f needed; otherwise the count would be
    // 2.
    EXPECT_EQ(log.SenderCount(), 1u);
}

}  // namespace
}  // namespace zarn::osc
