/*
 * Filters a text into a file-name part in one pass, so "My Show-2!" becomes "my_show-2".
 */
#include "core/Sources/common/force_allowed.h"

namespace zarn {

std::string ForceAllowed(const std::string& text) {
    std::string allowed;
    allowed.reserve(text.size());
    for (const char original : text) {
        char c = original;
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c == ' ') c = '_';
        // The test runs on the converted character, since it accepts neither capitals nor blanks.
        const bool keep = (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '(' || c == ')' || c == '-' ||
                          c == '.' || c == '_';
        if (keep) allowed.push_back(c);
    }
    return allowed;
}

}  // namespace zarn
