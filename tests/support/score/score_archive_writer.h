#pragma once
// Score archives made in code without Qt: TARs written by libarchive, plain
// or gzip-compressed, and small grey PNG pages (stored deflate blocks, so no
// compressor is needed).
#include <archive.h>
#include <archive_entry.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace zarn::test::score {

struct TarEntry {
    std::string name;
    std::string data;
};

// A ustar archive of the entries in the given order, gzip-compressed when
// asked.
inline std::string WriteTar(const std::vector<TarEntry>& entries, bool gzip) {
    std::string out;
    archive* writer = archive_write_new();
    archive_write_set_format_ustar(writer);
    if (gzip) {
        archive_write_add_filter_gzip(writer);
        // No time of writing in the gzip header: the same entries give the
        // same bytes, so written seeds match the stored ones.
        archive_write_set_filter_option(writer, "gzip", "timestamp", nullptr);
    }
    // Whole blocks as they come: the last block is not padded.
    archive_write_set_bytes_in_last_block(writer, 1);
    archive_write_open(writer, &out, nullptr,
                       [](archive*, void* client, const void* buffer, size_t length) -> la_ssize_t {
                           static_cast<std::string*>(client)->append(static_cast<const char*>(buffer), length);
                           return static_cast<la_ssize_t>(length);
                       },
                       nullptr);
    for (const TarEntry& entry : entries) {
        archive_entry* header = archive_entry_new();
        archive_entry_set_pathname(header, entry.name.c_str());
        archive_entry_set_size(header, static_cast<la_int64_t>(entry.data.size()));
        archive_entry_set_filetype(header, AE_IFREG);
        archive_entry_set_perm(header, 0644);
        archive_write_header(writer, header);
        archive_write_data(writer, entry.data.data(), entry.data.size());
        archive_entry_free(header);
    }
    archive_write_close(writer);
    archive_write_free(writer);
    return out;
}

// The archive with its first header's size field set to `octalSize` (11
// octal digits) and the header's checksum made good again: an entry that
// claims more data than the archive holds.
inline std::string WithFirstSizeClaimed(std::string tar, const std::string& octalSize) {
    tar.replace(124, 11, octalSize);
    unsigned sum = 0;
    for (size_t i = 0; i < 512; ++i) sum += (i >= 148 && i < 156) ? ' ' : static_cast<unsigned char>(tar[i]);
    char field[8];
    std::snprintf(field, sizeof field, "%06o", sum);
    tar.replace(148, 7, std::string(field, 6) + '\0');
    return tar;
}

namespace detail {

inline std::uint32_t Crc32(const std::string& bytes, size_t from) {
    std::uint32_t crc = 0xFFFFFFFFu;
    for (size_t i = from; i < bytes.size(); ++i) {
        crc ^= static_cast<std::uint8_t>(bytes[i]);
        for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

inline void Put32(std::string& out, std::uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>((value >> shift) & 0xFF);
}

inline void Chunk(std::string& png, const char* type, const std::string& data) {
    Put32(png, static_cast<std::uint32_t>(data.size()));
    const size_t start = png.size();
    png += type;
    png += data;
    Put32(png, Crc32(png, start));
}

}  // namespace detail

// A grey PNG of width x height pixels, every pixel `shade`.
inline std::string GreyPng(std::uint8_t shade, std::uint32_t width = 8, std::uint32_t height = 8) {
    std::string raw;
    for (std::uint32_t y = 0; y < height; ++y) {
        raw += '\0';  // filter: none
        raw.append(width, static_cast<char>(shade));
    }
    // zlib stream of stored blocks (at most 65535 bytes each) and its Adler-32.
    std::string zlib = "\x78\x01";
    for (size_t at = 0; at < raw.size() || at == 0; at += 65535) {
        const size_t length = std::min<size_t>(65535, raw.size() - at);
        zlib += static_cast<char>(at + length >= raw.size() ? 1 : 0);
        zlib += static_cast<char>(length & 0xFF);
        zlib += static_cast<char>(length >> 8);
        zlib += static_cast<char>(~length & 0xFF);
        zlib += static_cast<char>((~length >> 8) & 0xFF);
        zlib.append(raw, at, length);
        if (raw.empty()) break;
    }
    std::uint32_t a = 1, b = 0;
    for (const char c : raw) {
        a = (a + static_cast<std::uint8_t>(c)) % 65521;
        b = (b + a) % 65521;
    }
    detail::Put32(zlib, (b << 16) | a);

    std::string header;
    detail::Put32(header, width);
    detail::Put32(header, height);
    header += std::string("\x08\x00\x00\x00\x00", 5);  // 8-bit grey, deflate, no filter set, no interlace
    std::string png = "\x89PNG\r\n\x1a\n";
    detail::Chunk(png, "IHDR", header);
    detail::Chunk(png, "IDAT", zlib);
    detail::Chunk(png, "IEND", "");
    return png;
}

}  // namespace zarn::test::score
