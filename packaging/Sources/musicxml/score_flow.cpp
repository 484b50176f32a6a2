/*
 * Turns the marks each bar carries into the order the bars are played in, plus the ranges left for
 * the show to repeat or vamp itself. FlowReader first settles codas and endings, then Walk steps
 * through the score with a mode and a pass counter, appending a bar index for each bar played.
 * BarRangeVamps afterwards searches that finished order for vamps outside repeats, and Summarise
 * words the result. The three share layout_ and must run in that order.
 */
#include "packaging/Sources/musicxml/score_flow.h"

#include <algorithm>
#include <optional>

#include "packaging/Sources/musicxml/score_notes.h"
#include "packaging/Sources/normalise/normalised_song.h"

namespace zarn::packaging {
namespace {

// Far past any score played through; a layout past it cannot be a song.
constexpr size_t kMaxLaidOutBars = 20000;

// Falls back to the position counted from 1 when the score writes no number, so index 4 reads as
// "5". The index must lie within score.bars.
std::string BarName(const Score& score, size_t bar) {
    const std::string& number = score.bars[bar].number;
    return number.empty() ? std::to_string(bar + 1) : number;
}

// Borrows the score, which must outlive it, and serves one layout: LayOut moves the result out at
// the end.
class FlowReader {
public:
    explicit FlowReader(const Score& score) : score_(score), bars_(score.bars) {
        FindCodas();
        FindEndings();
    }

    ScoreLayout LayOut() {
        // Sized before Walk, which marks bars in it; BarRangeVamps then reads the marks to leave
        // those bars alone.
        repeated_.assign(bars_.size(), false);
        Walk();
        BarRangeVamps();
        Summarise();
        return std::move(layout_);
    }

private:
    enum class Mode { Normal, Jumped, Coda };

    // Without "To Coda" words, the first of two coda signs is the jump to
    // the second.
    void FindCodas() {
        toCoda_.assign(bars_.size(), false);
        coda_.assign(bars_.size(), false);
        std::vector<size_t> codas;
        bool anyToCoda = false;
        for (size_t b = 0; b < bars_.size(); ++b) {
            toCoda_[b] = bars_[b].toCoda;
            coda_[b] = bars_[b].coda;
            anyToCoda = anyToCoda || bars_[b].toCoda;
            if (bars_[b].coda) codas.push_back(b);
        }
        // The marks are changed in the copies, not in the score, so Walk and CodaAfter see one
        // jump and one target. With signs in bars 10 and 20, bar 10 becomes the To Coda and stops
        // being a coda.
        if (!anyToCoda && codas.size() >= 2) {
            toCoda_[codas.front()] = true;
            coda_[codas.front()] = false;
        }
    }

    // An ending runs from its start to the first bar that stops it, repeats back, or stands before
    // another ending's start, else to the end of the score. Starts in bars 7 and 9 with no stop
    // between them give 7-8 for the first. Entries of bars that start no ending stay 0 and mean
    // nothing.
    void FindEndings() {
        endingEnd_.assign(bars_.size(), 0);
        for (size_t b = 0; b < bars_.size(); ++b) {
            if (bars_[b].endingNumbers.empty()) continue;
            size_t end = b;
            while (end + 1 < bars_.size() && !bars_[end].endingStops && bars_[end].backwardRepeat == 0 &&
                   bars_[end + 1].endingNumbers.empty()) {
                ++end;
            }
            endingEnd_[b] = end;
            anyEnding_ = true;
        }
    }

    bool StartsEnding(size_t bar) const { return bar < bars_.size() && !bars_[bar].endingNumbers.empty(); }

    // Whether the ending starting at `bar` is played on this pass: the one
    // for the pass, else (no ending of its group names the pass) the last.
    bool EndingPlays(size_t bar) const {
        size_t last = bar;
        bool named = false;
        // Looks from this ending onward through those that follow it without a gap. With endings 1
        // and 2, pass 2 skips the first because the second names it; on pass 3 neither does, so
        // the second plays as the last.
        for (size_t b = bar; StartsEnding(b); b = endingEnd_[b] + 1) {
            last = b;
            const auto& numbers = bars_[b].endingNumbers;
            named = named || std::find(numbers.begin(), numbers.end(), pass_) != numbers.end();
        }
        const bool lastOfGroup = last == bar;
        if (mode_ == Mode::Jumped) return lastOfGroup;
        const auto& numbers = bars_[bar].endingNumbers;
        return named ? std::find(numbers.begin(), numbers.end(), pass_) != numbers.end() : lastOfGroup;
    }

