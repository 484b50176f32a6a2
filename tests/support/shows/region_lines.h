#pragma once
// A change log's regions (vamps, repeats, fermatas ...) as "start-end value"
// lines, so a test compares a whole sequence in one readable assertion.
#include <string>
#include <vector>

namespace zarn::test {

template <class Sequence>
std::vector<std::string> RegionLines(const Sequence& sequence) {
    std::vector<std::string> lines;
    for (const auto& event : sequence) {
        lines.push_back(std::to_string(event.start()) + "-" + std::to_string(event.end()) + " " +
                        std::to_string(event.int_value()));
    }
    return lines;
}

}  // namespace zarn::test
