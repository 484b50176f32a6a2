#include "tests/support/output_capture.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <stdexcept>

namespace zarn::test {

namespace {

void FlushAll() {
    std::cout.flush();
    std::cerr.flush();
    std::fflush(stdout);
    std::fflush(stderr);
}

int TemporaryFile() {
    char name[] = "/tmp/zarn_capture_XXXXXX";
    const int fd = ::mkstemp(name);
    if (fd < 0) throw std::runtime_error("output capture: no temporary file");
    ::unlink(name);
    return fd;
}

std::string ReadAll(int fd) {
    std::string text;
    if (fd < 0) return text;
    char buffer[4096];
    for (off_t at = 0;;) {
        const ssize_t n = ::pread(fd, buffer, sizeof buffer, at);
        if (n <= 0) break;
        text.append(buffer, static_cast<size_t>(n));
        at += n;
    }
    return text;
}

}  // namespace

OutputCapture::OutputCapture() {
    FlushAll();
    outFile_ = TemporaryFile();
    errFile_ = TemporaryFile();
    savedOut_ = ::dup(1);
    savedErr_ = ::dup(2);
    ::dup2(outFile_, 1);
    ::dup2(errFile_, 2);
}

OutputCapture::~OutputCapture() {
    Stop();
    ::close(outFile_);
    ::close(errFile_);
}

void OutputCapture::Stop() {
    if (savedOut_ < 0) return;
    FlushAll();
    ::dup2(savedOut_, 1);
    ::dup2(savedErr_, 2);
    ::close(savedOut_);
    ::close(savedErr_);
    savedOut_ = savedErr_ = -1;
}

std::string OutputCapture::Out() const {
    FlushAll();
    return ReadAll(outFile_);
}

std::string OutputCapture::Err() const {
    FlushAll();
    return ReadAll(errFile_);
}

}  // namespace zarn::test