    bool RepeatTaken(const BarFlow& bar) const { return mode_ != Mode::Jumped || bar.repeatAfterJump; }

    // Whether the section the bar lies in goes back once more: a jump
    // inside a repeat is taken on its last pass.
    bool WillRepeat(size_t bar) const {
        // The first backward repeat at or after the bar decides, unless a forward repeat comes
        // earlier, which means the bar lies outside that section.
        for (size_t b = bar; b < bars_.size(); ++b) {
            if (b > bar && bars_[b].forwardRepeat) return false;
            if (bars_[b].backwardRepeat > 0) return RepeatTaken(bars_[b]) && pass_ < bars_[b].backwardRepeat;
        }
        return false;
    }

    // A repeat the show plays by its own event: nothing in it laid out.
    bool Simple(size_t first, size_t last) const {
        for (size_t b = first; b <= last; ++b) {
            const BarFlow& bar = bars_[b];
            if (!bar.endingNumbers.empty() || toCoda_[b] || bar.fine) return false;
            if (b < last && (bar.daCapo || bar.dalSegno)) return false;
        }
        return layout_.bars.size() - sectionLayoutStart_ == last - first + 1 &&
               layout_.bars[sectionLayoutStart_] == first;
    }

    bool Vamp(size_t first, size_t last) const {
        for (size_t b = first; b <= last; ++b) {
            for (const std::string& words : bars_[b].words) {
                if (IsVampWords(words)) return true;
            }
        }
        return false;
    }

    // Both starts are kept because score bars and laid-out bars drift apart after the first jump
    // or written-out repeat. Called with the bar after the current one, it relies on the current
    // bar being laid out already.
    void StartSection(size_t bar) {
        sectionStart_ = bar;
        sectionLayoutStart_ = layout_.bars.size();
        pass_ = 1;
    }

    // The nearest segno at or before the bar wins, the bar itself included; a later one is the
    // second choice. The countdown tests before it decrements, so the unsigned index can reach 0
    // without wrapping.
    std::optional<size_t> SegnoFor(size_t bar) const {
        for (size_t b = bar + 1; b-- > 0;) {
            if (bars_[b].segno) return b;
        }
        for (size_t b = bar + 1; b < bars_.size(); ++b) {
            if (bars_[b].segno) {
                bool ends = false;
                for (size_t e = 0; e < bars_.size(); ++e) ends = ends || bars_[e].fine || coda_[e];
                if (!ends) {
                    throw SongRefused("its D.S. in bar " + BarName(score_, bar) + " leads to the segno in bar " +
                                      BarName(score_, b) + " after it, and no Fine or Coda ends the music: it would "
                                      "play for ever");
                }
                return b;
            }
        }
        return std::nullopt;
    }

    std::optional<size_t> CodaAfter(size_t bar) const {
        for (size_t b = bar + 1; b < bars_.size(); ++b) {
            if (coda_[b]) return b;
        }
        return std::nullopt;
    }

