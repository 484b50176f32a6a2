#pragma once
// What the fuzz targets share: a failed check is a finding (the process
// aborts, so libFuzzer keeps the input), a scratch folder for readers that
// take a path, and a few small readers of the input bytes.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace zarn::fuzz {

[[noreturn]] void Fail(const std::string& what);
inline void Check(bool ok, const char* what) {
    if (!ok) Fail(what);
}

// A folder of this process, made on first use and removed at exit.
const std::string& ScratchFolder();
// Writes the bytes to <scratch>/<name> and returns the path.
std::string WriteScratchFile(const std::string& name, const uint8_t* data, size_t size);
std::string WriteScratchFile(const std::string& name, const std::string& text);
std::vector<uint8_t> ReadScratchFile(const std::string& path);

// Splits the leading selector byte off the input; false for an empty input.
bool TakeSelector(const uint8_t*& data, size_t& size, uint8_t& selector);

}  // namespace zarn::fuzz
