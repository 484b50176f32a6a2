#include "core/Sources/changelog/json_fields.h"

#include <cmath>
#include <limits>
#include <stdexcept>
#include <utility>

namespace CL::json {

ObjectReader::ObjectReader(const rapidjson::Value& object, std::string kind)
    : object_(object), kind_(std::move(kind)), lacksPrefix_("JSON " + kind_) {}

ObjectReader::ObjectReader(const rapidjson::Value& object, std::string kind, std::string lacksPrefix)
    : object_(object), kind_(std::move(kind)), lacksPrefix_(std::move(lacksPrefix)) {}

const rapidjson::Value* ObjectReader::Find(const char* key) const {
    if (!object_.IsObject()) throw std::runtime_error("JSON " + kind_ + " is not an object");
    const auto member = object_.FindMember(key);
    return member == object_.MemberEnd() ? nullptr : &member->value;
}

const rapidjson::Value& ObjectReader::Require(const char* key) const {
    const rapidjson::Value* value = Find(key);
    if (value == nullptr) throw std::runtime_error(lacksPrefix_ + " lacks " + key + " field");
    return *value;
}

std::string ObjectReader::String(const char* key) const { return AsString(Require(key), key); }

std::optional<std::string> ObjectReader::OptionalString(const char* key) const {
    const rapidjson::Value* value = Find(key);
    if (value == nullptr) return std::nullopt;
    return AsString(*value, key);
}

uint32_t ObjectReader::U32(const char* key) const {
    return static_cast<uint32_t>(AsInteger(Require(key), key, 0, std::numeric_limits<uint32_t>::max()));
}

uint16_t ObjectReader::U16(const char* key) const {
    return static_cast<uint16_t>(AsInteger(Require(key), key, 0, std::numeric_limits<uint16_t>::max()));
}

uint8_t ObjectReader::U8(const char* key) const {
    return static_cast<uint8_t>(AsInteger(Require(key), key, 0, std::numeric_limits<uint8_t>::max()));
}

int32_t ObjectReader::I32(const char* key) const {
    return static_cast<int32_t>(AsInteger(Require(key), key, std::numeric_limits<int32_t>::min(),
                                          std::numeric_limits<int32_t>::max()));
}

float ObjectReader::Float(const char* key) const { return AsFloat(Require(key), key); }

const rapidjson::Value& ObjectReader::Object(const char* key) const { return AsObject(Require(key), key); }

const rapidjson::Value& ObjectReader::Array(const char* key) const { return AsArray(Require(key), key); }

const rapidjson::Value* ObjectReader::OptionalArray(const char* key) const {
    const rapidjson::Value* value = Find(key);
    return value == nullptr ? nullptr : &AsArray(*value, key);
}

std::string ObjectReader::AsString(const rapidjson::Value& value, const char* key) const {
    if (!value.IsString()) WrongType(key);
    return std::string(value.GetString(), value.GetStringLength());
}

int64_t ObjectReader::AsInteger(const rapidjson::Value& value, const char* key, int64_t min, int64_t max) const {
    // A number with a fraction or an exponent is parsed as a double: not an integer.
    if (value.IsInt64()) {
        const int64_t number = value.GetInt64();
        if (number < min || number > max) OutOfRange(key);
        return number;
    }
    if (value.IsUint64()) OutOfRange(key);  // above the int64 range, so above every field's
    WrongType(key);
}

float ObjectReader::AsFloat(const rapidjson::Value& value, const char* key) const {
    if (!value.IsNumber()) WrongType(key);
    const double number = value.GetDouble();
    if (!std::isfinite(number) || std::fabs(number) > std::numeric_limits<float>::max()) OutOfRange(key);
    return static_cast<float>(number);
}

const rapidjson::Value& ObjectReader::AsObject(const rapidjson::Value& value, const std::string& key) const {
    if (!value.IsObject()) WrongType(key);
    return value;
}

const rapidjson::Value& ObjectReader::AsArray(const rapidjson::Value& value, const char* key) const {
    if (!value.IsArray()) WrongType(key);
    return value;
}

const rapidjson::Value& ObjectReader::ElementObject(const rapidjson::Value& array, const char* key, size_t i) const {
    const auto& element = array[static_cast<rapidjson::SizeType>(i)];
    return AsObject(element, std::string(key) + "[" + std::to_string(i) + "]");
}

void ObjectReader::WrongType(const std::string& key) const {
    throw std::runtime_error("JSON " + kind_ + " field " + key + " has the wrong type");
}

void ObjectReader::OutOfRange(const std::string& key) const {
    throw std::runtime_error("JSON " + kind_ + " field " + key + " is out of range");
}

}  // namespace CL::json
