/*
 * Turns the text of a page-turn list into each song's share of turns, or into lines saying what is
 * wrong with it. The list is split and parsed, then its length is checked against the score, then
 * each place against the songs and the entry before it. Each stage runs only when the earlier ones
 * refused nothing, and within a stage all problems are gathered, so one run reports as many as it
 * can. The turns are shared out only at the end, from a list without refusals.
 */
#include "packaging/Sources/show/page_turn_plan.h"

#include <algorithm>
#include <cctype>

namespace zarn::packaging {
namespace {

// More digits than any song place or bar; they would not fit the numbers.
constexpr size_t kMaxDigits = 6;

// One item of the list. The page is its place in the list from 1; song and bar stay 0 until
// ParseEntry succeeds, and 0 is not valid for either.
struct Entry {
    std::string text;
    uint32_t page = 0;
    uint32_t song = 0;  // place in the show, from 1
    uint32_t bar = 0;
};

bool IsSeparator(char c) { return c == ',' || std::isspace(static_cast<unsigned char>(c)) != 0; }

// Runs of separators count as one, so "1:1, ,2:1" gives two entries. A space inside an entry
// splits it: "2: 17" becomes "2:" and "17", neither of which parses.
std::vector<std::string> SplitEntries(const std::string& list) {
    std::vector<std::string> entries;
    std::string current;
    for (const char c : list) {
        if (!IsSeparator(c)) {
            current.push_back(c);
        } else if (!current.empty()) {
            entries.push_back(current);
            current.clear();
        }
    }
    if (!current.empty()) entries.push_back(current);
    return entries;
}

std::optional<uint32_t> WholeNumber(const std::string& digits) {
    // Testing for digits first refuses signs and keeps std::stoul from throwing; with six digits
    // the largest value is 999999, which fits uint32_t.
    if (digits.empty() || digits.size() > kMaxDigits ||
        !std::all_of(digits.begin(), digits.end(), [](unsigned char c) { return std::isdigit(c) != 0; })) {
        return std::nullopt;
    }
    return static_cast<uint32_t>(std::stoul(digits));
}

// "2:17" as song 2, bar 17.
bool ParseEntry(Entry& entry) {
    const size_t colon = entry.text.find(':');
    if (colon == std::string::npos) return false;
    const auto song = WholeNumber(entry.text.substr(0, colon));
    // Everything after the first colon must be the bar, so "1:2:3" leaves "2:3" and is refused.
    const auto bar = WholeNumber(entry.text.substr(colon + 1));
    if (!song || !bar) return false;
    entry.song = *song;
    entry.bar = *bar;
    return true;
}

std::string Named(const Entry& entry) {
    return "The page turn \"" + entry.text + "\" (page " + std::to_string(entry.page) + ")";
}

std::string Plural(size_t count, const std::string& one, const std::string& many) {
    return std::to_string(count) + " " + (count == 1 ? one : many);
}

// Whether the entry's song and bar are in the show, saying why not.
bool CheckPlace(const Entry& entry, const ShowPages& show, std::vector<std::string>& refusals) {
    const size_t songs = show.songBars.size();
    if (entry.song == 0 || entry.song > songs) {
        refusals.push_back(Named(entry) + " names song " + std::to_string(entry.song) + ", but the show has " +
                           Plural(songs, "song", "songs") + " (counted from 1 in show order)");
        return false;
    }
    if (entry.bar == 0) {
        refusals.push_back(Named(entry) + " names bar 0; a song's bars are counted from 1");
        return false;
    }
    // The song was found to be from 1 to the number of songs, so the index is in range. An unset
    // count lets any bar from 1 pass.
    const auto& bars = show.songBars[entry.song - 1];
    if (bars && entry.bar > *bars) {
        refusals.push_back(Named(entry) + " names bar " + std::to_string(entry.bar) + " of song " +
                           std::to_string(entry.song) + ", which has " + Plural(*bars, "bar", "bars"));
        return false;
    }
    return true;
}

// Compares song first and bar second: 2:1 after 1:17 is in order although its bar is lower, while
// 1:9 after 1:17 is not.
void CheckOrder(const Entry& before, const Entry& entry, std::vector<std::string>& refusals) {
    if (entry.song == before.song && entry.bar == before.bar) {
        refusals.push_back(Named(entry) + " begins on the same bar as page " + std::to_string(before.page) +
                           "; each page needs a bar of its own");
    } else if (entry.song < before.song || (entry.song == before.song && entry.bar < before.bar)) {
        refusals.push_back(Named(entry) + " begins before page " + std::to_string(before.page) + " (\"" + before.text +
                           "\"); pages begin in the order the music plays");
    }
}

// Entry k is page k, so the number of entries is also the last page the list turns to.
void CheckAgainstScore(size_t pages, const ShowPages& show, PageTurnPlan& plan) {
    if (!show.scoreGiven) {
        plan.refusals.push_back("Page turns were given, but no score to turn the pages of");
        return;
    }
    if (pages > kMaxTurnablePage) {
        plan.refusals.push_back("The page turns name " + std::to_string(pages) + " pages; a song's page track turns to page " +
                                std::to_string(kMaxTurnablePage) + " at most");
    }
    if (!show.scorePages) return;
    const auto scorePages = static_cast<size_t>(*show.scorePages);
    if (pages > scorePages) {
        plan.refusals.push_back("The page turns name " + std::to_string(pages) + " pages, but the score has " +
                                Plural(scorePages, "page", "pages"));
    } else if (pages < scorePages) {
        // With 3 turns for 5 pages this reads "pages 4-5 are"; with 4 turns for 5 it reads "page 5
        // is".
        const std::string rest = pages + 1 == scorePages ? "page " + std::to_string(scorePages) + " is"
                                                         : "pages " + std::to_string(pages + 1) + "-" +
                                                               std::to_string(scorePages) + " are";
        plan.warnings.push_back("The page turns name " + std::to_string(pages) + " of the score's " +
                                std::to_string(scorePages) + " pages: " + rest +
                                " never shown, as no page turn begins there");
    }
}

}  // namespace

PageTurnPlan PlanPageTurns(const std::string& list, const ShowPages& show) {
    PageTurnPlan plan;
    std::vector<Entry> entries;
    for (const std::string& text : SplitEntries(list)) {
        Entry entry{text, static_cast<uint32_t>(entries.size() + 1), 0, 0};
        if (!ParseEntry(entry)) {
            plan.refusals.push_back(Named(entry) + " is not SONG:BAR in whole numbers, such as \"2:17\"");
        }
        // A malformed entry is kept too, so the entries after it keep their page numbers: in "1:1,
        // x, 2:1" the last is still page 3.
        entries.push_back(entry);
    }
    if (entries.empty()) return plan;
    CheckAgainstScore(entries.size(), show, plan);
    // Malformed entries still hold song 0 and bar 0; stopping here keeps CheckPlace from refusing
    // them a second time for that.
    if (!plan.refusals.empty()) return plan;

    const Entry* before = nullptr;
    for (const Entry& entry : entries) {
        // An entry outside the show does not become the one to compare with, so the next entry is
        // measured against the last valid place.
        if (!CheckPlace(entry, show, plan.refusals)) continue;
        if (before != nullptr) CheckOrder(*before, entry, plan.refusals);
        before = &entry;
    }
    if (!plan.refusals.empty()) return plan;

    // One slot per song, filled or not, so the index is the song's place. For two songs, "1:1,
    // 1:17, 2:1" gives the first bar 1 for page 1 and bar 17 for page 2, and the second bar 1 for
    // page 3.
    plan.songs.emplace(show.songBars.size());
    for (const Entry& entry : entries) (*plan.songs)[entry.song - 1].push_back({entry.bar, entry.page});
    return plan;
}

}  // namespace zarn::packaging
