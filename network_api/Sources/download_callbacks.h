#pragma once
// The progress sink of a show download and the counters of one transfer.
#include <cstdint>
#include <functional>
#include <string>

namespace zarn::networking {

// Filled by the program and shared, through a std::shared_ptr, by the show
// download flow and all its download threads. `progress` and
// `downloadFailed` are called concurrently from the download threads;
// `status` and `totalBytes` from the flow's own thread. This library never
// calls `error`. A member without a target is skipped.
struct DownloadCallbacks {
    std::function<void(std::string text)> status;
    std::function<void(std::string text)> downloadFailed;
    std::function<void(std::string item, int64_t done, int64_t total)> progress;
    // The listed size of every file to fetch, summed without wrapping.
    std::function<void(uint64_t bytes)> totalBytes;
    std::function<void(std::string text)> error;
};

struct DownloadMetrics {
    uint64_t callbacks = 0;     // progress calls so far
    int64_t totalDownload = 0;  // bytes received at the latest progress call
    double startTime = 0;       // seconds since 1970, millisecond resolution
    double endTime = 0;         // 0 until the transfer completes
    double downloadTime = 0;    // endTime - startTime
};

}  // namespace zarn::networking
