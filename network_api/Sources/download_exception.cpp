/*
 * The exception owns its message, so the pointer from what() lasts as long as the object.
 */
#include "network_api/Sources/download_exception.h"

namespace zarn_download {

DownloadException::DownloadException(std::string message) : message_(std::move(message)) {}

DownloadException::~DownloadException() = default;

const char* DownloadException::what() const noexcept { return message_.c_str(); }

}  // namespace zarn_download
