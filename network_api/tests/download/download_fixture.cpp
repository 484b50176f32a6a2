/*
 * Implements what the download tests share: a recorder for the library's callbacks, links and plan
 * entries that point at the local fake server, and a ready show-information reply. The callbacks
 * append under one mutex, and the getters return copies made under the same mutex, so a test may
 * look at the log while calls still arrive.
 */
#include "network_api/tests/download/download_fixture.h"

#include <QCoreApplication>
#include <fstream>
#include <sstream>

namespace zarn::networking::test {

// A file that cannot be opened gives "", the same as an empty one, so tests that care check for
// existence separately.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// The functions hold a plain pointer to this log, so it must outlive each thread that may still
// call them.
std::shared_ptr<DownloadCallbacks> CallbackLog::Callbacks() {
    auto callbacks = std::make_shared<DownloadCallbacks>();
    callbacks->status = [this](std::string text) {
        std::lock_guard lock(mutex_);
        statuses_.push_back(std::move(text));
    };
    callbacks->downloadFailed = [this](std::string text) {
        std::lock_guard lock(mutex_);
        failures_.push_back(std::move(text));
    };
    callbacks->progress = [this](std::string item, int64_t done, int64_t total) {
        std::lock_guard lock(mutex_);
        progress_.push_back({std::move(item), done, total});
    };
    callbacks->totalBytes = [this](uint64_t bytes) {
        std::lock_guard lock(mutex_);
        totals_.push_back(bytes);
    };
    // Not recorded: a call fails the running test at once but does not stop it.
    callbacks->error = [](std::string) { ADD_FAILURE() << "the library called error"; };
    return callbacks;
}

std::vector<std::string> CallbackLog::Statuses() const {
    std::lock_guard lock(mutex_);
    return statuses_;
}

std::vector<std::string> CallbackLog::Failures() const {
    std::lock_guard lock(mutex_);
    return failures_;
}

// Keeps the order of arrival, so back() is the item's latest call.
std::vector<CallbackLog::Progress> CallbackLog::ProgressOf(const std::string& item) const {
    std::lock_guard lock(mutex_);
    std::vector<Progress> found;
    for (const auto& call : progress_) {
        if (call.item == item) found.push_back(call);
    }
    return found;
}

std::vector<CallbackLog::Progress> CallbackLog::AllProgress() const {
    std::lock_guard lock(mutex_);
    return progress_;
}

std::vector<uint64_t> CallbackLog::Totals() const {
    std::lock_guard lock(mutex_);
    return totals_;
}

// GoogleTest builds a new fixture for each test, so server, folder and log start fresh.
DownloadTest::DownloadTest() { EnsureApplication(); }

std::string DownloadTest::Link(const std::string& path) const {
    // The thread tests search their output for this signature value; change it here and those
    // checks would match nothing.
    return server.Origin() + path + "?Signature=s3cr3tSig&Expires=99";
}

DownloadPlanEntry DownloadTest::Entry(const std::string& path, const std::string& destination, int64_t size) const {
    DownloadPlanEntry entry;
    entry.file_type = "SONG";
    entry.destination = destination;
    entry.size = size;
    entry.link = Link(path);
    return entry;
}

void DownloadTest::ServeShowInfo() {
    server.Route("POST", "/getshowinfo",
                 zarn::test::HttpReply::Bytes(
                     200, R"({"show_info":{"customer_name":"Acme Theatre","show_name":"Big Show","license_id":"0A1b"}})"));
}

}  // namespace zarn::networking::test
