#pragma once
// Small helpers the MusicXML reader's files share over QXmlStreamReader.
#include <QXmlStreamReader>
#include <optional>
#include <string>

namespace zarn::packaging {

// The element's text as UTF-8, trimmed; the reader ends on its end element.
std::string ElementText(QXmlStreamReader& reader);
// The element's text as a number; nullopt when it is none.
std::optional<double> ElementNumber(QXmlStreamReader& reader);
std::optional<double> AttributeNumber(const QXmlStreamReader& reader, const char* name);
std::string AttributeText(const QXmlStreamReader& reader, const char* name);
// "yes" and "true" (MusicXML's yes-no) only.
bool AttributeYes(const QXmlStreamReader& reader, const char* name);

}  // namespace zarn::packaging
