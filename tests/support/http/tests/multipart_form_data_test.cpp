// The multipart reader of the fake service: parts in order with their headers
// and exact bytes, boundaries quoted or not, and refusal of broken bodies so
// a sharing test can never pass on a misread upload.
#include "tests/support/http/multipart_form_data.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace zarn::test {
namespace {

TEST(MultipartBoundary, ReadsTheParameterQuotedOrNot) {
    struct Case {
        const char* contentType;
        std::optional<std::string> boundary;
    };
    // The rows cover letter case in both the type and the parameter name, a missing space after
    // ";", and another parameter ahead of the boundary. An empty quoted boundary counts as none,
    // and a boundary on another multipart type is ignored.
    const std::vector<Case> cases = {
        {"multipart/form-data; boundary=\"boundary_.oOo._AbC\"", "boundary_.oOo._AbC"},
        {"Multipart/Form-Data;boundary=xyz", "xyz"},
        {"multipart/form-data; charset=utf-8; BOUNDARY=b-1", "b-1"},
        {"multipart/form-data", std::nullopt},
        {"multipart/form-data; boundary=\"\"", std::nullopt},
        {"multipart/mixed; boundary=xyz", std::nullopt},
        {"application/json", std::nullopt},
    };
    for (const auto& row : cases) {
        EXPECT_EQ(MultipartBoundary(row.contentType), row.boundary) << row.contentType;
    }
}

TEST(ParseMultipart, PartsInOrderWithHeadersAndExactBytes) {
    // The file bytes hold NUL, CR LF and near-delimiters, which must stay in the body.
    const std::string file("\x00\x01\r\n--b\r\n-bX--bX\xff", 17);
    const std::string body =
        "--bX\r\n"
        "Content-Disposition: form-data; name=\"license_uuid\"\r\n\r\n"
        "L-1\r\n"
        "--bX\r\n"
        "Content-Type: application/octet-stream\r\n"
        "Content-Disposition:form-data; name=\"uploaded_file\"; filename=\"a.logdata\"\r\n\r\n" +
        file +
        "\r\n--bX\r\n"
        "Content-Disposition: form-data; name=\"empty\"\r\n\r\n"
        "\r\n--bX--\r\n";

    const auto parts = ParseMultipart("bX", body);

    ASSERT_EQ(parts.size(), 3u);
    EXPECT_EQ(parts[0].headers, (HttpHeaders{{"Content-Disposition", "form-data; name=\"license_uuid\""}}));
    EXPECT_EQ(parts[0].body, "L-1");
    EXPECT_EQ(parts[1].headers.size(), 2u);
    EXPECT_EQ(parts[1].Header("content-type"), "application/octet-stream");
    // This header was sent without a space after its colon, so the value must come out the same
    // with or without one.
    EXPECT_EQ(parts[1].Header("CONTENT-DISPOSITION"), "form-data; name=\"uploaded_file\"; filename=\"a.logdata\"");
    // Only a line break followed by "--bX" ends a part. The file has "\r\n--b" without the X and
    // "--bX" without a line break before it, so neither cuts it short.
    EXPECT_EQ(parts[1].body, file);
    // The blank line is followed directly by the line break of the closing delimiter, which leaves
    // zero bytes between them.
    EXPECT_EQ(parts[2].body, "");
    EXPECT_EQ(parts[2].Header("Content-Type"), std::nullopt);
}

TEST(ParseMultipart, PreambleAndHeaderlessParts) {
    // The second line break after "--q" is the blank line itself, so "bare" is body and not a
    // header. The body also ends right at the closing dashes, without a final line break.
    const auto parts = ParseMultipart("q", "ignored preamble\r\n--q\r\n\r\nbare\r\n--q--");
    ASSERT_EQ(parts.size(), 1u);
    EXPECT_TRUE(parts[0].headers.empty());
    EXPECT_EQ(parts[0].body, "bare");
    // A closing delimiter at the very start is a complete body with no parts, not an error.
    EXPECT_TRUE(ParseMultipart("q", "--q--\r\n").empty());
}

TEST(ParseMultipart, RefusesBrokenBodies) {
    // Each body breaks one rule: the first has a single dash before its "q", and "--q" alone ends
    // where a line break or the closing dashes must follow.
    const std::vector<std::pair<const char*, std::string>> cases = {
        {"no opening delimiter", "Content-Disposition: form-data\r\n\r\nx\r\n-q--"},
        {"no closing delimiter", "--q\r\nA: b\r\n\r\nbody without end"},
        {"cut after a delimiter", "--q"},
        {"no blank line", "--q\r\nA: b\r\n"},
        {"header without colon", "--q\r\nnot a header\r\n\r\nx\r\n--q--"},
        {"text after delimiter", "--qX\r\n\r\nx\r\n--q--"},
    };
    for (const auto& [name, body] : cases) {
        // Only the exception type is checked, so the row's name tells which case failed.
        EXPECT_THROW(ParseMultipart("q", body), std::runtime_error) << name;
    }
}

TEST(ParseMultipart, RequestNeedsAMultipartContentType) {
    HttpRequestRecord request;
    request.body = "--q\r\n\r\nx\r\n--q--";
    EXPECT_THROW(ParseMultipartRequest(request), std::runtime_error);
    // A header that is present but of another type must be refused as well, and its lower-case
    // name must still be found.
    request.headers = {{"content-type", "text/plain"}};
    EXPECT_THROW(ParseMultipartRequest(request), std::runtime_error);
    request.headers = {{"content-type", "multipart/form-data; boundary=q"}};
    ASSERT_EQ(ParseMultipartRequest(request).size(), 1u);
}

}  // namespace
}  // namespace zarn::test
