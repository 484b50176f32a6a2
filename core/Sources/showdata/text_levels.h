#pragma once
// Indentation of the nested debug texts: one TAB per level.
#include <ostream>

namespace zarn_midi::detail {

inline void Tabs(std::ostream& out, int level) {
    for (int i = 0; i < level; ++i) out << '\t';
}

}  // namespace zarn_midi::detail
