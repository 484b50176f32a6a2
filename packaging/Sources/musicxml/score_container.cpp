#include "packaging/Sources/musicxml/score_container.h"

#include <archive.h>
#include <archive_entry.h>

#include <QStringDecoder>
#include <QXmlStreamReader>
#include <algorithm>
#include <initializer_list>
#include <memory>
#include <optional>
#include <utility>

#include "packaging/Sources/musicxml/score_xml.h"
#include "packaging/Sources/normalise/normalised_song.h"

namespace zarn::packaging {
namespace {

struct ArchiveFree {
    void operator()(archive* reader) const { archive_read_free(reader); }
};
using ZipReader = std::unique_ptr<archive, ArchiveFree>;

ZipReader OpenZip(const std::vector<uint8_t>& bytes) {
    ZipReader reader(archive_read_new());
    if (!reader || archive_read_support_format_zip(reader.get()) != ARCHIVE_OK ||
        archive_read_open_memory(reader.get(), bytes.data(), bytes.size()) != ARCHIVE_OK) {
        throw SongRefused("it is a damaged zip file");
    }
    return reader;
}

std::string ZipError(archive* reader) {
    const char* reason = archive_error_string(reader);
    return reason == nullptr ? std::string("damaged") : OneLine(reason);
}

// The bytes of one member, or nullopt when the zip does not hold it. Only
// the members asked for are decompressed, each up to the cap.
std::string SizeWords(uint64_t bytes) {
    constexpr uint64_t kMegabyte = uint64_t{1} << 20;
    return bytes % kMegabyte == 0 ? std::to_string(bytes / kMegabyte) + " MB" : std::to_string(bytes) + " bytes";
}

std::optional<QByteArray> ZipMember(const std::vector<uint8_t>& bytes, const std::string& name,
                                              uint64_t maxBytes) {
    const ZipReader reader = OpenZip(bytes);
    archive_entry* entry = nullptr;
    for (;;) {
        const int header = archive_read_next_header(reader.get(), &entry);
        if (header == ARCHIVE_EOF) return std::nullopt;
        if (header != ARCHIVE_OK && header != ARCHIVE_WARN) {
            throw SongRefused("it is a damaged zip file: " + ZipError(reader.get()));
        }
        const char* path = archive_entry_pathname(entry);
        if (path == nullptr || name != path) continue;
        QByteArray data;
        // Reserved whole when the zip says its size, so a large score is not copied as it grows.
        if (archive_entry_size_is_set(entry) != 0 && static_cast<uint64_t>(archive_entry_size(entry)) <= maxBytes) {
            data.reserve(static_cast<qsizetype>(archive_entry_size(entry)));
        }
        const void* block = nullptr;
        size_t size = 0;
        la_int64_t offset = 0;
        int status = ARCHIVE_OK;
        while ((status = archive_read_data_block(reader.get(), &block, &size, &offset)) == ARCHIVE_OK) {
            if (static_cast<uint64_t>(data.size()) + size > maxBytes) {
                throw SongRefused("its member \"" + OneLine(name) + "\" holds more than " + SizeWords(maxBytes));
            }
            data.append(static_cast<const char*>(block), static_cast<qsizetype>(size));
        }
        if (status != ARCHIVE_EOF) {
            throw SongRefused("its member \"" + OneLine(name) + "\" cannot be read: " + ZipError(reader.get()));
        }
        return data;
    }
}

// The first member that is a score when the container names none.
std::optional<std::string> FirstScoreMember(const std::vector<uint8_t>& bytes) {
    const ZipReader reader = OpenZip(bytes);
    archive_entry* entry = nullptr;
    while (archive_read_next_header(reader.get(), &entry) == ARCHIVE_OK) {
        const char* path = archive_entry_pathname(entry);
        if (path == nullptr) continue;
        const std::string name(path);
        if (name.starts_with("META-INF/")) continue;
        if (name.ends_with(".musicxml") || name.ends_with(".xml")) return name;
    }
    return std::nullopt;
}

QByteArray Decoded(const QByteArray& bytes, qsizetype from, QStringDecoder::Encoding encoding) {
    QStringDecoder decoder(encoding);
    return QString(decoder.decode(QByteArrayView(bytes).sliced(from))).toUtf8();
}

// The bytes as UTF-8 text: by their byte-order mark, by their look (UTF-16
// without a mark starts "<" beside a zero byte), as they are when they are
// UTF-8, else as the XML declaration says. Bytes that are UTF-8 already are
// kept: a large score is not decoded and encoded again.
QByteArray XmlText(QByteArray bytes) {
    const auto starts = [&bytes](std::initializer_list<uint8_t> mark) {
        return static_cast<size_t>(bytes.size()) >= mark.size() &&
               std::equal(mark.begin(), mark.end(), reinterpret_cast<const uint8_t*>(bytes.constData()));
    };
    if (starts({0xEF, 0xBB, 0xBF})) return Decoded(bytes, 3, QStringDecoder::Utf8);
    if (starts({0xFF, 0xFE})) return Decoded(bytes, 2, QStringDecoder::Utf16LE);
    if (starts({0xFE, 0xFF})) return Decoded(bytes, 2, QStringDecoder::Utf16BE);
    if (starts({'<', 0})) return Decoded(bytes, 0, QStringDecoder::Utf16LE);
    if (starts({0, '<'})) return Decoded(bytes, 0, QStringDecoder::Utf16BE);
    if (bytes.isValidUtf8()) return bytes;
    // Another 8-bit encoding: let the reader take it from the declaration.
    QXmlStreamReader reader(bytes);
    while (!reader.atEnd() && reader.tokenType() != QXmlStreamReader::StartDocument) reader.readNext();
    const QString declared = reader.documentEncoding().toString();
    if (const auto encoding = QStringConverter::encodingForName(declared.toLatin1().constData())) {
        return Decoded(bytes, 0, *encoding);
    }
    // An encoding Qt does not know: Latin-1 keeps every byte a character.
    return Decoded(bytes, 0, QStringDecoder::Latin1);
}

// The score file META-INF/container.xml names: its first rootfile whose
// media type is MusicXML (or that gives none).
std::optional<std::string> ContainerRootFile(const QByteArray& container) {
    QXmlStreamReader reader;
    ReadUtf8(reader, XmlText(container));
    while (!reader.atEnd()) {
        reader.readNext();
        if (!reader.isStartElement() || reader.name() != u"rootfile") continue;
        const QString type = reader.attributes().value(QLatin1String("media-type")).toString();
        const QString path = reader.attributes().value(QLatin1String("full-path")).toString();
        if (!path.isEmpty() && (type.isEmpty() || type.contains(u"musicxml"))) return path.toStdString();
    }
    if (reader.hasError()) {
        throw SongRefused("its META-INF/container.xml is not well-formed XML: " + XmlErrorPlace(reader));
    }
    return std::nullopt;
}

}  // namespace

bool IsZip(const std::vector<uint8_t>& bytes) {
    return bytes.size() >= 4 && bytes[0] == 'P' && bytes[1] == 'K' && bytes[2] == 3 && bytes[3] == 4;
}

ScoreText ReadScoreText(const std::vector<uint8_t>& bytes, uint64_t maxXmlBytes) {
    if (bytes.size() > maxXmlBytes) throw SongRefused("it holds more than " + SizeWords(maxXmlBytes));
    if (!IsZip(bytes)) {
        return {XmlText(QByteArray(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size()))), ""};
    }
    std::optional<std::string> member;
    if (const auto container = ZipMember(bytes, "META-INF/container.xml", maxXmlBytes)) {
        member = ContainerRootFile(*container);
        if (!member) throw SongRefused("its META-INF/container.xml names no MusicXML score");
    } else {
        member = FirstScoreMember(bytes);
        if (!member) throw SongRefused("the zip holds no MusicXML score");
    }
    auto score = ZipMember(bytes, *member, maxXmlBytes);
    if (!score) throw SongRefused("its META-INF/container.xml names \"" + OneLine(*member) + "\", which the zip does not hold");
    return {XmlText(std::move(*score)), *member};
}

}  // namespace zarn::packaging
