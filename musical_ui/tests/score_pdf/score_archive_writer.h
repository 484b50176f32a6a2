#pragma once
// Score archives made in code: solid-colour PNG pages (QImage) packed into a
// TAR by the plain writer, plain or gzip-compressed.
#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QString>
#include <string>
#include <vector>

#include "tests/support/score/score_archive_writer.h"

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
    std::vector<score::TarEntry> plain;
    for (const TarEntry& entry : entries) plain.push_back({entry.name, entry.data.toStdString()});
    return QByteArray::fromStdString(score::WriteTar(plain, gzip));
}

}  // namespace zarn::test
