#pragma once
// Progress sink of long transfers. Header-only so that a program can
// implement it without linking the cast client library.
#include <cstdint>
#include <string>

namespace zarn::networking {

class IReportProgressCallback {
public:
    virtual ~IReportProgressCallback() = default;

    // A line of status text, e.g. which file is being fetched.
    virtual void ReportProgress(std::string status) = 0;
    // Bytes done of total for one item; the item text may be empty.
    virtual void ReportProgress(std::string item, uint64_t done, uint64_t total) = 0;

protected:
    IReportProgressCallback() = default;
    IReportProgressCallback(const IReportProgressCallback&) = default;
    IReportProgressCallback& operator=(const IReportProgressCallback&) = default;
};

}  // namespace zarn::networking
