// What a show load says about stock sound effects, the engine's cues on the
// sound-effect library: nothing about a manifest nobody needs, and the
// effects a change log names that no manifest provides, once, by name.
#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <string>

#include "engine/tests/engine/engine_rig.h"
#include "engine/tests/engine_sfx/sfx_cue_support.h"
#include "sfx/Sources/cross_platform/sfx_manifest.h"
#include "sfx/Sources/cross_platform/sfx_player_controller_impl.h"
#include "tests/support/output_capture.h"
#include "tests/support/qt/qt_event_loop.h"
#include "tests/support/sfx/fake_output.h"
#include "tests/support/sfx/stock_manifest.h"

namespace engine_test {
namespace {

std::size_t Occurrences(const std::string& text, const std::string& part) {
    std::size_t count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++count;
    return count;
}

struct Row {
    const char* name;
    std::optional<zarn::test::StockManifest> manifest;  // none: no manifest file
    bool namesEffect;                                   // song 1 names "A", twice
    std::string said;                                   // on standard error once; "%": the manifest's path
};

TEST(SfxLoadMessages, AMissingStockEffectIsNamedOnceAndAMissingManifestIsNoNews) {
    zarn::test::EnsureApplication();
    static auto* const output = new zarn::audio::test::FakeOutput();
    zarn::audio::SfxPlayerControllerImpl::SetAudioBackend(output->Backend());
    const Row rows[] = {
        {"no manifest, no effect", std::nullopt, false, ""},
        {"no manifest, an effect", std::nullopt, true,
         "Sound effects not played: the change log names the stock effect \"A\" (song 1), but there is no stock "
         "sound-effect manifest (no file %)."},
        {"a manifest without it", zarn::test::StockManifest().Sfx("B", "Bell", "b.sfx").Ambient("C", "Calm", "c.sfx"),
         true,
         "Sound effects not played: the change log names the stock effect \"A\" (song 1), which the stock "
         "sound-effect manifest % does not list."},
        {"a manifest with it", zarn::test::StockManifest().Sfx("A", "Alarm", "a.sfx").Ambient("C", "Calm", "c.sfx"),
         true, ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        std::optional<zarn::test::SfxDataScope> data;
        if (row.manifest) {
            data.emplace(*row.manifest);
        } else {
            data.emplace();
        }
        zarn::test::ChangeLogBuilder log = BeatLog();
        if (row.namesEffect) {
            log.Sfx(1920, zarn::test::SfxProps("A"), "a1").Sfx(2400, zarn::test::SfxProps("A"), "a2");
        }
        std::string said = row.said;
        if (const auto at = said.find('%'); at != std::string::npos) {
            said.replace(at, 1, zarn::sfx::SfxManifest::FilePath());
        }
        zarn::test::OutputCapture capture;
        {
            auto timers = std::make_shared<DueTimers>();
            EngineRig rig(WithSongTwo(log), timers);
            // Played past both effects: nothing more is said about them.
            rig.Player().Play();
            for (int i = 0; i < 40 && rig.Engine().IsRunning(); ++i) {
                rig.Step();
                timers->FireDue();
            }
            rig.Player().Stop();
        }
        capture.Stop();
        const std::string all = capture.Out() + capture.Err();
        EXPECT_EQ(Occurrences(all, "No SFX Manifest"), 0U) << all;
        EXPECT_EQ(Occurrences(all, "\"A\""), said.empty() ? 0U : 1U) << all;
        if (!said.empty()) EXPECT_EQ(Occurrences(capture.Err(), said + "\n"), 1U) << capture.Err();
    }
}

}  // namespace
}  // namespace engine_test
