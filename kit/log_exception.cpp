#include "kit/log_exception.h"

#include <chrono>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <iostream>
#include <mutex>

#include "kit/thread_names.h"

namespace kit {
namespace {

std::mutex& LogMutex() {
    static std::mutex m;
    return m;
}

std::string& LogPath() {
    static std::string path;
    return path;
}

std::string UtcNow() {
    const auto now = std::chrono::system_clock::now();
    const std::time_t t = std::chrono::system_clock::to_time_t(now);
    std::tm tm{};
    gmtime_r(&t, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y-%m-%dT%H:%M:%SZ", &tm);
    return buf;
}

}  // namespace

void SetThreadExceptionLogPath(const std::string& path) {
    std::lock_guard lock(LogMutex());
    LogPath() = path;
}

void LogException(const std::string& what, const char* file, int line) noexcept {
    try {
        std::string record = UtcNow() + " [" + threadNames.GetNameOfCurrentThread() + "] " +
                             (file ? file : "?") + ":" + std::to_string(line) + " " + what;
        for (char& c : record) {
            if (c == '\n' || c == '\r') c = ' ';
        }
        record += '\n';
        std::lock_guard lock(LogMutex());
        if (!LogPath().empty()) {
            std::ofstream out(LogPath(), std::ios::app | std::ios::binary);
            if (out.write(record.data(), static_cast<std::streamsize>(record.size())).flush()) return;
        }
        std::cerr << record << std::flush;
    } catch (...) {
        // Reporting must never become a second failure.
    }
}

}  // namespace kit
