#pragma once
// Typed access to the members of one JSON object of a change-log document.
// Every value's type is checked before it is read, and every integer must
// fit its field: bad input gives std::runtime_error naming the object kind
// and the key, never a value cut to the field's low bits.
#include <cstdint>
#include <optional>
#include <string>

#include "kit/rapidjson.h"

namespace CL::json {

class ObjectReader {
public:
    // kind names the object in messages ("JSON <kind> field ..."); a missing
    // key reads "<lacksPrefix> lacks <key> field", by default "JSON <kind>".
    ObjectReader(const rapidjson::Value& object, std::string kind);
    ObjectReader(const rapidjson::Value& object, std::string kind, std::string lacksPrefix);

    const std::string& kind() const { return kind_; }
    const rapidjson::Value* Find(const char* key) const;
    const rapidjson::Value& Require(const char* key) const;

    std::string String(const char* key) const;
    std::optional<std::string> OptionalString(const char* key) const;
    uint32_t U32(const char* key) const;
    uint16_t U16(const char* key) const;
    uint8_t U8(const char* key) const;
    int32_t I32(const char* key) const;
    float Float(const char* key) const;
    const rapidjson::Value& Object(const char* key) const;
    const rapidjson::Value& Array(const char* key) const;
    const rapidjson::Value* OptionalArray(const char* key) const;

    // The checks on a value already found under key.
    std::string AsString(const rapidjson::Value& value, const char* key) const;
    int64_t AsInteger(const rapidjson::Value& value, const char* key, int64_t min, int64_t max) const;
    float AsFloat(const rapidjson::Value& value, const char* key) const;
    const rapidjson::Value& AsObject(const rapidjson::Value& value, const std::string& key) const;
    const rapidjson::Value& AsArray(const rapidjson::Value& value, const char* key) const;
    // Element i of the array under key, which must be an object.
    const rapidjson::Value& ElementObject(const rapidjson::Value& array, const char* key, size_t i) const;

    [[noreturn]] void WrongType(const std::string& key) const;
    [[noreturn]] void OutOfRange(const std::string& key) const;

private:
    const rapidjson::Value& object_;
    std::string kind_;
    std::string lacksPrefix_;
};

}  // namespace CL::json
