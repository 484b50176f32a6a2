#include "sfx/Sources/cross_platform/asset_manager.h"

#include <cctype>
#include <climits>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <stdexcept>
#include <system_error>
#include <utility>
#include <vector>

#include "kit/exceptions.h"
#include "kit/path.h"
#include "kit/rapidjson.h"

namespace zarn {
namespace {

constexpr char kFileType[] = "zarn_assets";

// The schema's own parts live in a pool that frees itself, so a schema that
// the library refuses halfway through its construction leaks nothing.
using SchemaDocument = rapidjson::GenericSchemaDocument<rapidjson::Value, rapidjson::MemoryPoolAllocator<>>;
using SchemaValidator = rapidjson::GenericSchemaValidator<SchemaDocument>;

// The whole file, or nothing when it is no regular file or cannot be read.
std::optional<std::string> ReadWhole(const std::string& path) {
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error)) return std::nullopt;
    try {
        std::ifstream in(path, std::ios::binary);
        if (!in) return std::nullopt;
        std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (in.bad()) return std::nullopt;
        return bytes;
    } catch (const std::exception&) {
        // The stream buffer reports read errors by throwing.
        return std::nullopt;
    }
}

std::string ReadOrFail(const std::string& path) {
    std::optional<std::string> text = ReadWhole(path);
    if (!text) throw BadFileException("Unable to read file " + path);
    return std::move(*text);
}

template <typename Pointer>
std::string PointerText(const Pointer& pointer) {
    rapidjson::StringBuffer buffer;
    pointer.StringifyUriFragment(buffer);
    return std::string(buffer.GetString(), buffer.GetSize());
}

// One number as "%d" reads it: leading blanks, an optional sign, digits.
// Fails on no digits and on values outside int.
bool ReadInt(const char*& p, const char* end, long long& value) {
    while (p < end && std::isspace(static_cast<unsigned char>(*p))) ++p;
    bool negative = false;
    if (p < end && (*p == '+' || *p == '-')) negative = *p++ == '-';
    const char* digits = p;
    long long magnitude = 0;
    for (; p < end && std::isdigit(static_cast<unsigned char>(*p)); ++p) {
        magnitude = magnitude * 10 + (*p - '0');
        if (magnitude > static_cast<long long>(INT_MAX) + 1) return false;
    }
    if (p == digits) return false;
    value = negative ? -magnitude : magnitude;
    return value >= INT_MIN && value <= INT_MAX;
}

// "major.minor" as "%d.%d" reads it. The numbers are compared whole: a
// version that narrowed to a byte could wrap into the readable range.
bool VersionReadable(const rapidjson::Value& document) {
    const auto member = document.FindMember("version");
    if (member == document.MemberEnd() || !member->value.IsString()) return false;
    const char* p = member->value.GetString();
    const char* end = p + member->value.GetStringLength();
    long long major = 0;
    long long minor = 0;
    if (!ReadInt(p, end, major) || p == end || *p++ != '.' || !ReadInt(p, end, minor)) return false;
    if (major < 0 || minor < 0) return false;
    return major < 1 || (major == 1 && minor == 0);
}

bool FileTypeMatches(const rapidjson::Value& document) {
    if (!document.IsObject()) return false;
    const auto member = document.FindMember("filetype");
    return member != document.MemberEnd() && member->value.IsString() &&
           std::string(member->value.GetString(), member->value.GetStringLength()) == kFileType;
}

std::string StringMember(const rapidjson::Value& entry, const char* key, rapidjson::SizeType index) {
    const auto member = entry.FindMember(key);
    if (member == entry.MemberEnd() || !member->value.IsString()) {
        throw BadFileException("Asset " + std::to_string(index) + " has no text \"" + key + "\"");
    }
    return std::string(member->value.GetString(), member->value.GetStringLength());
}

// Asset files are a few levels deep. The schema validator's work per value
// grows with the nesting depth, so a deeply nested file would take
// quadratic time; such a file is refused before validation.
constexpr unsigned kMaxNesting = 64;

class NestingCheck : public rapidjson::BaseReaderHandler<rapidjson::UTF8<>, NestingCheck> {
public:
    bool StartObject() { return Enter_(); }
    bool EndObject(rapidjson::SizeType) { return Leave_(); }
    bool StartArray() { return Enter_(); }
    bool EndArray(rapidjson::SizeType) { return Leave_(); }

private:
    bool Enter_() { return ++depth_ <= kMaxNesting; }
    bool Leave_() {
        --depth_;
        return true;
    }
    unsigned depth_ = 0;
};

