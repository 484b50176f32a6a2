// The director's page-turn list, read and checked against the show: good
// lists are shared out to the songs as (bar, page); every problem is refused
// with the entry it is about.
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "packaging/Sources/show/page_turn_plan.h"

namespace page_turn_plan_test {

using testing::HasSubstr;
using zarn::packaging::PageAtBar;
using zarn::packaging::PlanPageTurns;
using zarn::packaging::ShowPages;

// Two songs of 32 and 20 bars and a score of `pages` pages.
ShowPages Show(std::optional<int> pages = 3) {
    ShowPages show;
    // The two lengths differ so that a bar can be good in one song and too high in the other: bar
    // 21 exists in song 1 but not in song 2.
    show.songBars = {32u, 20u};
    show.scoreGiven = true;
    // An empty count with scoreGiven still true stands for a score that is there but could not be
    // read, which is a different case from no score at all.
    show.scorePages = pages;
    return show;
}

using Turns = std::vector<std::vector<std::pair<uint32_t, uint32_t>>>;  // per song: (bar, page)

// Turns the plan into plain pairs that EXPECT_EQ can compare with the tables below. The song is
// carried only by the position in the outer vector.
Turns AsPairs(const std::vector<std::vector<PageAtBar>>& songs) {
    Turns turns;
    for (const auto& song : songs) {
        // Added before the inner loop so that a song without turns still gets its empty list;
        // skipping it would move later songs down a place.
        turns.emplace_back();
        for (const PageAtBar& turn : song) turns.back().emplace_back(turn.bar, turn.page);
    }
    return turns;
}

// An entry's place in the list is its page number, and pages run on across songs. "1:1, 1:17, 2:1"
// gives song 1 pages 1 and 2 at bars 1 and 17, and song 2 page 3 at its bar 1.
TEST(PageTurnPlan, GoodListsAreSharedOutToTheirSongs) {
    ShowPages unreadSong = Show();
    // With no bar count there is no last bar to check against, so 2:999 is expected to pass.
    unreadSong.songBars[1].reset();
    const struct {
        const char* name;
        std::string list;
        ShowPages show;
        Turns turns;
        const char* warning;  // "" for none
    } cases[] = {
        {"commas and spaces", "1:1, 1:17, 2:1", Show(), {{{1, 1}, {17, 2}}, {{1, 3}}}, ""},
        {"any run of separators", " 1:1,1:17 \t2:1 ,", Show(), {{{1, 1}, {17, 2}}, {{1, 3}}}, ""},
        {"each song's last bar", "1:32, 2:20", Show(2), {{{32, 1}}, {{20, 2}}}, ""},
        {"the first page later in the show", "2:5", Show(1), {{}, {{5, 1}}}, ""},
        {"fewer turns than pages", "1:1, 1:9", Show(5), {{{1, 1}, {9, 2}}, {}},
         "pages 3-5 are never shown, as no page turn begins there"},
        {"one page left over", "1:1, 1:9", Show(), {{{1, 1}, {9, 2}}, {}}, "page 3 is never shown"},
        {"a score that could not be read is not counted", "1:1, 1:9, 2:1, 2:2", Show(std::nullopt),
         {{{1, 1}, {9, 2}}, {{1, 3}, {2, 4}}}, ""},
        {"a song that could not be read has its bars unchecked", "2:999", unreadSong, {{}, {{999, 1}}},
         "pages 2-3 are never shown"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto plan = PlanPageTurns(c.list, c.show);
        EXPECT_THAT(plan.refusals, testing::IsEmpty());
        // Guards the dereference below. The refusals are checked first, so a failure shows why the
        // plan was refused before this ends the test.
        ASSERT_TRUE(plan.songs.has_value());
        EXPECT_EQ(AsPairs(*plan.songs), c.turns);
        // The empty string needs its own branch, as HasSubstr("") would match whatever warning
        // came.
        if (std::string(c.warning).empty()) {
            EXPECT_THAT(plan.warnings, testing::IsEmpty());
        } else {
            // ElementsAre also requires that there is exactly one warning.
            EXPECT_THAT(plan.warnings, testing::ElementsAre(HasSubstr(c.warning)));
        }
    }
}

// A list of nothing but separators leaves songs unset, rather than set with empty lists, and gives
// no warning about the three pages never shown.
TEST(PageTurnPlan, NoListGivesNoPageTurns) {
    for (const std::string list : {"", "  ", " , ,"}) {
        const auto plan = PlanPageTurns(list, Show());
        // The quotes make a list of spaces visible in the failure message.
        EXPECT_FALSE(plan.songs.has_value()) << '"' << list << '"';
        EXPECT_THAT(plan.refusals, testing::IsEmpty());
        EXPECT_THAT(plan.warnings, testing::IsEmpty());
    }
}

// A refused plan has no songs, just like an absent list, so it is the refusals that tell the two
// apart. The expected texts quote the entry as typed and give its page by position: in "1:1, 1-5"
// the bad entry is page 2.
TEST(PageTurnPlan, EachProblemIsRefusedNamingItsEntry) {
    ShowPages noScore = Show();
    noScore.scoreGiven = false;
    // Cleared along with scoreGiven, so this show differs from Show(std::nullopt), whose turns are
    // accepted.
    noScore.scorePages.reset();
    const struct {
        const char* name;
        std::string list;
        ShowPages show;
        const char* says;
    } cases[] = {
        {"a dash for the colon", "1:1, 1-5", Show(), "\"1-5\" (page 2) is not SONG:BAR in whole numbers"},
        {"a letter for the bar", "1:x", Show(), "\"1:x\" (page 1) is not SONG:BAR"},
        {"no song", ":3", Show(), "\":3\" (page 1) is not SONG:BAR"},
        {"no bar", "1:", Show(), "\"1:\" (page 1) is not SONG:BAR"},
        {"a beat as well", "1:2:3", Show(), "\"1:2:3\" (page 1) is not SONG:BAR"},
        {"a part bar", "1:1.5", Show(), "\"1:1.5\" (page 1) is not SONG:BAR"},
        {"a negative song", "-1:2", Show(), "\"-1:2\" (page 1) is not SONG:BAR"},
        {"too many digits to be a bar", "1:99999999999", Show(), "\"1:99999999999\" (page 1) is not SONG:BAR"},
        {"a space after the colon", "1: 5", Show(), "\"1:\" (page 1) is not SONG:BAR"},
        {"a song after the last", "1:1, 3:1", Show(), "\"3:1\" (page 2) names song 3, but the show has 2 songs"},
        {"song 0", "0:1", Show(), "\"0:1\" (page 1) names song 0"},
        {"bar 0", "1:0", Show(), "\"1:0\" (page 1) names bar 0; a song's bars are counted from 1"},
        {"a bar after the song's last", "1:1, 2:21", Show(), "\"2:21\" (page 2) names bar 21 of song 2, which has 20 bars"},
        {"a bar before the page before", "1:17, 1:1", Show(), "\"1:1\" (page 2) begins before page 1 (\"1:17\")"},
        {"a song before the page before", "2:1, 1:30", Show(), "\"1:30\" (page 2) begins before page 1 (\"2:1\")"},
        {"two pages on one bar", "1:1, 1:9, 1:9", Show(), "\"1:9\" (page 3) begins on the same bar as page 2"},
        {"no score", "1:1", noScore, "Page turns were given, but no score"},
        {"more turns than pages", "1:1, 1:2, 1:3, 1:4", Show(), "The page turns name 4 pages, but the score has 3 pages"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto plan = PlanPageTurns(c.list, c.show);
        EXPECT_FALSE(plan.songs.has_value());
        // Contains lets other refusals stand beside the expected one, as one list can break more
        // than one rule: the space in "1: 5" also leaves a lone "5".
        EXPECT_THAT(plan.refusals, testing::Contains(HasSubstr(c.says)));
    }
}

// Past the 508th page a song's page track names no page.
TEST(PageTurnPlan, MorePagesThanAPageTrackTurnsToAreRefused) {
    ShowPages show;
    // 600 bars, and 600 pages below, leave room for 509 turns, so neither the bar check nor the
    // page count can be what refuses the list.
    show.songBars = {600u};
    show.scoreGiven = true;
    show.scorePages = 600;
    std::string list;
    // 509 entries are one past the limit of 508. The bars rise by one each time, which keeps the
    // order and same-bar rules satisfied, and the trailing space is just a separator.
    for (int bar = 1; bar <= 509; ++bar) list += "1:" + std::to_string(bar) + " ";
    const auto plan = PlanPageTurns(list, show);
    EXPECT_FALSE(plan.songs.has_value());
    // ElementsAre, unlike the Contains above, shows that the page limit is the only refusal.
    EXPECT_THAT(plan.refusals, testing::ElementsAre(HasSubstr("page track turns to page 508 at most")));
}

}  // namespace page_turn_plan_test