    // Plays the score bar by bar. A branch that sets pos itself continues past the increment at
    // the bottom, and the loop ends at the last bar or by the break at a Fine.
    void Walk() {
        size_t pos = 0;
        bool backAgain = false;  // arrived by a backward repeat
        StartSection(0);
        while (pos < bars_.size()) {
            if (layout_.bars.size() >= kMaxLaidOutBars) {
                throw SongRefused("its repeats and jumps lay out more than " + std::to_string(kMaxLaidOutBars) +
                                  " bars");
            }
            const BarFlow& bar = bars_[pos];
            // When play has just come back to this forward repeat the section must not start anew:
            // that would put pass_ back to 1 and the repeat would go round until the bar limit
            // refused the song.
            if (bar.forwardRepeat && !backAgain) StartSection(pos);
            backAgain = false;
            if (StartsEnding(pos) && !EndingPlays(pos)) {
                pos = endingEnd_[pos] + 1;
                continue;
            }
            layout_.bars.push_back(pos);
            // Fine and To Coda count after a jump, not on the first way through, and the bar
            // carrying them is played before they act. Coda mode then lets repeats be taken again
            // and ignores further Fine and To Coda marks. With no coda ahead, play goes on.
            if (mode_ == Mode::Jumped && !WillRepeat(pos)) {
                if (bar.fine && !untilCoda_) break;
                if (toCoda_[pos] && !untilFine_) {
                    if (const auto coda = CodaAfter(pos)) {
                        mode_ = Mode::Coda;
                        pos = *coda;
                        StartSection(pos);
                        continue;
                    }
                }
            }
            // The show plays the repeat: its jump is taken after its last pass.
            bool repeatedByShow = false;
            if (bar.backwardRepeat > 0 && RepeatTaken(bar)) {
                if (pass_ < bar.backwardRepeat) {
                    const bool vamp = Vamp(sectionStart_, pos);
                    if (pass_ == 1 && Simple(sectionStart_, pos)) {
                        // The bars stay in the layout once and the region carries the passes: a
                        // plain repeat of the first eight bars gives {0, 7, false, 2}.
                        layout_.regions.push_back({sectionLayoutStart_, layout_.bars.size() - 1, vamp, bar.backwardRepeat});
                        MarkRepeated(sectionStart_, pos);
                        StartSection(pos + 1);
                        repeatedByShow = true;
                    } else {
                        // Played as written; a vamp over its first pass.
                        if (pass_ == 1 && vamp) {
                            layout_.regions.push_back({sectionLayoutStart_, layout_.bars.size() - 1, true, 0});
                            MarkRepeated(sectionStart_, pos);
                        }
                        // Written out in full. Bars 0 to 3 with a first ending in bar 2 and a
                        // second in bar 3 come out as 0, 1, 2, 0, 1, 3.
                        laidOutRepeat_ = true;
                        ++pass_;
                        pos = sectionStart_;
                        backAgain = true;
                        continue;
                    }
                } else {
                    // After the last pass a following backward repeat without its own forward sign
                    // goes back to here, not to the older start.
                    StartSection(pos + 1);
                }
            } else if (bar.endingNumbers.empty() && pos > 0 && InEndingEndingHere(pos)) {
                // An ending with no repeat back, usually the last of its group, closes the section
                // too, so the pass count does not leak into the next repeat.
                StartSection(pos + 1);
            } else if (StartsEnding(pos) && endingEnd_[pos] == pos) {
                StartSection(pos + 1);
            }
            // Leaving Normal mode shuts this branch, so one D.C. or D.S. is followed per song and
            // a second meeting with it plays on.
            if (mode_ == Mode::Normal && (bar.daCapo || bar.dalSegno) && (repeatedByShow || !WillRepeat(pos))) {
                std::optional<size_t> target = bar.daCapo ? std::optional<size_t>(0) : SegnoFor(pos);
                if (!target) {
                    layout_.warnings.push_back("The D.S. in bar " + BarName(score_, pos) +
                                               " has no segno to go to: it was left out");
                } else {
                    mode_ = Mode::Jumped;
                    jump_ = bar.daCapo ? "D.C." : "D.S.";
                    // Words that name both, or neither, set no restriction: whichever of Fine and
                    // To Coda is met first acts.
                    untilFine_ = bar.alFine && !bar.alCoda;
                    untilCoda_ = bar.alCoda && !bar.alFine;
                    pos = *target;
                    StartSection(pos);
                    continue;
                }
            }
            ++pos;
        }
        jumpAlCoda_ = mode_ == Mode::Coda || untilCoda_;
        // A jump that stopped short of the score's end can only have left the loop at a Fine, so
        // the summary says so even when the words did not.
        alFine_ = untilFine_ || (mode_ == Mode::Jumped && pos < bars_.size());
    }

    // Takes bars of the score, not laid-out positions.
    void MarkRepeated(size_t first, size_t last) {
        for (size_t b = first; b <= last; ++b) repeated_[b] = true;
    }

