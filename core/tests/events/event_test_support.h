#pragma once
// Small helpers shared by the event and sequence tests.
#include <cstdio>
#include <istream>
#include <sstream>
#include <streambuf>
#include <string>

#include "kit/cout_buffer.h"

namespace events_test {

// Bytes as upper-case hex pairs separated by blanks, for readable failures.
inline std::string Hex(const std::string& bytes) {
    std::string text;
    for (unsigned char byte : bytes) {
        char pair[4];
        std::snprintf(pair, sizeof pair, "%02X ", byte);
        text += pair;
    }
    if (!text.empty()) text.pop_back();
    return text;
}

// What a writer produces into a fresh std::ostream and into a kit::CoutBuffer.
struct BothSinks {
    std::string stream;
    std::string buffer;
};

template <class Write>
BothSinks WriteToBothSinks(Write write) {
    BothSinks result;
    std::ostringstream direct;
    write(direct);
    result.stream = direct.str();
    std::ostringstream target;
    {
        kit::CoutBuffer buffer(target);
        write(buffer);
    }
    result.buffer = target.str();
    return result;
}

// A stream over bytes that cannot seek, as a pipe or socket would be.
class UnseekableBuffer : public std::streambuf {
public:
    explicit UnseekableBuffer(std::string bytes) : bytes_(std::move(bytes)) {
        setg(bytes_.data(), bytes_.data(), bytes_.data() + bytes_.size());
    }

private:
    std::string bytes_;
};

class UnseekableStream : public std::istream {
public:
    explicit UnseekableStream(std::string bytes) : std::istream(nullptr), buffer_(std::move(bytes)) { rdbuf(&buffer_); }

private:
    UnseekableBuffer buffer_;
};

}  // namespace events_test
