/*
 * Checks the bar names that markers give, in two passes, and throws SongRefused at the first that
 * cannot stand. The first pass reads each marker, checks its place and the length of its name, and
 * collects the named bars; the second works out how far the numbering runs on from each of them.
 * The markers have to come in ascending order, since each run ends at the next collected bar.
 */
#include "packaging/Sources/normalise/custom_bars.h"

#include <optional>
#include <string>

#include "core/Sources/changelog/change_log_exceptions.h"
#include "core/Sources/common/string_utils.h"
#include "core/Sources/import/bars_beats_from_midi.h"
#include "kit/strings.h"
#include "packaging/Sources/normalise/normalised_song.h"

namespace zarn::packaging {
namespace {

constexpr size_t kLongestName = TL::BarsBeats::kBarNameBytes - 1;

// `marker` points into the caller's list and is kept for the messages of the second pass.
struct NamedBar {
    const MarkerAt* marker;
    uint64_t bar;
    std::string name;
};

std::string MarkerInBar(const MarkerAt& marker, uint64_t bar) {
    return "the marker \"" + marker.text + "\" in bar " + std::to_string(bar);
}

}  // namespace

void CheckCustomBars(const std::vector<MarkerAt>& markers, const BarLayout& bars, uint32_t leadIn) {
    std::vector<NamedBar> named;
    for (const MarkerAt& marker : markers) {
        // Moved by the lead-in, because `bars` counts the ticks of the written file.
        const uint64_t tick = marker.tick + leadIn;
        const uint64_t bar = bars.BarAt(tick);
        std::optional<CL::CustomBar> custom;
        try {
            custom = TL::ReadCustomBar(static_cast<uint32_t>(tick), marker.text, {});
        } catch (const CL::ArgError&) {
            throw SongRefused(MarkerInBar(marker, bar) + " gives \"@b\" no bar name");
        }
        if (!custom) continue;
        // BarAt gives the bar that holds the tick, so a different start means the marker lies
        // inside the bar.
        if (bars.BarStart(bar) != tick) {
            throw SongRefused(MarkerInBar(marker, bar) + " names a bar, but it is not at the bar's first beat");
        }
        if (custom->value().size() > kLongestName) {
            throw SongRefused(MarkerInBar(marker, bar) + " names its bar \"" + custom->value() +
                              "\", longer than the " + std::to_string(kLongestName) +
                              " characters a bar's name may have");
        }
        named.push_back({&marker, bar, custom->value()});
    }
    for (size_t i = 0; i < named.size(); ++i) {
        const NamedBar& custom = named[i];
        // The bars up to the next named one are numbered on from this one.
        const uint64_t numbered = (i + 1 < named.size() ? named[i + 1].bar : bars.BarCount()) - custom.bar - 1;
        // Names at bars 4 and 9 leave 4 bars to number, 5 to 8. With none in between any text will
        // do as a name.
        if (numbered == 0) continue;
        const std::string says = MarkerInBar(*custom.marker, custom.bar) + " names its bar \"" + custom.name + "\"";
        if (!kit::StringIsInteger(custom.name)) {
            throw SongRefused(says + ", which is no number to count the bars after it on from: the bar after it "
                                     "needs an \"@b\" marker of its own");
        }
        // "98" with 4 bars after it reaches "102". Checking the last number is enough: the name
        // itself fits, and no number between the two is longer than both.
        const std::string last = std::to_string(convertStringToInt(custom.name) + static_cast<int64_t>(numbered));
        if (last.size() > kLongestName) {
            throw SongRefused(says + ", and the bars after it, numbered on from it, would reach " + last +
                              ", longer than the " + std::to_string(kLongestName) +
                              " characters a bar's name may have");
        }
    }
}

}  // namespace zarn::packaging
