#pragma once
// The warnings of one normalisation, each placed at a tick of the file when
// it has one; told as bar numbers (the file's first bar is bar 1) once the
// bars are known.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "packaging/Sources/normalise/bar_layout.h"

namespace zarn::packaging {

class SongWarnings {
public:
    void Add(std::string text) { pending_.push_back({std::nullopt, std::move(text)}); }
    // `tick` in the file; the text follows "Bar N: ".
    void AddAt(uint64_t tick, std::string text) { pending_.push_back({tick, std::move(text)}); }

    // `bars` of the written file, whose ticks lie `leadIn` after the file's.
    std::vector<std::string> Lines(const BarLayout& bars, uint32_t leadIn) const;

private:
    struct Pending {
        std::optional<uint64_t> tick;
        std::string text;
    };
    std::vector<Pending> pending_;
};

}  // namespace zarn::packaging
