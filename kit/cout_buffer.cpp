#include "kit/cout_buffer.h"

#include <iostream>
#include <mutex>

namespace kit {
namespace {
std::mutex& OutputMutex() {
    static std::mutex m;
    return m;
}
}  // namespace

CoutBuffer::CoutBuffer() : target_(std::cout) {}
CoutBuffer::CoutBuffer(std::ostream& target) : target_(target) {}
CoutBuffer::~CoutBuffer() { flush(); }

CoutBuffer& CoutBuffer::operator<<(EndLine) {
    line_ << '\n';
    flush();
    return *this;
}

void CoutBuffer::flush() {
    const std::string text = line_.str();
    if (text.empty()) return;
    {
        std::lock_guard lock(OutputMutex());
        target_ << text << std::flush;
    }
    line_.str({});
}

}  // namespace kit
