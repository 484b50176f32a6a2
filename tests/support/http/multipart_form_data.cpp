/*
 * Turns a recorded multipart/form-data request into its parts. The request-level function takes
 * the boundary from the Content-Type header and hands it with the raw body to the parser, which
 * moves one offset from delimiter to delimiter. The boundary step answers nullopt for a content
 * type that does not fit, while the other two throw std::runtime_error through one shared helper.
 */
#include "tests/support/http/multipart_form_data.h"

#include <stdexcept>

#include "kit/strings.h"

namespace zarn::test {

namespace {

std::string Trim(const std::string& text) {
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string::npos) return "";
    const auto last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}

[[noreturn]] void Malformed(const std::string& why) { throw std::runtime_error("malformed multipart body: " + why); }

}  // namespace

std::optional<std::string> MultipartPart::Header(const std::string& name) const {
    for (const auto& [key, value] : headers) {
        if (kit::to_lower(key) == kit::to_lower(name)) return value;
    }
    return std::nullopt;
}

std::optional<std::string> MultipartBoundary(const std::string& contentType) {
    const auto semicolon = contentType.find(';');
    // Without a ";" the position is npos, so substr takes the whole string as the type and the
    // loop below never runs.
    if (kit::to_lower(Trim(contentType.substr(0, semicolon))) != "multipart/form-data") return std::nullopt;
    size_t at = semicolon;
    while (at != std::string::npos) {
        const size_t next = contentType.find(';', at + 1);
        const std::string parameter =
            Trim(contentType.substr(at + 1, next == std::string::npos ? next : next - at - 1));
        const auto equals = parameter.find('=');
        if (equals != std::string::npos && kit::to_lower(Trim(parameter.substr(0, equals))) == "boundary") {
            std::string value = Trim(parameter.substr(equals + 1));
            // The size check keeps a lone quote from counting as both the opening and the closing
            // one.
            if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
                value = value.substr(1, value.size() - 2);
            if (value.empty()) return std::nullopt;
            return value;
        }
        at = next;
    }
    return std::nullopt;
}

std::vector<MultipartPart> ParseMultipart(const std::string& boundary, const std::string& body) {
    if (boundary.empty()) Malformed("empty boundary");
    const std::string delimiter = "--" + boundary;
    // The first delimiter may open the body or follow a preamble line.
    size_t at = 0;
    if (body.compare(0, delimiter.size(), delimiter) != 0) {
        // Searching with the line break in front accepts the delimiter only at the start of a
        // line; the += 2 then skips that break, so both branches leave `at` on the dashes.
        at = body.find("\r\n" + delimiter);
        if (at == std::string::npos) Malformed("no opening delimiter");
        at += 2;
    }
    at += delimiter.size();

    std::vector<MultipartPart> parts;
    for (;;) {
        if (body.compare(at, 2, "--") == 0) return parts;  // the closing delimiter
        // Transport padding may follow a delimiter before its line break.
        while (at < body.size() && (body[at] == ' ' || body[at] == '\t')) ++at;
        // This also refuses a longer boundary: with "q" as the boundary, "--qX" leaves "X" here.
        if (body.compare(at, 2, "\r\n") != 0) Malformed("delimiter not followed by a line break");
        at += 2;

        MultipartPart part;
        const size_t headEnd = body.find("\r\n\r\n", at);
        // A part without headers starts with its blank line at once.
        if (body.compare(at, 2, "\r\n") == 0) {
            at += 2;
        } else {
            if (headEnd == std::string::npos) Malformed("part without a blank line after its headers");
            size_t line = at;
            // The blank line begins at headEnd + 2, so the loop stops there. For "A: b\r\n\r\n"
            // from offset 0, headEnd is 4, the one header moves `line` to 6, and the body starts
            // at 8.
            while (line < headEnd + 2) {
                const size_t lineEnd = body.find("\r\n", line);
                const std::string text = body.substr(line, lineEnd - line);
                const auto colon = text.find(':');
                if (colon == std::string::npos) Malformed("header line without \":\"");
                part.headers.emplace_back(text.substr(0, colon), Trim(text.substr(colon + 1)));
                line = lineEnd + 2;
            }
            at = headEnd + 4;
        }

        // The line break before a delimiter belongs to the delimiter, not to the part; found right
        // at `at`, it gives an empty body.
        const size_t end = body.find("\r\n" + delimiter, at);
        if (end == std::string::npos) Malformed("no closing delimiter");
        part.body = body.substr(at, end - at);
        parts.push_back(std::move(part));
        at = end + 2 + delimiter.size();
    }
}

std::vector<MultipartPart> ParseMultipartRequest(const HttpRequestRecord& request) {
    const auto contentType = request.Header("Content-Type");
    if (!contentType) Malformed("the request has no Content-Type");
    const auto boundary = MultipartBoundary(*contentType);
    if (!boundary) Malformed("not multipart/form-data with a boundary: " + *contentType);
    return ParseMultipart(*boundary, request.body);
}

}  // namespace zarn::test
