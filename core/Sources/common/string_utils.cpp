/*
 * Splits texts at a separator and reads leading integers.
 */
#include "core/Sources/common/string_utils.h"

#include <sstream>

std::vector<std::string> SplitString(const std::string& text, const char& separator, int maxSplits) {
    if (maxSplits == 0) return {text};
    std::vector<std::string> pieces;
    size_t position = 0;
    while (position < text.size()) {
        const size_t found = text.find(separator, position);
        if (found == std::string::npos) break;
        pieces.push_back(text.substr(position, found - position));
        position = found + 1;
        // With a limit of 1, "a,b,c" gives "a" and "b,c".
        if (maxSplits > 0 && pieces.size() >= static_cast<size_t>(maxSplits)) break;
    }
    // A trailing separator or an empty text leaves an empty last element, so the result is never
    // empty.
    pieces.push_back(position < text.size() ? text.substr(position) : std::string());
    return pieces;
}

int convertStringToInt(const std::string& text) {
    const auto first = text.find_first_not_of(" \t\r\n\f\v");
    if (first == std::string::npos) return 0;
    const auto last = text.find_last_not_of(" \t\r\n\f\v");
    std::istringstream in(text.substr(first, last - first + 1));
    int value = 0;
    in >> value;
    // "12a" gives 12, while a number too large for int fails the read and gives 0.
    return in.fail() ? 0 : value;
}
