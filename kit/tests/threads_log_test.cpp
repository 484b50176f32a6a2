#include <gtest/gtest.h>

#include <pthread.h>

#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "kit/log_exception.h"
#include "kit/thread_names.h"
#include "tests/support/temp_dir.h"

namespace {

TEST(KitThreadNames, KeepsTheFullNameAndGivesTheOsItsFifteen) {
    std::string osName;
    std::string fullName;
    std::thread worker([&] {
        kit::threadNames.SetNameOfCurrentThread("EventDispatchThread");
        char buffer[32] = {};
        pthread_getname_np(pthread_self(), buffer, sizeof buffer);
        osName = buffer;
        fullName = kit::threadNames.GetNameOfCurrentThread();
    });
    worker.join();
    EXPECT_EQ(osName, "EventDispatchTh");
    EXPECT_EQ(fullName, "EventDispatchThread");
}

TEST(KitLogException, ConcurrentRecordsStayWholeLines) {
    zarn::test::TempDir dir;
    const std::string log = dir.file("zarn.threaderr");
    kit::SetThreadExceptionLogPath(log);
    constexpr int kThreads = 8;
    constexpr int kRecords = 200;
    const std::string payload(300, 'p');
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            kit::threadNames.SetNameOfCurrentThread("worker" + std::to_string(t));
            for (int i = 0; i < kRecords; ++i) kit::LogException("boom\n" + payload, "file.cpp", t);
        });
    }
    for (auto& thread : threads) thread.join();
    kit::SetThreadExceptionLogPath("");

    std::ifstream in(log);
    std::string line;
    int lines = 0;
    while (std::getline(in, line)) {
        ++lines;
        EXPECT_NE(line.find("] file.cpp:"), std::string::npos) << line;
        EXPECT_NE(line.find("boom " + payload), std::string::npos) << "newlines inside a record are flattened";
        EXPECT_EQ(line.substr(line.size() - payload.size()), payload);
    }
    EXPECT_EQ(lines, kThreads * kRecords);
}

}  // namespace
