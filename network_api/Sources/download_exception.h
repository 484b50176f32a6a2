#pragma once
#include <exception>
#include <string>

#include "zarn_networking_http_export.h"

namespace zarn_download {

// A show download that could not be completed; the text is shown to the operator.
class ZARN_NETWORKING_HTTP_API DownloadException : public std::exception {
public:
    explicit DownloadException(std::string message);
    DownloadException(const DownloadException&) = default;
    ~DownloadException() override;
    const char* what() const noexcept override;

private:
    std::string message_;
};

}  // namespace zarn_download