    // Vamp words on bars no repeat holds: the bar, or the bars their bracket
    // or dashes span, vamp each time they are laid out one after another.
    void BarRangeVamps() {
        std::vector<std::pair<size_t, size_t>> ranges;
        for (size_t b = 0; b < bars_.size(); ++b) {
            if (repeated_[b] || !Vamp(b, b)) continue;
            size_t last = b;
            // Without a closing bar the span runs to the end of the score.
            if (bars_[b].vampStarts) {
                while (last + 1 < bars_.size() && !bars_[last].vampEnds) ++last;
            }
            ranges.emplace_back(b, last);
            b = last;
        }
        for (const auto& [first, last] : ranges) {
            // The same bars may be laid out several times, after a D.C. for instance, and each
            // unbroken run gets its own region unless one already covers part of it. Adding the
            // span to i, instead of subtracting it from the size, keeps the unsigned sum right
            // when the layout is shorter than the span.
            for (size_t i = 0; i + (last - first) < layout_.bars.size(); ++i) {
                bool run = true;
                for (size_t k = 0; k <= last - first && run; ++k) run = layout_.bars[i + k] == first + k;
                if (!run || Overlaps(i, i + (last - first))) continue;
                layout_.regions.push_back({i, i + (last - first), true, 0});
            }
        }
        // Vamps were appended behind the repeats Walk found, so the regions are put back in
        // playing order.
        std::sort(layout_.regions.begin(), layout_.regions.end(),
                  [](const FlowRegion& a, const FlowRegion& b) { return a.first < b.first; });
    }

    bool Overlaps(size_t first, size_t last) const {
        for (const FlowRegion& region : layout_.regions) {
            if (first <= region.last && region.first <= last) return true;
        }
        return false;
    }

    // The last bar of an ending (not its first) that has no repeat back.
    bool InEndingEndingHere(size_t bar) const {
        for (size_t b = bar; b-- > 0;) {
            if (StartsEnding(b)) return endingEnd_[b] == bar;
            if (bars_[b].endingStops || bars_[b].backwardRepeat > 0) return false;
        }
        return false;
    }

    void Summarise() {
        for (const FlowRegion& region : layout_.regions) {
            const std::string range = BarName(score_, layout_.bars[region.first]) + "-" +
                                      BarName(score_, layout_.bars[region.last]);
            if (region.vamp) {
                layout_.summary.push_back("Vamp bars " + range + " -> vamp");
            } else {
                layout_.summary.push_back("Repeat bars " + range + " (" + std::to_string(region.passes) +
                                          " times) -> repeat");
            }
        }
        std::vector<std::string> laidOut;
        if (anyEnding_) laidOut.push_back("Endings");
        // Endings already imply written-out repeats, so the two are not both reported.
        if (laidOutRepeat_ && !anyEnding_) laidOut.push_back("Repeats with jumps");
        if (!jump_.empty()) laidOut.push_back(jump_ + (jumpAlCoda_ ? " al Coda" : alFine_ ? " al Fine" : ""));
        if (laidOut.empty()) return;
        std::string what;
        for (const std::string& part : laidOut) what += (what.empty() ? "" : ", ") + part;
        layout_.summary.push_back(what + " -> laid out as played: bars " + LaidOutBars(score_, layout_.bars));
    }

    const Score& score_;
    const std::vector<BarFlow>& bars_;
    std::vector<bool> toCoda_;
    std::vector<bool> coda_;
    std::vector<size_t> endingEnd_;
    std::vector<bool> repeated_;  // a bar the show's repeat or vamp holds
    bool anyEnding_ = false;
    ScoreLayout layout_;
    Mode mode_ = Mode::Normal;
    int pass_ = 1;
    size_t sectionStart_ = 0;
    size_t sectionLayoutStart_ = 0;
    bool laidOutRepeat_ = false;
    std::string jump_;
    bool alFine_ = false;
    bool jumpAlCoda_ = false;
    bool untilFine_ = false;
    bool untilCoda_ = false;
};

}  // namespace

// Joins by bar index, not by written number. Indices 0, 1, 2, 0, 1, 3 of bars numbered from 1 give
// "1-3, 1-2, 4".
std::string LaidOutBars(const Score& score, const std::vector<size_t>& bars) {
    std::string text;
    for (size_t i = 0; i < bars.size();) {
        size_t end = i + 1;
        while (end < bars.size() && bars[end] == bars[end - 1] + 1) ++end;
        text += (text.empty() ? "" : ", ") + BarName(score, bars[i]);
        if (end - i > 1) text += "-" + BarName(score, bars[end - 1]);
        i = end;
    }
    return text;
}

ScoreLayout LayOutScore(const Score& score) { return FlowReader(score).LayOut(); }

}  // namespace zarn::packaging
