// Failed lookups of the show model report the same text on every platform,
// not whatever the standard library's map::at happens to say.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>

#include "core/Sources/showdata/groups.h"
#include "core/Sources/showdata/show_data.h"
#include "core/tests/showdata/showdata_test_support.h"

namespace {

using showdata_test::ErrorOf;
using zarn_midi::Groups;
using zarn_midi::ShowData;
using zarn_midi::SongData;

TEST(LookupTexts, MissingKeysThrowTheMapKeyText) {
    Groups groups;
    groups.SetGroup(1, "Strings", {1, 2});
    ShowData show("Show");
    show.AddSongData(std::make_shared<SongData>("2", "Two", 480, 1920));

    struct Case {
        const char* function;
        std::function<void()> lookup;
    };
    const Case cases[] = {
        {"GetGroup", [&] { groups.GetGroup(2); }},
        {"GetGroupId", [&] { groups.GetGroupId("Brass"); }},
        {"GetGroupName", [&] { groups.GetGroupName(7); }},
        {"GetSongData", [&] { show.GetSongData("3"); }},
        {"GetSongData on an empty show", [] { ShowData().GetSongData("1"); }},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ErrorOf<std::out_of_range>(c.lookup), "invalid map<K, T> key") << c.function;
    }
}

}  // namespace
