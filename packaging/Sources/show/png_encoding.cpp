/*
 * Encodes raw RGB rows through libpng's simplified API into a buffer sized for the worst case,
 * then cuts it to the bytes used.
 */
#include "packaging/Sources/show/png_encoding.h"

#include <png.h>

#include <stdexcept>
#include <string>

namespace zarn::packaging {

std::vector<uint8_t> EncodeRgbPng(const uint8_t* rgb, uint32_t width, uint32_t height, size_t rowBytes) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = width;
    image.height = height;
    image.format = PNG_FORMAT_RGB;
    image.flags = PNG_IMAGE_FLAG_FAST;
    // The most a PNG of this image can take, so one pass encodes it.
    png_alloc_size_t size = PNG_IMAGE_PNG_SIZE_MAX(image);
    std::vector<uint8_t> png(size);
    // On the way in, size is the room in the buffer; on the way out, the bytes written, which the
    // resize below relies on. The stride counts components, which equals bytes for 8-bit RGB.
    if (png_image_write_to_memory(&image, png.data(), &size, 0, rgb, static_cast<png_int_32>(rowBytes), nullptr) == 0) {
        const std::string reason = image.message;
        png_image_free(&image);
        throw std::runtime_error("the page cannot be made a PNG image (" + reason + ")");
    }
    png.resize(size);
    return png;
}

}  // namespace zarn::packaging
