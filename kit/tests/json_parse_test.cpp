// kit::ParseJson: numbers correctly rounded and typed as RapidJSON types
// them, no matter the text's length or the process's locale; deep nesting and
// the errors callers report.
#include <gtest/gtest.h>

#include <bit>
#include <cfloat>
#include <clocale>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>

#include "kit/json_parse.h"

namespace {

using ExpectedNumber = std::variant<int, unsigned, int64_t, uint64_t, double, rapidjson::ParseErrorCode>;

struct JsonNumberCase {
    const char* name;
    std::string text;
    ExpectedNumber expected;
};

// Type flags and value (a double's bits, so -0 and 0 differ) of one number.
std::string Describe(const rapidjson::Value& v) {
    std::string flags;
    flags += v.IsInt() ? "int " : "";
    flags += v.IsUint() ? "uint " : "";
    flags += v.IsInt64() ? "int64 " : "";
    flags += v.IsUint64() ? "uint64 " : "";
    if (v.IsDouble()) return flags + "double bits " + std::to_string(std::bit_cast<uint64_t>(v.GetDouble()));
    if (v.IsUint64()) return flags + std::to_string(v.GetUint64());
    if (v.IsInt64()) return flags + std::to_string(v.GetInt64());
    return flags + "not a number";
}

// The number parses as the first element of an array, so an error's offset is
// the number's own (1), not the text's start.
void ExpectParsed(const JsonNumberCase& c) {
    rapidjson::Document document;
    const rapidjson::ParseResult result = kit::ParseJson("[" + c.text + "]", document);
    if (const auto* code = std::get_if<rapidjson::ParseErrorCode>(&c.expected)) {
        EXPECT_EQ(result.Code(), *code);
        EXPECT_EQ(result.Offset(), 1u);
        return;
    }
    ASSERT_FALSE(result.IsError()) << rapidjson::GetParseError_En(result.Code()) << " at " << result.Offset();
    const rapidjson::Value expected = std::visit(
        [](auto value) {
            if constexpr (std::is_same_v<decltype(value), rapidjson::ParseErrorCode>) return rapidjson::Value();
            else return rapidjson::Value(value);
        },
        c.expected);
    EXPECT_EQ(Describe(document[0]), Describe(expected));
}

const std::string kZeros(350, '0');
const std::string kThrees(300, '3');

const JsonNumberCase kNumberCases[] = {
    JsonNumberCase{"Zero", "0", 0u},
    JsonNumberCase{"MinusZeroIsTheIntegerZero", "-0", 0},
    JsonNumberCase{"MinusZeroFractionKeepsItsSign", "-0.0", -0.0},
    JsonNumberCase{"Uint32Max", "4294967295", 4294967295u},
    JsonNumberCase{"BeyondUint32", "4294967296", uint64_t{4294967296u}},
    JsonNumberCase{"Int32Min", "-2147483648", std::numeric_limits<int>::min()},
    JsonNumberCase{"BelowInt32", "-2147483649", int64_t{-2147483649}},
    JsonNumberCase{"Uint64Max", "18446744073709551615", std::numeric_limits<uint64_t>::max()},
    JsonNumberCase{"BeyondUint64IsADouble", "18446744073709551616", 18446744073709551616.0},
    JsonNumberCase{"Int64Min", "-9223372036854775808", std::numeric_limits<int64_t>::min()},
    JsonNumberCase{"BelowInt64IsADouble", "-9223372036854775809", -9223372036854775809.0},
    JsonNumberCase{"Fraction", "-1.5", -1.5},
    JsonNumberCase{"ExponentOnAnInteger", "2E3", 2000.0},
    // The default parse reads these one step off.
    JsonNumberCase{"DefaultParseOneStepOff", "1916.6059418834666", 1916.6059418834666},
    JsonNumberCase{"FltMaxAsWritten", "3.4028234663852887e38", static_cast<double>(FLT_MAX)},
    JsonNumberCase{"SmallestSubnormal", "4.9406564584124654e-324", std::numeric_limits<double>::denorm_min()},
    // The inputs that crashed the full-precision parse, and the same
    // shapes with a value in range.
    JsonNumberCase{"LongMantissaTinyExponent", "566363636666." + kThrees + "e-389", 0.0},
    JsonNumberCase{"LongZeroRun", "0." + kZeros + "9160759492035360994", 0.0},
    JsonNumberCase{"LongMantissaSmallExponentInRange", "566363636666." + kThrees + "e-20",
                   5.6636363666633333333333e-9},
    JsonNumberCase{"LongZeroRunInRange", "0." + std::string(300, '0') + "1234", 1.234e-301},
    JsonNumberCase{"UnderflowIsZero", "1e-400", 0.0},
    JsonNumberCase{"NegativeUnderflowIsMinusZero", "-1e-400", -0.0},
    JsonNumberCase{"ExponentBeyondDouble", "1e400", rapidjson::kParseErrorNumberTooBig},
    JsonNumberCase{"FractionTimesExponentBeyondDouble", "-1.8e308", rapidjson::kParseErrorNumberTooBig},
    JsonNumberCase{"MantissaTimesExponentBeyondDouble", "10e308", rapidjson::kParseErrorNumberTooBig},
    JsonNumberCase{"IntegerBeyondDouble", "1" + std::string(400, '0'), rapidjson::kParseErrorNumberTooBig}};

class JsonNumberTest : public testing::TestWithParam<JsonNumberCase> {};

TEST_P(JsonNumberTest, ReadsAsRapidJsonTypesItRoundedCorrectly) { ExpectParsed(GetParam()); }

INSTANTIATE_TEST_SUITE_P(Numbers, JsonNumberTest, testing::ValuesIn(kNumberCases),
                         [](const testing::TestParamInfo<JsonNumberCase>& info) { return info.param.name; });

// A Qt program calls setlocale, and under a decimal-comma locale the C
// library's plain strtod would stop at the '.' of "1.5".
TEST(JsonParseTest, DecimalCommaLocaleChangesNoNumber) {
    const std::string previous = std::setlocale(LC_ALL, nullptr);
    const char* names[] = {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "fr_FR.utf8", "de_DE", "fr_FR"};
    bool commaLocale = false;
    for (const char* name : names) {
        if (std::setlocale(LC_ALL, name) != nullptr && std::strcmp(std::localeconv()->decimal_point, ",") == 0) {
            commaLocale = true;
            break;
        }
    }
    if (!commaLocale) {
        std::setlocale(LC_ALL, previous.c_str());
        GTEST_SKIP() << "no decimal-comma locale installed";
    }
    for (const JsonNumberCase& c : kNumberCases) {
        SCOPED_TRACE(c.name);
        ExpectParsed(c);
    }
    std::setlocale(LC_ALL, previous.c_str());
}

class JsonRoundTripTest : public testing::TestWithParam<double> {};

TEST_P(JsonRoundTripTest, WhatTheWriterWroteReadsBackExactly) {
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    writer.StartArray();
    writer.Double(GetParam());
    writer.EndArray();
    rapidjson::Document document;
    ASSERT_FALSE(kit::ParseJson(buffer.GetString(), document).IsError()) << buffer.GetString();
    EXPECT_EQ(std::bit_cast<uint64_t>(document[0].GetDouble()), std::bit_cast<uint64_t>(GetParam()))
        << buffer.GetString();
}

INSTANTIATE_TEST_SUITE_P(Limits, JsonRoundTripTest,
                         testing::Values(FLT_MAX, -FLT_MAX, DBL_MAX, -DBL_MAX, -0.0, 1916.6059418834666,
                                         -196151413.34417383, std::numeric_limits<double>::denorm_min()));

TEST(JsonParseTest, DeepNestingParsesWithoutExhaustingTheStack) {
    constexpr int kDepth = 200000;
    rapidjson::Document document;
    const std::string text = std::string(kDepth, '[') + "0.5" + std::string(kDepth, ']');
    ASSERT_FALSE(kit::ParseJson(text, document).IsError());
    const rapidjson::Value* value = &document;
    for (int depth = 0; depth < kDepth; ++depth) value = &(*value)[0];
    EXPECT_EQ(value->GetDouble(), 0.5);
}

TEST(JsonParseTest, SyntaxErrorGivesCodeAndOffsetAndKeepsTheDocument) {
    rapidjson::Document document;
    ASSERT_FALSE(kit::ParseJson(R"({"a": 1})", document).IsError());
    const rapidjson::ParseResult result = kit::ParseJson("[1, 2,, 3]", document);
    EXPECT_EQ(result.Code(), rapidjson::kParseErrorValueInvalid);
    EXPECT_EQ(result.Offset(), 6u);
    EXPECT_TRUE(document.IsObject());
    EXPECT_EQ(kit::ParseJson("", document).Code(), rapidjson::kParseErrorDocumentEmpty);
}

// The conversion must stop at the text's end, not at a terminator after it.
TEST(JsonParseTest, NumberEndsWithTheText) {
    const std::string text = "1.25e9";
    rapidjson::Document document;
    ASSERT_FALSE(kit::ParseJson(std::string_view(text.data(), 4), document).IsError());
    EXPECT_EQ(document.GetDouble(), 1.25);
}

}  // namespace
