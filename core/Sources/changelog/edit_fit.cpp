/*
 * Words the refusals of edits judged whole, building each from the region's kind and its bar and
 * beat texts, so that nothing here reads or changes a song log.
 */
#include "core/Sources/changelog/edit_fit.h"

namespace CL {

std::string KindInWords(unsigned char code) {
    // A code outside this list still gives a readable sentence, as "This event (...)".
    switch (code) {
        case '@': return "vamp";
        case 'A': return "repeat";
        case 'B': return "cut";
        case 'C': return "transposition";
        case 'D': return "tempo scale";
        case 'L': return "click";
        case 'M': return "skip";
        case 'R': return "ambient sound";
        default: return "event";
    }
}

namespace {

std::string This(const NamedRegion& candidate) {
    return "This " + KindInWords(candidate.code) + " (" + candidate.start + " to " + candidate.end + ")";
}

}  // namespace

std::string ClashRefusal(const NamedRegion& candidate, const NamedRegion& other, Clash clash) {
    const std::string kind = KindInWords(other.code);
    const std::string theOther = "the " + kind + " from " + other.start + " to " + other.end;
    // The plural is the candidate's word plus "s", so a new word must take one: code 'B' gives
    // "two cuts cannot share a beat".
    if (clash == Clash::Overlaps) {
        return This(candidate) + " would overlap " + theOther + ", and two " + KindInWords(candidate.code) +
               "s cannot share a beat. Nothing was changed: choose a range beside that " + kind +
               ", or change or delete it first.";
    }
    return This(candidate) + " would reach across the start or end of " + theOther +
           ". Nothing was changed: choose a range inside that " + kind + ", one that holds it whole, or one beside it.";
}

// The first word after "This" comes from click.code, while the rest of the sentence says "click"
// whatever the code, so pass a region with code 'L'.
std::string MeterChangeRefusal(const NamedRegion& click, const std::string& meterChange) {
    return This(click) + " would cross the meter change at " + meterChange +
           ", and a click ends where the meter changes. Nothing was changed: end it there and add another click "
           "after it.";
}

}  // namespace CL
