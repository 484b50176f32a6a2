#include "kit/stack_trace.h"

#include <cxxabi.h>
#include <execinfo.h>

#include <cstdlib>
#include <memory>

#include "kit/cout_buffer.h"

namespace kit {

namespace {

// "module(mangled+0x12) [0x...]" -> the demangled name, else the text as given.
std::string ReadableFrame(const char* symbol) {
    std::string text = symbol;
    const auto open = text.find('(');
    const auto plus = text.find('+', open == std::string::npos ? 0 : open);
    if (open == std::string::npos || plus == std::string::npos || plus == open + 1) return text;
    const std::string mangled = text.substr(open + 1, plus - open - 1);
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(mangled.c_str(), nullptr, nullptr, &status),
                                               &std::free);
    return status == 0 && name ? std::string(name.get()) : mangled;
}

// Not inlined, so that the frames to skip are always there.
__attribute__((noinline)) std::vector<std::string> Frames(unsigned depth, unsigned skip) {
    std::vector<void*> addresses(depth + skip);
    const int count = ::backtrace(addresses.data(), static_cast<int>(addresses.size()));
    std::vector<std::string> frames;
    if (count <= static_cast<int>(skip)) return frames;
    std::unique_ptr<char*, void (*)(void*)> symbols(::backtrace_symbols(addresses.data(), count), &std::free);
    for (int i = static_cast<int>(skip); i < count; ++i) {
        frames.push_back(symbols ? ReadableFrame(symbols.get()[i]) : std::string("?"));
    }
    return frames;
}

void Print(const std::vector<std::string>& frames, CoutBuffer& out) {
    for (std::size_t i = 0; i < frames.size(); ++i) out << "  #" << i << ' ' << frames[i] << kit::endl;
}

}  // namespace

// Frames() and this function are skipped.
__attribute__((noinline)) std::vector<std::string> GetStackTrace(unsigned depth) { return Frames(depth, 2); }

__attribute__((noinline)) void PrintStackTrace(unsigned depth) {
    CoutBuffer out;
    Print(Frames(depth, 2), out);
}

__attribute__((noinline)) void PrintStackTrace(unsigned depth, std::ostream& target) {
    CoutBuffer out(target);
    Print(Frames(depth, 2), out);
}

}  // namespace kit
