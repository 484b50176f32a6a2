/*
 * Turns the body of a web API reply into typed records. Result::Response parses the bytes and
 * calls the virtual ExtractResponseJson_, which the two listings override to run the shared
 * ExtractPage. That function reads the page's own members and lets each record pick its fields out
 * of its JSON object. A member that is missing or has the wrong type is no error.
 */
#include "network_api/Sources/web_api2_results.h"

#include <QJsonArray>
#include <QJsonParseError>
#include <QJsonValue>
#include <stdexcept>

namespace zarn::networking {

namespace {

// Each reader leaves the field alone unless the member has the right type.
void ReadText(const QJsonObject& object, const char* name, QString& field) {
    const QJsonValue value = object.value(QLatin1String(name));
    if (value.isString()) field = value.toString();
}

// A number that is not a whole number in range gives 0.
void ReadInt(const QJsonObject& object, const char* name, int& field) {
    const QJsonValue value = object.value(QLatin1String(name));
    if (value.isDouble()) field = value.toInt(0);
}

// toInteger covers 64 bits, so a file of 5,000,000,000 bytes keeps its size, where toInt would
// give 0.
void ReadInt64(const QJsonObject& object, const char* name, int64_t& field) {
    const QJsonValue value = object.value(QLatin1String(name));
    if (value.isDouble()) field = value.toInteger(0);
}

void ReadBool(const QJsonObject& object, const char* name, bool& field) {
    const QJsonValue value = object.value(QLatin1String(name));
    if (value.isBool()) field = value.toBool();
}

// ISO 8601 with milliseconds, else without; stored in UTC, or left invalid.
void ReadDate(const QJsonObject& object, const char* name, QDateTime& field) {
    const QJsonValue value = object.value(QLatin1String(name));
    if (!value.isString()) return;
    const QString text = value.toString();
    QDateTime parsed = QDateTime::fromString(text, Qt::ISODateWithMs);
    if (!parsed.isValid()) parsed = QDateTime::fromString(text, Qt::ISODate);
    // A text with an offset is shifted: "2024-01-01T12:00:00+02:00" is stored as 10:00 UTC. One
    // without an offset is taken as local time first.
    if (parsed.isValid()) field = parsed.toUTC();
}

// Record needs a default constructor and ParseFromJson; `what` just begins the error text.
template <typename Record>
void ExtractPage(const QJsonDocument& document, const char* what, int& total, QString& next, QString& previous,
                 std::vector<Record>& records) {
    // Response also lets arrays through, so a body of "[]" gets as far as this and throws.
    if (!document.isObject()) throw std::runtime_error(std::string(what) + " Response is not a valid JSON object.");
    const QJsonObject page = document.object();
    ReadInt(page, "count", total);
    ReadText(page, "next", next);
    ReadText(page, "previous", previous);
    const QJsonValue results = page.value(QLatin1String("results"));
    // The count and the neighbouring addresses read above stay set even when there is no list.
    if (!results.isArray()) return;
    std::vector<Record> parsed;
    for (const QJsonValue& element : results.toArray()) {
        // Skipped elements make the list shorter than the array, so its size need not match
        // "count".
        if (!element.isObject()) continue;
        Record record;
        record.ParseFromJson(element.toObject());
        parsed.push_back(std::move(record));
    }
    // Replaced in one step after the loop, so an exception while parsing leaves the old records in
    // place; an empty array empties them.
    records = std::move(parsed);
}

}  // namespace

Result::~Result() = default;

// The raw body is stored before parsing, so it can still be read when it is not JSON.
void Result::Response(const QByteArray& bytes) {
    response_ = bytes;
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError || !(document.isObject() || document.isArray())) return;
    // Must come before the extraction, since the overrides read the document through
    // ResponseJson().
    responseJson_ = document;
    ExtractResponseJson_();
}

// A plain Result has nothing to extract and just keeps the body and the document.
void Result::ExtractResponseJson_() {}

void FileResult::ParseFromJson(const QJsonObject& object) {
    ReadText(object, "file_uuid", fileUuid_);
    ReadText(object, "file_name", fileName_);
    ReadInt(object, "version_major", versionMajor_);
    ReadInt(object, "version_minor", versionMinor_);
    ReadBool(object, "active", active_);
    ReadText(object, "file_type", fileType_);
    ReadInt64(object, "file_size", fileSize_);
    ReadDate(object, "file_date", fileDate_);
    ReadDate(object, "created_date", createdDate_);
}

void FileLink::ParseFromJson(const QJsonObject& object) {
    ReadText(object, "file_uuid", fileUuid_);
    ReadText(object, "file_name", fileName_);
    ReadText(object, "uploaded_file", uploadedFile_);
    ReadInt(object, "version_major", versionMajor_);
    ReadInt(object, "version_minor", versionMinor_);
    ReadText(object, "file_type", fileType_);
    ReadInt64(object, "file_size", fileSize_);
    ReadDate(object, "file_date", fileDate_);
    ReadDate(object, "created_date", createdDate_);
    ReadText(object, "checksum", checksum_);
    ReadText(object, "checksum_type", checksumType_);
}

void FileListResult::ExtractResponseJson_() {
    ExtractPage(ResponseJson(), "FileList", totalFiles_, next_, previous_, files_);
}

void SecureLinksResult::ExtractResponseJson_() {
    ExtractPage(ResponseJson(), "SecureLinks", totalLinks_, next_, previous_, links_);
}

}  // namespace zarn::networking