bool NestingWithinLimit(const std::string& text) {
    NestingCheck check;
    rapidjson::Reader reader;
    rapidjson::StringStream stream(text.c_str());
    return !reader.Parse<rapidjson::kParseIterativeFlag>(stream, check).IsError();
}

void Validate(const std::string& assetText, const std::string& schemaText, rapidjson::Document& document) {
    rapidjson::Document schemaJson;
    schemaJson.Parse<rapidjson::kParseIterativeFlag>(schemaText.data(), schemaText.size());
    if (schemaJson.HasParseError() || !schemaJson.IsObject()) {
        throw BadFileException("Asset Manager Schema Document is not Valid");
    }
    rapidjson::MemoryPoolAllocator<> schemaMemory;
    std::optional<SchemaDocument> schema;
    try {
        schema.emplace(schemaJson, nullptr, &schemaMemory);
    } catch (const std::exception&) {
        throw BadFileException("Asset Manager Schema Document is not Valid");
    }

    // Iterative parsing: deep nesting in a damaged file must not exhaust the stack.
    document.Parse<rapidjson::kParseIterativeFlag>(assetText.data(), assetText.size());
    if (document.HasParseError() || !NestingWithinLimit(assetText)) {
        throw BadFileException("Asset Manager Failed Validation");
    }

    // The validator follows the parse events of the (already parsed) text,
    // which keeps the walk iterative as well.
    SchemaValidator validator(*schema);
    rapidjson::Reader reader;
    rapidjson::StringStream stream(assetText.c_str());
    reader.Parse<rapidjson::kParseIterativeFlag>(stream, validator);
    if (!validator.IsValid()) {
        throw BadFileException("Asset Manager Failed Validation: Invalid schema: " +
                               PointerText(validator.GetInvalidSchemaPointer()) +
                               "\nInvalid keyword: " + validator.GetInvalidSchemaKeyword() +
                               "\nInvalid document: " + PointerText(validator.GetInvalidDocumentPointer()) + "\n");
    }
}

}  // namespace

AssetManager::AssetManager(const std::string& assetFile, const std::string& schemaFile,
                           const std::string& assetFolder) {
    const std::string assetText = ReadOrFail(assetFile);
    const std::string schemaText = ReadOrFail(schemaFile);
    rapidjson::Document document;
    Validate(assetText, schemaText, document);

    if (!FileTypeMatches(document)) throw BadFileException("Wrong File Type String");
    if (!VersionReadable(document)) return;

    // Read through a const view: iterators of one kind compare unambiguously.
    const rapidjson::Value& root = document;
    const auto list = root.FindMember("assets");
    if (list == root.MemberEnd() || !list->value.IsArray()) throw BadFileException("No \"assets\" list");
    rapidjson::SizeType index = 0;
    for (const rapidjson::Value& entry : list->value.GetArray()) {
        if (!entry.IsObject()) throw BadFileException("Asset " + std::to_string(index) + " is not an object");
        AssetDescriptor descriptor(StringMember(entry, "type", index), StringMember(entry, "id", index),
                                   StringMember(entry, "group", index), StringMember(entry, "name", index),
                                   StringMember(entry, "filename", index));
        const std::string fileName = descriptor.SourceFilename();
        // Names come from the file: they may name subfolders, never leave the folder.
        std::string path;
        try {
            path = kit::path::JoinInside(assetFolder, fileName);
        } catch (const kit::RuntimeError&) {
            throw BadFileException("Invalid asset file name: " + fileName);
        }
        const std::optional<std::string> bytes = ReadWhole(path);
        if (!bytes) throw BadFileException("Unable to read file " + path);
        const std::string id = descriptor.Id();
        if (!assets_.contains(id)) {
            assets_.emplace(id, std::make_unique<Asset>(std::move(descriptor),
                                                        std::vector<uint8_t>(bytes->begin(), bytes->end())));
        }
        ++index;
    }
}

AssetManager::~AssetManager() = default;

const Asset& AssetManager::GetAsset(const std::string& id) const {
    const auto found = assets_.find(id);
    if (found == assets_.end()) throw std::out_of_range("Asset not found: " + id);
    return *found->second;
}

}  // namespace zarn
