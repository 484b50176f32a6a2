// Readers of the first web API's reply bodies. Every member is type-checked
// before it is read, so a reply of the wrong shape ends as a failed parse,
// never as an exception or a half-read record in the caller's hands.
#include <iostream>
#include <stdexcept>

#include "kit/rapidjson.h"
#include "network_api/Sources/network_api_records.h"

namespace zarn::networking {

namespace {

struct Malformed : std::runtime_error {
    using std::runtime_error::runtime_error;
};

using Object = rapidjson::Value::ConstObject;

const rapidjson::Value* Find(const Object& object, const char* name) {
    const auto member = object.FindMember(name);
    return member == object.MemberEnd() ? nullptr : &member->value;
}

Object RequireObject(const Object& object, const char* name) {
    const rapidjson::Value* value = Find(object, name);
    if (value == nullptr) throw Malformed(std::string("no \"") + name + "\" object");
    if (!value->IsObject()) throw Malformed(std::string("\"") + name + "\" is not an object");
    return value->GetObject();
}

std::string RequireText(const Object& object, const char* name) {
    const rapidjson::Value* value = Find(object, name);
    if (value == nullptr) throw Malformed(std::string("no \"") + name + "\" text");
    if (!value->IsString()) throw Malformed(std::string("\"") + name + "\" is not a text");
    return std::string(value->GetString(), value->GetStringLength());
}

// Missing or null: empty.
std::string OptionalText(const Object& object, const char* name) {
    const rapidjson::Value* value = Find(object, name);
    if (value == nullptr || value->IsNull()) return {};
    if (!value->IsString()) throw Malformed(std::string("\"") + name + "\" is not a text");
    return std::string(value->GetString(), value->GetStringLength());
}

// The integer's low 64 bits; missing: 0. Floating-point numbers are refused,
// whole or not: the service sends integers.
uint64_t IntegerBits(const Object& object, const char* name) {
    const rapidjson::Value* value = Find(object, name);
    if (value == nullptr) return 0;
    if (value->IsInt64()) return static_cast<uint64_t>(value->GetInt64());
    if (value->IsUint64()) return value->GetUint64();
    throw Malformed(std::string("\"") + name + "\" is not an integer");
}

int64_t Int64(const Object& object, const char* name) { return static_cast<int64_t>(IntegerBits(object, name)); }
int32_t Int32(const Object& object, const char* name) {
    return static_cast<int32_t>(static_cast<uint32_t>(IntegerBits(object, name)));
}
uint8_t UInt8(const Object& object, const char* name) { return static_cast<uint8_t>(IntegerBits(object, name)); }

template <typename Record>
void ReadVersion(const Object& object, Record& record) {
    record.major = UInt8(object, "major");
    record.minor = UInt8(object, "minor");
    record.update_time = Int32(object, "update_time");
}

FileInfo ReadFileInfo(const rapidjson::Value& value) {
    if (!value.IsObject()) throw Malformed("a \"files\" entry is not an object");
    const Object object = value.GetObject();
    FileInfo file;
    file.cloud_id = RequireText(object, "cloud_id");
    file.file_type = RequireText(object, "file_type");
    file.original_file_created = Int64(object, "original_file_created");
    file.file_uploaded = Int64(object, "file_uploaded");
    file.size = Int64(object, "size");
    file.checksum = RequireText(object, "checksum");
    file.checksum_type = RequireText(object, "checksum_type");
    file.link = RequireText(object, "link");
    file.recommended_filename = OptionalText(object, "recommended_filename");
    file.recommended_location = OptionalText(object, "recommended_location");
    file.major_version = Int32(object, "major_version");
    file.minor_version = Int32(object, "minor_version");
    return file;
}

void Read(const Object& top, FileInfoList& record) {
    if (const rapidjson::Value* files = Find(top, "files")) {
        if (!files->IsArray()) throw Malformed("\"files\" is not an array");
        for (const auto& file : files->GetArray()) record.files.push_back(ReadFileInfo(file));
    }
    record.customer_name = RequireText(top, "customer_name");
    record.show_name = RequireText(top, "show_name");
    record.license_id = RequireText(top, "license_id");
}

void Read(const Object& top, ChangelogInfoList& record) {
    const rapidjson::Value* result = Find(top, "result");
    if (result == nullptr) return;
    if (!result->IsObject()) throw Malformed("\"result\" is not an object");
    const rapidjson::Value* logs = Find(result->GetObject(), "available_logs");
    if (logs == nullptr) return;
    if (!logs->IsArray()) throw Malformed("\"available_logs\" is not an array");
    for (const auto& entry : logs->GetArray()) {
        if (!entry.IsObject()) throw Malformed("an \"available_logs\" entry is not an object");
        ChangelogInfo info;
        ReadVersion(entry.GetObject(), info);
        record.available_logs.push_back(info);
    }
}

void Read(const Object& top, ChangelogInfo& record) { ReadVersion(top, record); }

void Read(const Object& top, ChangelogFullInfo& record) {
    const Object result = RequireObject(top, "result");
    ReadVersion(result, record);
    record.download_link = RequireText(result, "download_link");
    record.recommendedFilename = RequireText(result, "recommendedFilename");
}

void Read(const Object& top, ShowInfo& record) {
    const Object info = RequireObject(top, "show_info");
    record.customer_name = RequireText(info, "customer_name");
    record.show_name = RequireText(info, "show_name");
    record.license_id = RequireText(info, "license_id");
}

template <typename Record>
bool ParseJson(const std::string& body, Record& record, const char* recordName) {
    try {
        rapidjson::Document document;
        // Iterative, so a deeply nested body cannot exhaust the stack.
        document.Parse<rapidjson::kParseIterativeFlag>(body.data(), body.size());
        if (document.HasParseError()) {
            throw Malformed(std::string("not JSON (") + rapidjson::GetParseError_En(document.GetParseError()) + ")");
        }
        if (!document.IsObject()) throw Malformed("not a JSON object");
        Record fresh;
        Read(static_cast<const rapidjson::Document&>(document).GetObject(), fresh);
        record = std::move(fresh);
        return true;
    } catch (const std::exception& e) {
        std::cerr << "Unreadable " << recordName << " reply: " << e.what() << std::endl;
        return false;
    }
}

}  // namespace

bool ParseRecord(const std::string& body, FileInfoList& record) { return ParseJson(body, record, "file list"); }
bool ParseRecord(const std::string& body, ChangelogInfoList& record) {
    return ParseJson(body, record, "change-log list");
}
bool ParseRecord(const std::string& body, ChangelogInfo& record) {
    return ParseJson(body, record, "latest change-log");
}
bool ParseRecord(const std::string& body, ChangelogFullInfo& record) {
    return ParseJson(body, record, "change-log link");
}
bool ParseRecord(const std::string& body, ShowInfo& record) { return ParseJson(body, record, "show information"); }
bool ParseRecord(const std::string&, UploadResult&) { return true; }

}  // namespace zarn::networking
