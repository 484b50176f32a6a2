#pragma once
// Captures what the process writes to file descriptors 1 and 2 (std::cout,
// std::cerr, printf, Qt's messages alike) while the object lives, so a test
// can check that no secret reaches the output.
#include <string>

namespace zarn::test {

class OutputCapture {
public:
    OutputCapture();
    ~OutputCapture();
    OutputCapture(const OutputCapture&) = delete;
    OutputCapture& operator=(const OutputCapture&) = delete;

    // Restores the descriptors; later calls change nothing.
    void Stop();
    // What was written so far (Stop() first for the complete text).
    std::string Out() const;
    std::string Err() const;

private:
    int savedOut_ = -1;
    int savedErr_ = -1;
    int outFile_ = -1;
    int errFile_ = -1;
};

}  // namespace zarn::test
