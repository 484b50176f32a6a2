/*
 * Reads texts, numbers and flags from the element an XML reader stands on, and makes texts fit for
 * messages. ElementText and ElementNumber both go through ElementTextIn, which gathers the text in
 * a buffer the caller owns. The element functions move the reader on to the end tag, so an element
 * can be read only once, while the attribute functions leave it where it is.
 */
#include "packaging/Sources/musicxml/score_xml.h"

#include <algorithm>

#include "packaging/Sources/normalise/name_text.h"

namespace zarn::packaging {

std::string OneLine(const std::string& text, size_t maxBytes) {
    std::string line = text;
    // The cast keeps bytes from 0x80 up, the parts of UTF-8 characters, from counting as negative
    // and being blanked. Replacing comes before trimming, so line breaks at the ends go too.
    std::replace_if(line.begin(), line.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; }, ' ');
    return CutUtf8(TrimBlanks(line), maxBytes);
}

std::string XmlErrorPlace(const QXmlStreamReader& reader) {
    return "line " + std::to_string(reader.lineNumber()) + ", column " + std::to_string(reader.columnNumber()) + ": " +
           OneLine(AsUtf8(reader.errorString().toStdString()));
}

void ReadUtf8(QXmlStreamReader& reader, const QByteArray& utf8) {
    // Text added as a QString locks the reader's encoding to UTF-8; the bytes
    // that follow are taken as they are, without a QString's copy.
    reader.addData(QString());
    reader.addData(utf8);
}

// The view points into `room` and is valid only while that lives unchanged. When the reader is not
// on a start element the view is empty and the reader does not move.
QStringView ElementTextIn(QXmlStreamReader& reader, ElementTextRoom& room) {
    room.clear();
    if (!reader.isStartElement()) return {};
    const auto add = [&room](QStringView text) { room.append(text.utf16(), text.size()); };
    for (;;) {
        switch (reader.readNext()) {
        case QXmlStreamReader::Characters:
        case QXmlStreamReader::EntityReference:
            add(reader.text());
            break;
        case QXmlStreamReader::EndElement:
            return QStringView(room.constData(), room.size());
        case QXmlStreamReader::ProcessingInstruction:
        case QXmlStreamReader::Comment:
            break;
        case QXmlStreamReader::StartElement:
            // This consumes the child up to its own end tag, so the next EndElement the loop meets
            // belongs to the outer element.
            add(reader.readElementText(QXmlStreamReader::IncludeChildElements));
            break;
        default:
            // Ends the loop on broken XML with the text so far; the error stays in the reader for
            // the caller to check.
            if (reader.hasError()) return QStringView(room.constData(), room.size());
        }
    }
}

std::string ElementText(QXmlStreamReader& reader) {
    ElementTextRoom room;
    return ElementTextIn(reader, room).trimmed().toUtf8().toStdString();
}

std::optional<double> ElementNumber(QXmlStreamReader& reader) {
    ElementTextRoom room;
    const QStringView text = ElementTextIn(reader, room);
    // A whole number of a few digits, as durations and octaves are, is read
    // directly; anything else as toDouble reads it.
    if (!text.isEmpty() && text.size() <= 9 &&
        std::all_of(text.begin(), text.end(), [](QChar c) { return c >= u'0' && c <= u'9'; })) {
        // Nine digits reach at most 999999999, which fits an int. "480" goes 4, 48, 480.
        int value = 0;
        for (const QChar c : text) value = value * 10 + (c.unicode() - u'0');
        return value;
    }
    bool ok = false;
    // toDouble passes over the blanks around the number.
    const double value = text.toDouble(&ok);
    // Only NaN is unequal to itself, so a text such as "nan" counts as no number.
    if (!ok || value != value) return std::nullopt;
    return value;
}

std::optional<double> AttributeNumber(const QXmlStreamReader& reader, const char* name) {
    const QXmlStreamAttributes attributes = reader.attributes();
    if (!attributes.hasAttribute(QLatin1String(name))) return std::nullopt;
    bool ok = false;
    const double value = attributes.value(QLatin1String(name)).toDouble(&ok);
    if (!ok || value != value) return std::nullopt;
    return value;
}

std::string AttributeText(const QXmlStreamReader& reader, const char* name) {
    return reader.attributes().value(QLatin1String(name)).toString().trimmed().toStdString();
}

bool AttributeYes(const QXmlStreamReader& reader, const char* name) {
    // Compared exactly: a missing attribute, "Yes" or a value with blanks around it gives false.
    const QStringView value = reader.attributes().value(QLatin1String(name));
    return value == u"yes" || value == u"true";
}

}  // namespace zarn::packaging
