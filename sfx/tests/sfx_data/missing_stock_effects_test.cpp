// The stock effects a change log names that no manifest provides, and the
// one message that names them.
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "sfx/Sources/cross_platform/missing_stock_effects.h"
#include "tests/support/changelogs/change_log_builder.h"
#include "tests/support/sfx/stock_manifest.h"

namespace {

using zarn::sfx::FindMissingStockEffects;
using zarn::sfx::MissingStockEffectsText;
using zarn::sfx::SfxManifest;
using zarn::test::SfxDataScope;
using zarn::test::SfxProps;
using zarn::test::StockManifest;

// Song 1 names "door" twice and "bell"; song 2 "bell" again and an ambient "rain".
CL::ChangeLog Log() {
    // The order of first naming, door, bell, rain, is the order in which the expected texts list
    // the effects. "bell" stands in both songs, so it must carry both numbers, while the repeated
    // "door" gives song 1 only once.
    return zarn::test::ChangeLogBuilder("S")
        .Song("1", "One", 480, 7680)
        .Sfx(960, SfxProps("door"), "1.sfx.1")
        .Sfx(1920, SfxProps("bell"), "1.sfx.2")
        .Sfx(2880, SfxProps("door"), "1.sfx.3")
        .Song("2", "Two", 480, 7680)
        .Sfx(960, SfxProps("bell"), "2.sfx.1")
        .Ambient(960, 1920, SfxProps("rain"), "2.amb.1")
        .Build();
}

// An empty expected text means that nothing is missing and no message is due.
struct Case {
    const char* name;
    std::optional<StockManifest> manifest;  // none: no manifest file
    std::string expected;                   // "%": the manifest's path
};

TEST(MissingStockEffects, NamedOnceEachWithTheirSongs) {
    // The cases cover both wordings, with and without a manifest, and the forms for three, two and
    // one missing effect. An ambient "x" in a manifest must not count as the ambient "rain".
    const Case cases[] = {
        {"no manifest", std::nullopt,
         "Sound effects not played: the change log names the stock effects \"door\" (song 1), \"bell\" (songs 1, 2) "
         "and \"rain\" (song 2), but there is no stock sound-effect manifest (no file %)."},
        {"a manifest without two of them", StockManifest().Sfx("door", "Door", "door.sfx").Ambient("x", "X", "x.sfx"),
         "Sound effects not played: the change log names the stock effects \"bell\" (songs 1, 2) and \"rain\" "
         "(song 2), which the stock sound-effect manifest % does not list."},
        {"a manifest without one", StockManifest().Sfx("door", "Door", "d.sfx").Sfx("bell", "Bell", "b.sfx").Ambient(
                                       "x", "X", "x.sfx"),
         "Sound effects not played: the change log names the stock effect \"rain\" (song 2), which the stock "
         "sound-effect manifest % does not list."},
        {"a manifest with all", StockManifest().Sfx("door", "Door", "d.sfx").Sfx("bell", "Bell", "b.sfx").Ambient(
                                    "rain", "Rain", "r.sfx"),
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Declared outside the branches so that the data it sets up lasts until the end of this
        // pass; the next case then starts with its own.
        std::optional<SfxDataScope> data;
        if (c.manifest) {
            data.emplace(*c.manifest);
        } else {
            data.emplace();
        }
        // Built only after the scope, because it takes no path and has to find the data of this
        // case by itself.
        const SfxManifest manifest;
        std::string expected = c.expected;
        // The path is known only at run time. Replacing the first "%" is enough, as no text holds
        // more than one, and the empty text of the last case passes unchanged.
        if (const auto at = expected.find('%'); at != std::string::npos) {
            expected.replace(at, 1, SfxManifest::FilePath());
        }
        // Found() picks the wording: false gives "there is no stock sound-effect manifest", true
        // gives "does not list".
        EXPECT_EQ(MissingStockEffectsText(FindMissingStockEffects(Log(), manifest), manifest.Found(),
                                          SfxManifest::FilePath()),
                  expected);
    }
}

}  // namespace
