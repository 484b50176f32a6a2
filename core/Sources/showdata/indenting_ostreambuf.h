#pragma once
// Indents every line written to a stream while it is installed: the stream's
// own buffer is remembered, and each line gets `indent` blanks in front.
// Installing a second one on the same stream nests the indents.
#include <ostream>
#include <streambuf>
#include <string>

#include "zarn_core_export.h"

namespace zarn_midi {

class ZARN_CORE_API IndentingOStreambuf : public std::streambuf {
public:
    IndentingOStreambuf(std::ostream& out, int indent);
    // Puts the remembered buffer back on the stream.
    ~IndentingOStreambuf() override;
    IndentingOStreambuf(const IndentingOStreambuf&) = delete;
    IndentingOStreambuf& operator=(const IndentingOStreambuf&) = delete;

protected:
    int_type overflow(int_type ch) override;
    int sync() override;

private:
    std::ostream* owner_;
    std::streambuf* target_;
    std::string indent_;
    bool atLineStart_ = true;
};

}  // namespace zarn_midi
