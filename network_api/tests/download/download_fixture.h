#pragma once
// The common frame of the download tests: an application object for the
// nested event loops, a fake service on 127.0.0.1 that the service
// addresses point at, a temporary show folder and a callbacks record that
// keeps every call.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <tuple>
#include <vector>

#include "tests/support/qt/qt_event_loop.h"
#include "network_api/Sources/download_callbacks.h"
#include "network_api/Sources/download_plan.h"
#include "tests/support/http/fake_http_server.h"
#include "tests/support/http/scoped_idle_timeout.h"
#include "tests/support/http/scoped_service_endpoints.h"
#include "tests/support/temp_dir.h"

namespace zarn::networking::test {

using zarn::test::EnsureApplication;

std::string ReadFile(const std::string& path);

// What the callbacks saw; safe from the download threads.
class CallbackLog {
public:
    struct Progress {
        std::string item;
        int64_t done;
        int64_t total;
    };

    // A record whose five members write into this log.
    std::shared_ptr<DownloadCallbacks> Callbacks();

    std::vector<std::string> Statuses() const;
    std::vector<std::string> Failures() const;
    std::vector<Progress> ProgressOf(const std::string& item) const;
    std::vector<Progress> AllProgress() const;
    std::vector<uint64_t> Totals() const;

private:
    mutable std::mutex mutex_;
    std::vector<std::string> statuses_;
    std::vector<std::string> failures_;
    std::vector<Progress> progress_;
    std::vector<uint64_t> totals_;
};

class DownloadTest : public ::testing::Test {
protected:
    DownloadTest();

    // "<origin><path>" with a query that stands for the credentials of a
    // signed link.
    std::string Link(const std::string& path) const;
    // A plan entry for GET <path>, stored as `destination`, listing `size`.
    DownloadPlanEntry Entry(const std::string& path, const std::string& destination, int64_t size) const;
    // Serves the first web API's show information.
    void ServeShowInfo();

    zarn::test::FakeHttpServer server;
    zarn::test::ScopedServiceEndpoints endpoints{server.Origin()};
    zarn::test::TempDir temp;
    CallbackLog log;
};

}  // namespace zarn::networking::test
