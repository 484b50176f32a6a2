/*
 * Finds the outermost characters that are not blanks and copies that range, inner blanks included.
 */
#include "core/Sources/common/trim_spaces.h"

namespace cmn {

std::string trim_spaces(const std::string& text) {
    const size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos) return {};
    const size_t last = text.find_last_not_of(' ');
    return text.substr(first, last - first + 1);
}

}  // namespace cmn
