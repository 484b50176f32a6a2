#pragma once
// Score archives made in code: solid-colour PNG pages (QImage) packed into a
// TAR with libarchive's writer, plain or gzip-compressed.
#include <archive.h>
#include <archive_entry.h>

#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QString>
#include <string>
#include <vector>

namespace zarn::test {

inline QByteArray SolidPng(const QColor& color, QSize size = QSize(30, 40)) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(color);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

inline QString DataUrl(const QByteArray& png) {
    return QStringLiteral("data:image/png;base64,") + QString::fromLatin1(png.toBase64());
}

struct TarEntry {
    std::string name;
    QByteArray data;
};

// A ustar archive of the entries in the given order, gzip-compressed when
// asked.
inline QByteArray WriteTar(const std::vector<TarEntry>& entries, bool gzip) {
    QByteArray out;
    archive* writer = archive_write_new();
    archive_write_set_format_ustar(writer);
    if (gzip) archive_write_add_filter_gzip(writer);
    archive_write_open(writer, &out, nullptr,
                       [](archive*, void* client, const void* buffer, size_t length) -> la_ssize_t {
                           static_cast<QByteArray*>(client)->append(static_cast<const char*>(buffer),
                                                                    static_cast<qsizetype>(length));
                           return static_cast<la_ssize_t>(length);
                       },
                       nullptr);
    for (const TarEntry& entry : entries) {
        archive_entry* header = archive_entry_new();
        archive_entry_set_pathname(header, entry.name.c_str());
        archive_entry_set_size(header, entry.data.size());
        archive_entry_set_filetype(header, AE_IFREG);
        archive_entry_set_perm(header, 0644);
        archive_write_header(writer, header);
        archive_write_data(writer, entry.data.constData(), static_cast<size_t>(entry.data.size()));
        archive_entry_free(header);
    }
    archive_write_close(writer);
    archive_write_free(writer);
    return out;
}

}  // namespace zarn::test
