// The leader's change log in parts: taken only whole, whatever order the
// parts come in, never from a part lost, repeated or of another log.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "show_sync/Sources/log_transfer.h"
#include "show_sync/Sources/show_identity.h"

namespace zarn::sync {
namespace {

std::string LogOf(std::size_t size) {
    std::string log;
    for (std::size_t at = 0; at < size; ++at) log += static_cast<char>('a' + at % 26);
    return log;
}

TEST(LogTransfer, SplitsIntoSafePartsThatMakeTheWhole) {
    for (const std::size_t size : {std::size_t{0}, std::size_t{1}, kLogPartBytes, kLogPartBytes + 1, 5 * kLogPartBytes}) {
        const std::string log = LogOf(size);
        const std::vector<std::string> parts = SplitLog(log);
        ASSERT_FALSE(parts.empty()) << size;
        std::string whole;
        for (const std::string& part : parts) {
            EXPECT_LE(part.size(), kLogPartBytes);
            whole += part;
        }
        EXPECT_EQ(whole, log) << size;
    }
}

// Feeds the parts in the order given; the whole log once, at the last.
std::vector<std::optional<std::string>> Feed(LogAssembler& assembler, const std::string& hash,
                                             const std::vector<std::string>& parts, const std::vector<int>& order) {
    std::vector<std::optional<std::string>> results;
    for (const int part : order) {
        results.push_back(assembler.Add(hash, part, static_cast<std::int32_t>(parts.size()),
                                        parts[static_cast<std::size_t>(part)]));
    }
    return results;
}

TEST(LogTransfer, TakesTheLogWholeInAnyOrderAndOnlyThen) {
    const std::string log = LogOf(3 * kLogPartBytes + 10);
    const std::string hash = BytesHash(log);
    const std::vector<std::string> parts = SplitLog(log);
    ASSERT_EQ(parts.size(), 4u);
    struct Case {
        const char* what;
        std::vector<int> order;
        std::optional<int> wholeAt;  // the feed whose answer is the log
    };
    const std::vector<Case> cases = {
        {"in order", {0, 1, 2, 3}, 3},
        {"reordered", {3, 1, 0, 2}, 3},
        {"a part repeated", {0, 0, 1, 2, 2, 3}, 5},
        {"a part lost", {0, 1, 3}, std::nullopt},
    };
    for (const Case& c : cases) {
        LogAssembler assembler;
        const auto results = Feed(assembler, hash, parts, c.order);
        for (std::size_t at = 0; at < results.size(); ++at) {
            if (c.wholeAt && static_cast<int>(at) == *c.wholeAt) {
                EXPECT_EQ(results[at], log) << c.what;
            } else {
                EXPECT_FALSE(results[at]) << c.what << " at " << at;
            }
        }
    }
}

TEST(LogTransfer, APartOfAnotherLogStartsAfreshAndAWrongHashIsNeverTaken) {
    const std::string before = LogOf(2 * kLogPartBytes);
    const std::string after = LogOf(2 * kLogPartBytes) + "edited";
    const std::vector<std::string> old = SplitLog(before);
    const std::vector<std::string> edited = SplitLog(after);
    LogAssembler assembler;
    // The first part of the older log, then the edited log whole: the old
    // part never mixes into the edited one.
    EXPECT_FALSE(assembler.Add(BytesHash(before), 0, static_cast<std::int32_t>(old.size()), old[0]));
    std::optional<std::string> whole;
    for (std::size_t part = 0; part < edited.size(); ++part) {
        whole = assembler.Add(BytesHash(after), static_cast<std::int32_t>(part),
                              static_cast<std::int32_t>(edited.size()), edited[part]);
    }
    EXPECT_EQ(whole, after);
    // Parts whose bytes do not make their hash: dropped, and nothing is left
    // behind for the next try.
    EXPECT_FALSE(assembler.Add(BytesHash(after), 0, 2, edited[0]));
    EXPECT_FALSE(assembler.Add(BytesHash(after), 1, 2, "altered"));
    EXPECT_FALSE(assembler.Add(BytesHash(after), 1, 2, edited[1]));
    // Numbers out of range change nothing.
    EXPECT_FALSE(assembler.Add("h", 2, 2, "x"));
    EXPECT_FALSE(assembler.Add("h", 0, 0, "x"));
}

}  // namespace
}  // namespace zarn::sync
