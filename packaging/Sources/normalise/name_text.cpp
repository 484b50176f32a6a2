#include "packaging/Sources/normalise/name_text.h"

namespace zarn::packaging {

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
    size_t cut = maxBytes;
    // A continuation byte (10xxxxxx) belongs to the character before it.
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
    return text.substr(0, cut);
}

std::string CleanName(const std::string& text, size_t maxBytes) {
    return TrimBlanks(CutUtf8(TrimBlanks(WithoutAt(text)), maxBytes));
}

}  // namespace zarn::packaging
