#pragma once
// A debug text sink that formats exactly like a std::ostream and writes
// whole lines at kit::endl, so lines from several threads never interleave.
#include <ostream>
#include <sstream>

#include "kit_export.h"

namespace kit {

struct EndLine {};
inline constexpr EndLine endl{};

class KIT_API CoutBuffer {
public:
    // Lines go to standard output.
    CoutBuffer();
    explicit CoutBuffer(std::ostream& target);
    ~CoutBuffer();
    CoutBuffer(const CoutBuffer&) = delete;
    CoutBuffer& operator=(const CoutBuffer&) = delete;

    template <typename T>
    CoutBuffer& operator<<(const T& value) {
        line_ << value;
        return *this;
    }
    CoutBuffer& operator<<(std::ios_base& (*manip)(std::ios_base&)) {
        line_ << manip;
        return *this;
    }
    CoutBuffer& operator<<(EndLine);

    // Writes a pending partial line.
    void flush();

private:
    std::ostream& target_;
    std::ostringstream line_;
};

}  // namespace kit
