#pragma once
// Pixels to a PNG file's bytes, in memory.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace zarn::packaging {

// Rows of 8-bit RGB pixels, `rowBytes` apart (at least 3 * width). Made for
// speed over size: a long score's pages are encoded while the director
// waits. Throws std::runtime_error in words when it cannot be encoded.
std::vector<uint8_t> EncodeRgbPng(const uint8_t* rgb, uint32_t width, uint32_t height, size_t rowBytes);

}  // namespace zarn::packaging
