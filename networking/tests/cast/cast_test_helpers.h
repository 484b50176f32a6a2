#pragma once
// Shared pieces of the cast client tests: time-outs, recorders and the check
// that a fake server saw exactly the expected bytes.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <streambuf>
#include <string>
#include <utility>
#include <vector>

#include "networking/Sources/report_progress_callback.h"
#include "tests/support/cast/fake_cast_server.h"
#include "tests/support/hex_bytes.h"

namespace zarn::networking::test {

// Exchanges that must succeed get a generous bound; only rows that wait for a
// time-out on purpose use the short one.
constexpr int kTimeoutMs = 10000;
constexpr int kShortTimeoutMs = 200;

struct ProgressRecorder : IReportProgressCallback {
    void ReportProgress(std::string status) override { statuses.push_back(std::move(status)); }
    void ReportProgress(std::string item, uint64_t done, uint64_t total) override {
        items.push_back(std::move(item));
        progress.emplace_back(done, total);
    }

    std::vector<std::string> statuses;
    std::vector<std::string> items;
    std::vector<std::pair<uint64_t, uint64_t>> progress;
};

// A stream buffer that keeps the bytes and the size of every write.
class WriteRecorder : public std::streambuf {
public:
    std::vector<uint8_t> bytes;
    std::vector<std::streamsize> writes;

protected:
    std::streamsize xsputn(const char* s, std::streamsize n) override {
        bytes.insert(bytes.end(), s, s + n);
        writes.push_back(n);
        return n;
    }
    int_type overflow(int_type c) override {
        if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
        const char ch = traits_type::to_char_type(c);
        return xsputn(&ch, 1) == 1 ? c : traits_type::eof();
    }
};

inline std::vector<uint8_t> Bytes(const std::string& text) { return {text.begin(), text.end()}; }

// Waits for the server and checks that it ran its whole script and that the
// client sent exactly these bytes.
inline void ExpectServerSaw(zarn::test::FakeCastServer& server, const std::string& hex) {
    server.Wait();
    EXPECT_THAT(server.Mismatches(), ::testing::IsEmpty());
    EXPECT_TRUE(server.Completed());
    EXPECT_EQ(server.Received(), zarn::test::HexToBytes(hex));
}

// Runs body and expects an exception of type E whose what() is the text.
template <typename E, typename Body>
void ExpectThrowWithText(Body&& body, const std::string& text) {
    try {
        body();
        ADD_FAILURE() << "expected an exception: " << text;
    } catch (const E& e) {
        EXPECT_EQ(std::string(e.what()), text);
    }
}

}  // namespace zarn::networking::test
