/*
 * Turns the raw bytes of a text into bounded UTF-8 by small functions without shared state, which
 * CleanName chains. AsUtf8 has to run before CutUtf8, which finds character boundaries by the
 * UTF-8 continuation bits alone.
 */
#include "packaging/Sources/normalise/name_text.h"

#include <algorithm>
#include <cctype>

namespace zarn::packaging {
namespace {

// The length of the UTF-8 sequence at `i`, 0 when none starts there.
size_t Utf8SequenceAt(const std::string& text, size_t i) {
    const auto byte = [&text](size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char lead = byte(i);
    const size_t length = lead < 0x80 ? 1 : (lead & 0xE0) == 0xC0 ? 2 : (lead & 0xF0) == 0xE0 ? 3 : (lead & 0xF8) == 0xF0 ? 4 : 0;
    // 0xC0 and 0xC1 could only start an overlong form of an ASCII character. The size test keeps
    // the loop below inside the text.
    if (length == 0 || (length == 2 && lead < 0xC2) || i + length > text.size()) return 0;
    for (size_t k = 1; k < length; ++k) {
        if ((byte(i + k) & 0xC0) != 0x80) return 0;
    }
    return length;
}

bool IsUtf8(const std::string& text) {
    for (size_t i = 0; i < text.size();) {
        const size_t length = Utf8SequenceAt(text, i);
        if (length == 0) return false;
        i += length;
    }
    return true;
}

}  // namespace

std::string AsUtf8(const std::string& text) {
    if (IsUtf8(text)) return text;
    std::string out;
    out.reserve(text.size() * 2);
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x80) {
            out.push_back(c);
        } else if (byte >= 0xA0) {
            // The top two bits go into the lead byte, the low six into the continuation: 0xE9
            // becomes 0xC3 0xA9.
            out.push_back(static_cast<char>(0xC0 | byte >> 6));
            out.push_back(static_cast<char>(0x80 | (byte & 0x3F)));
        }
    }
    return out;
}

std::string WithoutAt(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        if (c != '@') out.push_back(c);
    }
    return out;
}

std::string TrimBlanks(const std::string& text) {
    const char* blanks = " \t\r\n";
    const size_t first = text.find_first_not_of(blanks);
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

std::string CutUtf8(const std::string& text, size_t maxBytes) {
    if (text.size() <= maxBytes) return text;
    // The text is longer than the budget here, so text[cut] exists: it is the first byte left out,
    // and a continuation byte there means the cut splits a character.
    size_t cut = maxBytes;
    // A continuation byte (10xxxxxx) belongs to the character before it.
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
    return text.substr(0, cut);
}

std::string CleanName(const std::string& text, size_t maxBytes) {
    // Trimmed before the cut so that leading blanks use up no budget, and after it because the cut
    // may leave a blank at the end.
    return TrimBlanks(CutUtf8(TrimBlanks(WithoutAt(AsUtf8(text))), maxBytes));
}

std::string HexByte(uint8_t value) {
    const char* digits = "0123456789ABCDEF";
    return std::string("0x") + digits[value >> 4] + digits[value & 0x0F];
}

std::string AsciiLower(std::string text) {
    // Taken as unsigned char, since std::tolower is undefined for negative values other than EOF.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return c < 0x80 ? static_cast<char>(std::tolower(c)) : static_cast<char>(c); });
    return text;
}

}  // namespace zarn::packaging
