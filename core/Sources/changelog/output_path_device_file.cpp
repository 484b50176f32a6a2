#include "core/Sources/changelog/output_path_device_file.h"

#include <charconv>
#include <cstdint>
#include <algorithm>
#include <filesystem>
#include <optional>
#include <stdexcept>

#include "core/Sources/common/file_io.h"
#include "kit/rapidjson.h"

namespace CL {
namespace {

bool IsCWhitespace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

// The number N of "<requested><one whitespace><digits>", or nothing.
std::optional<std::int32_t> NumberedSuffix(const std::string& name, const std::string& requested) {
    if (name.size() < requested.size() + 2 || name.compare(0, requested.size(), requested) != 0) return {};
    if (!IsCWhitespace(name[requested.size()])) return {};
    const char* first = name.data() + requested.size() + 1;
    const char* last = name.data() + name.size();
    for (const char* p = first; p != last; ++p) {
        if (*p < '0' || *p > '9') return {};
    }
    std::int32_t number = 0;
    const auto [end, error] = std::from_chars(first, last, number);
    // Too large for 32 bits: not a numbered form of the name.
    if (error != std::errc() || end != last) return {};
    return number;
}

// A string member, or nothing when it is absent or not a string.
const rapidjson::Value* StringMember(const rapidjson::Value& entry, const char* name) {
    if (!entry.IsObject()) return nullptr;
    const auto member = entry.FindMember(name);
    if (member == entry.MemberEnd() || !member->value.IsString()) return nullptr;
    return &member->value;
}

}  // namespace

std::string DeviceFilePath(const std::string& showFolder) { return showFolder + "/outputpathdevices.json"; }

CL::OutputPathMapT ReadDeviceFile(const std::string& path) {
    std::error_code ignored;
    if (!std::filesystem::exists(path, ignored)) {
        throw std::runtime_error("The Output path config file " + path + " does not exist.");
    }
    const std::vector<uint8_t> bytes = zarn::ReadBinaryFile(path);
    rapidjson::Document document;
    document.Parse(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    if (document.HasParseError()) {
        const rapidjson::ParseErrorCode code = document.GetParseError();
        throw std::runtime_error("The output path config file has a parse error: " +
                                 std::to_string(static_cast<int>(code)) + " " + rapidjson::GetParseError_En(code));
    }
    const rapidjson::Value* paths = nullptr;
    if (document.IsObject()) {
        // Through a const view: rapidjson's non-const iterators compare
        // ambiguously under C++20's reversed operators.
        const rapidjson::Value& root = document;
        const auto member = root.FindMember("outputpaths");
        if (member != root.MemberEnd() && member->value.IsArray()) paths = &member->value;
    }
    if (!paths) {
        throw std::runtime_error(
            "The output path config file does not contain a field called \"outputpaths\" and cannot be read.");
    }
    CL::OutputPathMapT result;
    std::string previousId;
    for (const rapidjson::Value& entry : paths->GetArray()) {
        const rapidjson::Value* id = StringMember(entry, "id");
        if (!id) {
            const std::string where = previousId.empty()
                                          ? "The first outputpath found "
                                          : "The outputpath after the outputpath with id " + previousId + " ";
            throw std::runtime_error(where + " does not have an id. Failing.");
        }
        const std::string idText(id->GetString(), id->GetStringLength());
        const rapidjson::Value* hwid = StringMember(entry, "hwid");
        if (!hwid) {
            const std::string where =
                idText.empty() ? "The first outputpath found " : "The outputpath with id " + idText + " ";
            throw std::runtime_error(where + " does not have a hwid. Failing.");
        }
        result[idText] = CL::OutputPath(idText, "", std::string(hwid->GetString(), hwid->GetStringLength()));
        previousId = idText;
    }
    return result;
}

std::string DeviceFileText(const CL::OutputPathMapT& paths) {
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    writer.StartObject();
    writer.Key("outputpaths");
    writer.StartArray();
    for (const auto& [id, path] : paths) {
        writer.StartObject();
        writer.Key("id");
        writer.String(id);
        writer.Key("hwid");
        writer.String(path.GetDeviceId());
        writer.EndObject();
    }
    writer.EndArray();
    writer.EndObject();
    return std::string(buffer.GetString(), buffer.GetSize());
}

void WriteDeviceFile(const std::string& path, const CL::OutputPathMapT& paths) {
    const std::string text = DeviceFileText(paths);
    zarn::WriteBinaryFile(std::vector<uint8_t>(text.begin(), text.end()), path);
}

std::string MakeUniquePathName(const std::string& requested, const std::vector<std::string>& existingNames) {
    std::int64_t count = 0;
    for (const std::string& name : existingNames) {
        if (name == requested) {
            count = std::max<std::int64_t>(count, 1);
        } else if (const auto number = NumberedSuffix(name, requested)) {
            count = std::max<std::int64_t>(count, *number);
        }
    }
    if (count == 0) return requested;
    return requested + " " + std::to_string(count + 1);
}

}  // namespace CL
