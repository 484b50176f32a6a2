#pragma once
// Reads a multipart/form-data request body as the fake service received it,
// so tests can check each part's headers and exact bytes in order.
#include <optional>
#include <string>
#include <vector>

#include "tests/support/http/fake_http_server.h"

namespace zarn::test {

struct MultipartPart {
    HttpHeaders headers;  // in arrival order, names as sent
    std::string body;     // the bytes between the blank line and the next delimiter

    // The first header of that name, compared without letter case.
    std::optional<std::string> Header(const std::string& name) const;
};

// The boundary parameter of a "multipart/form-data" content type, quoted or
// not; nothing when the type is another or carries no boundary.
std::optional<std::string> MultipartBoundary(const std::string& contentType);

// The parts of `body` in order. Throws std::runtime_error naming what is
// wrong when the body is not a complete multipart body for `boundary`: no
// opening delimiter, a part without a blank line after its headers, a header
// line without ":", or no closing delimiter.
std::vector<MultipartPart> ParseMultipart(const std::string& boundary, const std::string& body);

// Both steps for a recorded request: its Content-Type header, then its body.
std::vector<MultipartPart> ParseMultipartRequest(const HttpRequestRecord& request);

}  // namespace zarn::test
