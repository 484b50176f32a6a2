#pragma once
// Decoded OSC arguments and the wire primitives they are read with.
// Every read is bounded by the bytes the caller says are left; a short or
// malformed field throws std::runtime_error and consumes nothing.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace zarn::osc {

enum class OscParamType : int32_t {
    Unknown = 0,
    Int32 = 1,
    Float32 = 2,
    String = 3,
    Blob = 4,
};

// Unknown for every character that is not a type tag we know.
OscParamType OscParamTypeFromChar(char tag);
// Throws for Unknown, which has no tag.
char OscParamTypeToChar(OscParamType type);

// Reads an OSC string (text, NUL, NUL padding to a multiple of 4 counted from
// data). Returns the text as a view into data; consumed is a multiple of 4.
std::string_view ReadOscString(const char* data, std::size_t bytesLeft, std::size_t& consumed);

class OscParam {
public:
    explicit OscParam(OscParamType type) : type_(type) {}
    virtual ~OscParam();

    virtual std::string toString() const;
    virtual int32_t toInt32() const;
    virtual float toFloat32() const;

    OscParamType type() const { return type_; }

protected:
    // Only the concrete kinds copy, so no argument is sliced to its base.
    OscParam(const OscParam&) = default;
    OscParam& operator=(const OscParam&) = default;

private:
    OscParamType type_;
};

class OscInt32 final : public OscParam {
public:
    explicit OscInt32(int32_t value) : OscParam(OscParamType::Int32), value_(value) {}
    OscInt32(const char* data, std::size_t bytesLeft, std::size_t& consumed);
    OscInt32(const OscInt32&) = default;
    ~OscInt32() override;

    std::string toString() const override;
    int32_t toInt32() const override { return value_; }
    float toFloat32() const override { return static_cast<float>(value_); }
    int32_t value() const { return value_; }

private:
    int32_t value_;
};

class OscFloat32 final : public OscParam {
public:
    explicit OscFloat32(float value) : OscParam(OscParamType::Float32), value_(value) {}
    OscFloat32(const char* data, std::size_t bytesLeft, std::size_t& consumed);
    OscFloat32(const OscFloat32&) = default;
    ~OscFloat32() override;

    // printf "%f": six decimals.
    std::string toString() const override;
    float toFloat32() const override { return value_; }
    float value() const { return value_; }

private:
    float value_;
};

class OscString final : public OscParam {
public:
    explicit OscString(std::string value) : OscParam(OscParamType::String), value_(std::move(value)) {}
    OscString(const char* data, std::size_t bytesLeft, std::size_t& consumed);
    OscString(const OscString&) = default;
    OscString(OscString&&) = default;
    ~OscString() override;

    std::string toString() const override { return value_; }
    const std::string& value() const { return value_; }

private:
    std::string value_;
};

}  // namespace zarn::osc
