#include "core/Sources/common/file_names.h"

#include <array>

namespace cmn {
namespace {

// The 40 characters a filtered name may hold, as a lookup table built once.
constexpr std::array<bool, 256> MakeAllowed() {
    std::array<bool, 256> allowed{};
    for (char c : {'(', ')', '.', '_'}) allowed[static_cast<unsigned char>(c)] = true;
    for (char c = '0'; c <= '9'; ++c) allowed[static_cast<unsigned char>(c)] = true;
    for (char c = 'a'; c <= 'z'; ++c) allowed[static_cast<unsigned char>(c)] = true;
    return allowed;
}
constexpr std::array<bool, 256> kAllowed = MakeAllowed();

}  // namespace

std::string filter_filename(const std::string& text) {
    std::string filtered;
    filtered.reserve(text.size());
    for (char c : text) {
        if (c == ' ' || c == '-') {
            c = '_';
        } else if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
        if (kAllowed[static_cast<unsigned char>(c)]) filtered.push_back(c);
    }
    return filtered;
}

}  // namespace cmn
