#include "packaging/Sources/musicxml/score_xml.h"

namespace zarn::packaging {

std::string ElementText(QXmlStreamReader& reader) {
    return reader.readElementText(QXmlStreamReader::IncludeChildElements).trimmed().toStdString();
}

std::optional<double> ElementNumber(QXmlStreamReader& reader) {
    bool ok = false;
    const double value = reader.readElementText(QXmlStreamReader::IncludeChildElements).trimmed().toDouble(&ok);
    if (!ok || value != value) return std::nullopt;
    return value;
}

std::optional<double> AttributeNumber(const QXmlStreamReader& reader, const char* name) {
    if (!reader.attributes().hasAttribute(QLatin1String(name))) return std::nullopt;
    bool ok = false;
    const double value = reader.attributes().value(QLatin1String(name)).trimmed().toDouble(&ok);
    if (!ok || value != value) return std::nullopt;
    return value;
}

std::string AttributeText(const QXmlStreamReader& reader, const char* name) {
    return reader.attributes().value(QLatin1String(name)).toString().trimmed().toStdString();
}

bool AttributeYes(const QXmlStreamReader& reader, const char* name) {
    const QStringView value = reader.attributes().value(QLatin1String(name));
    return value == u"yes" || value == u"true";
}

}  // namespace zarn::packaging
