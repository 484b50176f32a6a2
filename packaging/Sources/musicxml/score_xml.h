#pragma once
// Small helpers the MusicXML reader's files share over QXmlStreamReader.
#include <QStringView>
#include <QVarLengthArray>
#include <QXmlStreamReader>
#include <optional>
#include <string>

namespace zarn::packaging {

// Sets the reader to read `utf8` as UTF-8, whatever its XML declaration
// says: the text has been decoded already.
void ReadUtf8(QXmlStreamReader& reader, const QByteArray& utf8);
// Room for an element's text: a note's numbers and names fit without a
// QString of their own for each.
using ElementTextRoom = QVarLengthArray<char16_t, 64>;
// The element's text (its children's included, as readElementText with
// IncludeChildElements reads it) in `room`; the reader ends on its end element.
QStringView ElementTextIn(QXmlStreamReader& reader, ElementTextRoom& room);
// The element's text as UTF-8, trimmed; the reader ends on its end element.
std::string ElementText(QXmlStreamReader& reader);
// The element's text as a number; nullopt when it is none.
std::optional<double> ElementNumber(QXmlStreamReader& reader);
std::optional<double> AttributeNumber(const QXmlStreamReader& reader, const char* name);
std::string AttributeText(const QXmlStreamReader& reader, const char* name);
// "yes" and "true" (MusicXML's yes-no) only.
bool AttributeYes(const QXmlStreamReader& reader, const char* name);
// A text from the file made one line for a message: control characters as
// blanks, at most `maxBytes` bytes.
std::string OneLine(const std::string& text, size_t maxBytes = 100);
// The reader's error as "line L, column C: what", one line.
std::string XmlErrorPlace(const QXmlStreamReader& reader);

}  // namespace zarn::packaging
