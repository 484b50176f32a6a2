#include "kit/json_parse.h"

#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>

namespace kit {
namespace {

// strtod_l in the "C" locale: glibc's strtod rounds correctly, and a Qt
// program's setlocale would otherwise make it stop at the '.' of "1.5".
locale_t CLocale() {
    static const locale_t c = newlocale(LC_ALL_MASK, "C", locale_t{});
    return c;
}

// Forwards every event to the document, converting the numbers RapidJSON
// hands over as text (kParseNumbersAsStringsFlag) itself.
class NumberConvertingHandler {
public:
    explicit NumberConvertingHandler(rapidjson::Document& document) : document_(document) {}

    bool Null() { return document_.Null(); }
    bool Bool(bool b) { return document_.Bool(b); }
    bool Int(int i) { return document_.Int(i); }
    bool Uint(unsigned u) { return document_.Uint(u); }
    bool Int64(int64_t i) { return document_.Int64(i); }
    bool Uint64(uint64_t u) { return document_.Uint64(u); }
    bool Double(double d) { return document_.Double(d); }
    bool String(const char* s, rapidjson::SizeType length, bool copy) { return document_.String(s, length, copy); }
    bool StartObject() { return document_.StartObject(); }
    bool Key(const char* s, rapidjson::SizeType length, bool copy) { return document_.Key(s, length, copy); }
    bool EndObject(rapidjson::SizeType members) { return document_.EndObject(members); }
    bool StartArray() { return document_.StartArray(); }
    bool EndArray(rapidjson::SizeType elements) { return document_.EndArray(elements); }

    // The reader has checked the text's syntax and NUL-terminated it.
    bool RawNumber(const char* text, rapidjson::SizeType length, bool /*copy*/) {
        const std::string_view number(text, length);
        if (number.find_first_of(".eE") == std::string_view::npos && WholeNumber(number)) return true;
        const double d = strtod_l(text, nullptr, CLocale());
        if (std::isinf(d)) {
            numberTooBig_ = true;
            return false;
        }
        return document_.Double(d);
    }

    bool NumberTooBig() const { return numberTooBig_; }

private:
    // The type RapidJSON gives an integer of this magnitude; false when it
    // needs more than 64 bits and so becomes a double.
    bool WholeNumber(std::string_view number) {
        const bool negative = number.front() == '-';
        if (negative) number.remove_prefix(1);
        uint64_t magnitude = 0;
        const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), magnitude);
        if (error != std::errc() || end != number.data() + number.size()) return false;
        constexpr uint64_t kInt32Magnitude = uint64_t{1} << 31;
        constexpr uint64_t kInt64Magnitude = uint64_t{1} << 63;
        if (!negative) {
            if (magnitude <= std::numeric_limits<uint32_t>::max()) return Uint(static_cast<unsigned>(magnitude));
            return Uint64(magnitude);
        }
        // Two's complement negation, as RapidJSON does: 2^31 and 2^63 are the
        // types' minimums; -0 is the integer 0.
        if (magnitude <= kInt32Magnitude) return Int(static_cast<int>(static_cast<int64_t>(0 - magnitude)));
        if (magnitude <= kInt64Magnitude) return Int64(static_cast<int64_t>(0 - magnitude));
        return false;
    }

    rapidjson::Document& document_;
    bool numberTooBig_ = false;
};

}  // namespace

rapidjson::ParseResult ParseJson(std::string_view text, rapidjson::Document& document) {
    constexpr unsigned kFlags = rapidjson::kParseIterativeFlag | rapidjson::kParseNumbersAsStringsFlag;
    rapidjson::ParseResult result;
    bool numberTooBig = false;
    auto generator = [&](rapidjson::Document& target) {
        rapidjson::MemoryStream memory(text.data(), text.size());
        rapidjson::EncodedInputStream<rapidjson::UTF8<>, rapidjson::MemoryStream> in(memory);
        NumberConvertingHandler handler(target);
        rapidjson::Reader reader;
        result = reader.Parse<kFlags>(in, handler);
        numberTooBig = handler.NumberTooBig();
        return !result.IsError();
    };
    document.Populate(generator);
    // The handler stops the parse on a number beyond a double's range; name
    // that as RapidJSON names its own such numbers, at the same offset.
    if (result.Code() == rapidjson::kParseErrorTermination && numberTooBig) {
        result.Set(rapidjson::kParseErrorNumberTooBig, result.Offset());
    }
    return result;
}

}  // namespace kit
