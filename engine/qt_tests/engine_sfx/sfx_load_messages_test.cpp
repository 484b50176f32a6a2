// What a show load says about stock sound effects, the engine's cues on the
// sound-effect library: nothing about a manifest nobody needs, and the
// effects a change log names that no manifest provides, once, by name. The
// show's own files in its "sfx" folder are no stock effects: they play, and
// nothing is said of them.
#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "engine/tests/engine/engine_rig.h"
#include "engine/tests/engine_sfx/sfx_cue_support.h"
#include "sfx/Sources/cross_platform/sfx_manifest.h"
#include "sfx/Sources/cross_platform/sfx_player_controller_impl.h"
#include "tests/support/audio/audio_fixtures.h"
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
    bool ownEffects = false;                            // song 1 plays the show's own files too
};

// The show's own effects as the Sound Effects window adds them, and one file
// whose name has no audio extension.
const std::vector<std::string> kOwnFiles = {"door.wav", "thunder.wav", "voice.wav", "creak"};

ShowFiles OwnFiles() {
    const std::string wav =
        zarn::test::audio::EncodeWav16(zarn::test::audio::Sine(1, 44100, 4410), 1, 44100);
    ShowFiles files;
    for (const std::string& name : kOwnFiles) files["sfx/" + name] = wav;
    return files;
}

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
        {"no manifest, the show's own effects", std::nullopt, false, "", true},
        {"no manifest, the show's own effects and a stock one", std::nullopt, true,
         "Sound effects not played: the change log names the stock effect \"A\" (song 1), but there is no stock "
         "sound-effect manifest (no file %).",
         true},
        {"a manifest, the show's own effects", zarn::test::StockManifest().Sfx("B", "Bell", "b.sfx"), false, "", true},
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
        if (row.ownEffects) {
            log.Ambient(1920, 2880, zarn::test::SfxProps("thunder.wav"), "t1")
                .Sfx(2420, zarn::test::SfxProps("door.wav"), "d1")
                .Sfx(2440, zarn::test::SfxProps("voice.wav"), "v1")
                .Sfx(2460, zarn::test::SfxProps("creak"), "c1");
        }
        std::string said = row.said;
        if (const auto at = said.find('%'); at != std::string::npos) {
            said.replace(at, 1, zarn::sfx::SfxManifest::FilePath());
        }
        zarn::test::OutputCapture capture;
        {
            auto timers = std::make_shared<DueTimers>();
            EngineRig rig(WithSongTwo(log), timers, {BeatSong("1", 0), BeatSong("2", 1)},
                          row.ownEffects ? OwnFiles() : ShowFiles{});
            if (row.ownEffects) ASSERT_TRUE(rig.Player().ShowSfxProblems().empty());
            // Played past every effect: nothing more is said about them. No
            // sound card pulls the show's own: each, once started, goes on.
            rig.Player().Play();
            for (int i = 0; i < 40 && rig.Engine().IsRunning(); ++i) {
                rig.Step();
                timers->FireDue();
            }
            if (row.ownEffects) EXPECT_EQ(rig.Player().ShowEffectMixer()->VoiceCount(), kOwnFiles.size());
            rig.Player().Stop();
        }
        capture.Stop();
        const std::string all = capture.Out() + capture.Err();
        EXPECT_EQ(Occurrences(all, "No SFX Manifest"), 0U) << all;
        EXPECT_EQ(Occurrences(all, "\"A\""), said.empty() ? 0U : 1U) << all;
        EXPECT_EQ(Occurrences(all, "not played"), said.empty() ? 0U : 1U) << all;
        for (const std::string& own : kOwnFiles) EXPECT_EQ(Occurrences(all, own), 0U) << all;
        if (!said.empty()) EXPECT_EQ(Occurrences(capture.Err(), said + "\n"), 1U) << capture.Err();
    }
}

}  // namespace
}  // namespace engine_test
