#include "zarn_osc/Sources/osc_text_encoder.h"

#include <QStringEncoder>
#include <QVarLengthArray>

#include <bit>
#include <charconv>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string_view>

namespace zarn::osc {

namespace {

// Space and double quote are ASCII, and ASCII bytes never occur inside a
// multi-byte UTF-8 sequence, so splitting the UTF-8 bytes splits the
// characters the same way.
struct Token {
    char tag = 's';
    std::string_view head;    // text before an opening quote, or the whole unquoted token
    std::string_view quoted;  // text inside the quotes
    uint32_t bits = 0;        // the int32 or float32 of a typed token
};

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// A plain number: [+-]digits[.digits][(e|E)[+-]digits] and nothing else.
struct PlainNumber {
    bool negative = false;
    bool integer = true;       // neither fraction nor exponent
    bool exponent = false;
    int digits = 0;            // of the mantissa, integer and fraction part
    int significantDigits = 0; // of the mantissa from its first non-zero digit on
    int fractionDigits = 0;
    uint64_t mantissa = 0;     // the digits as one integer, when significantDigits <= 19
};

std::optional<PlainNumber> ScanPlainNumber(std::string_view text) {
    PlainNumber number;
    std::size_t i = 0;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        number.negative = text[i] == '-';
        ++i;
    }
    const auto digits = [&](bool fraction) {
        const std::size_t start = i;
        for (; i < text.size() && IsDigit(text[i]); ++i) {
            ++number.digits;
            // Leading zeros add nothing, however many there are.
            if (number.significantDigits > 0 || text[i] != '0') {
                ++number.significantDigits;
            }
            if (number.significantDigits <= 19) {
                number.mantissa = number.mantissa * 10 + static_cast<uint64_t>(text[i] - '0');
            }
            number.fractionDigits += fraction ? 1 : 0;
        }
        return i > start;
    };
    if (!digits(false)) {
        return std::nullopt;
    }
    if (i < text.size() && text[i] == '.') {
        ++i;
        number.integer = false;
        if (!digits(true)) {
            return std::nullopt;
        }
    }
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        number.integer = false;
        number.exponent = true;
        if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
            ++i;
        }
        const std::size_t start = i;
        while (i < text.size() && IsDigit(text[i])) {
            ++i;
        }
        if (i == start) {
            return std::nullopt;
        }
    }
    if (i != text.size()) {
        return std::nullopt;
    }
    return number;
}

// The correctly rounded double of a plain number, as Qt reads it too.
std::optional<double> PlainNumberValue(const PlainNumber& number, std::string_view text) {
    constexpr double kPowersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                       1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    if (!number.exponent && number.digits <= 15) {
        // Mantissa and power of ten are exact doubles, so the one division
        // rounds correctly.
        const double value = static_cast<double>(number.mantissa) / kPowersOfTen[number.fractionDigits];
        return number.negative ? -value : value;
    }
    const char* begin = text.data() + (text[0] == '+' ? 1 : 0);
    double value = 0;
    const auto [end, error] = std::from_chars(begin, text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) {
        return std::nullopt;
    }
    return value;
}

// QString::toInt (base 10), else QString::toFloat, else a string. Plain
// numbers take a fast path that gives the same answer; the rest asks Qt.
void Type(Token& token) {
    const std::string_view text = token.head;
    const std::optional<PlainNumber> number = ScanPlainNumber(text);
    if (!number) {
        const QString slow = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
        bool ok = false;
        const int asInt = slow.toInt(&ok, 10);
        if (ok) {
            token.tag = 'i';
            token.bits = static_cast<uint32_t>(asInt);
            return;
        }
        const float asFloat = slow.toFloat(&ok);
        if (ok) {
            token.tag = 'f';
            token.bits = std::bit_cast<uint32_t>(asFloat);
        }
        return;
    }
    if (number->integer && number->significantDigits <= 18) {
        const int64_t value = number->negative ? -static_cast<int64_t>(number->mantissa)
                                               : static_cast<int64_t>(number->mantissa);
        if (value >= INT32_MIN && value <= INT32_MAX) {
            token.tag = 'i';
            token.bits = static_cast<uint32_t>(static_cast<int32_t>(value));
            return;
        }
    }
    // Like QString::toFloat: the double, refused when a float cannot hold it.
    const std::optional<double> value = PlainNumberValue(*number, text);
    if (!value || std::fabs(*value) > FLT_MAX || (*value != 0 && static_cast<float>(*value) == 0)) {
        return;
    }
    token.tag = 'f';
    token.bits = std::bit_cast<uint32_t>(static_cast<float>(*value));
}

template <typename Tokens>
void SplitArguments(std::string_view text, Tokens& tokens) {
    enum class State { Between, Plain, Quoted } state = State::Between;
    std::size_t start = 0;       // of the current token's head
    std::size_t quoteStart = 0;  // of the current token's quoted text
    Token token;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        switch (state) {
            case State::Between:
                if (c == '"') {
                    token.head = {};
                    quoteStart = i + 1;
                    state = State::Quoted;
                } else if (c != ' ') {
                    start = i;
                    state = State::Plain;
                }
                break;
            case State::Plain:
                if (c == ' ') {
                    token.head = text.substr(start, i - start);
                    Type(token);
                    tokens.push_back(token);
                    token = {};
                    state = State::Between;
                } else if (c == '"') {
                    // What the token already holds stays in it.
                    token.head = text.substr(start, i - start);
                    quoteStart = i + 1;
                    state = State::Quoted;
                }
                break;
            case State::Quoted:
                if (c == '"') {
                    // Even an empty quoted token is an argument.
                    token.quoted = text.substr(quoteStart, i - quoteStart);
                    tokens.push_back(token);
                    token = {};
                    state = State::Between;
                }
                break;
        }
    }
    if (state == State::Plain) {
        token.head = text.substr(start);
        Type(token);
        tokens.push_back(token);
    } else if (state == State::Quoted) {
        // An unterminated quote runs to the end of the line.
        token.quoted = text.substr(quoteStart);
        if (!token.head.empty() || !token.quoted.empty()) {
            tokens.push_back(token);
        }
    }
}

// Text plus one to four NULs, up to the next multiple of 4.
std::size_t OscStringSize(std::size_t length) {
    return (length / 4 + 1) * 4;
}

// memcpy must not see the null data of an empty view.
void Copy(char* out, std::string_view text) {
    if (!text.empty()) {
        std::memcpy(out, text.data(), text.size());
    }
}

char* WriteBigEndian(char* out, uint32_t value) {
    out[0] = static_cast<char>(value >> 24);
    out[1] = static_cast<char>(value >> 16);
    out[2] = static_cast<char>(value >> 8);
    out[3] = static_cast<char>(value);
    return out + 4;
}

}  // namespace

QByteArray EncodeOscText(const QString& text) {
    if (text.isEmpty()) {
        return {};
    }
    // Short lines are converted on the stack: a cue costs one allocation, its packet.
    QStringEncoder toUtf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    QVarLengthArray<char, 512> utf8(toUtf8.requiredSpace(text.size()));
    const char* end = toUtf8.appendToBuffer(utf8.data(), text);
    const std::string_view line(utf8.data(), static_cast<std::size_t>(end - utf8.data()));
    const std::size_t space = line.find(' ');
    const std::string_view address = line.substr(0, space);

    QVarLengthArray<Token, 16> tokens;
    if (space != std::string_view::npos) {
        SplitArguments(line.substr(space + 1), tokens);
    }

    // The type-tag string is written even without arguments (","): OSC 1.0
    // requires it, and receivers such as liblo drop a message without one.
    std::size_t size = OscStringSize(address.size()) + OscStringSize(1 + static_cast<std::size_t>(tokens.size()));
    for (const Token& token : tokens) {
        size += token.tag == 's' ? OscStringSize(token.head.size() + token.quoted.size()) : 4;
    }

    // Zero-filled, so every pad is already in place.
    QByteArray packet(static_cast<qsizetype>(size), '\0');
    char* out = packet.data();
    Copy(out, address);
    out += OscStringSize(address.size());
    *out = ',';
    for (qsizetype i = 0; i < tokens.size(); ++i) {
        out[1 + i] = tokens[i].tag;
    }
    out += OscStringSize(1 + static_cast<std::size_t>(tokens.size()));
    for (const Token& token : tokens) {
        if (token.tag != 's') {
            out = WriteBigEndian(out, token.bits);
            continue;
        }
        Copy(out, token.head);
        Copy(out + token.head.size(), token.quoted);
        out += OscStringSize(token.head.size() + token.quoted.size());
    }
    return packet;
}

}  // namespace zarn::osc
