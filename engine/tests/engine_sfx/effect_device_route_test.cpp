// The show's own effects on output paths that name an audio device, through
// the program's player on a show folder: which route each path takes (its
// device by id or description, a JACK stem by its name, the main output when
// the device is missing, said once), and that an effect on a device's path
// reaches the output opened on that device while the stereo mix no longer
// holds it. The machine's devices are a double: a test machine has no
// second sound card.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/Sources/kestrun2/effect_device_routes.h"
#include "engine/tests/engine/engine_rig.h"
#include "engine/tests/engine_sfx/sfx_cue_support.h"
#include "midi/Sources/fluidsynth/stem_layout.h"
#include "midi/Sources/platform/clock.h"
#include "tests/support/audio/audio_fixtures.h"
#include "tests/support/output_capture.h"

namespace engine_test {
namespace {

constexpr const char* kUsbId = "alsa_output.usb-desk";
constexpr const char* kUsbDescription = "USB Audio Desk";
constexpr const char* kPathId = "P1";
constexpr const char* kPathName = "Stage left";
constexpr std::uint32_t kRate = 44100;

// An output on one device as the real one pulls it: each Pull takes a block
// of that device's playbacks from the mixer, at the MIDI library's clock.
struct RecordingSink : ke2::EffectDeviceSink {
    RecordingSink(std::string id, std::shared_ptr<ke2::EffectMixer> mixer, std::shared_ptr<int> open)
        : device(std::move(id)), mixer(std::move(mixer)), open(std::move(open)) {
        ++*this->open;
    }
    ~RecordingSink() override { --*open; }
    float Pull(std::uint32_t frames) {
        std::vector<float> left(frames), right(frames);
        mixer->MixDevice(device, left.data(), right.data(), frames, kRate, midi_platform::NowNs());
        float peak = 0;
        for (std::uint32_t i = 0; i < frames; ++i) peak = std::max({peak, std::fabs(left[i]), std::fabs(right[i])});
        return peak;
    }
    std::string device;
    std::shared_ptr<ke2::EffectMixer> mixer;
    std::shared_ptr<int> open;  // outputs open now
};

struct FakeDevices {
    std::vector<ke2::EffectDevice> listed{{"alsa_output.pci-main", "Built-in Audio"}, {kUsbId, kUsbDescription}};
    bool openFails = false;
    std::vector<RecordingSink*> opened;  // in the order opened; those closed since dangle
    std::shared_ptr<int> open = std::make_shared<int>(0);

    ke2::EffectDevices Devices() {
        return {[this] { return listed; },
                [this](const ke2::EffectDevice& device, std::shared_ptr<ke2::EffectMixer> mixer)
                    -> std::unique_ptr<ke2::EffectDeviceSink> {
                    if (openFails) throw std::runtime_error("the device is busy");
                    auto sink = std::make_unique<RecordingSink>(device.id, std::move(mixer), open);
                    opened.push_back(sink.get());
                    return sink;
                }};
    }
};

// Puts the double in for the engines made while it lives.
struct DevicesInPlace {
    explicit DevicesInPlace(FakeDevices& devices) { ke2::SetEffectDevices(devices.Devices()); }
    ~DevicesInPlace() { ke2::SetEffectDevices({}); }
};

ShowFiles Files(const std::string& hwid) {
    ShowFiles files;
    files["sfx/tone.wav"] = zarn::test::audio::EncodeWav16(zarn::test::audio::Sine(1, kRate, kRate), 1, kRate);
    if (hwid != "-") {
        files["outputpathdevices.json"] =
            std::string(R"({"outputpaths":[{"id":")") + kPathId + R"(","hwid":")" + hwid + R"("}]})";
    }
    return files;
}

CL::ChangeLog Log() {
    return WithSongTwo(BeatLog().Sfx(1920, zarn::test::SfxProps("tone.wav", kPathId), "s1").Output(kPathId, kPathName));
}

TEST(EffectDeviceRoute, EachPathTakesTheRouteItsDeviceGivesIt) {
    struct Row {
        const char* name;
        std::string hwid;  // the machine's device file entry for the path; "-": no file
        bool openFails;
        std::string device;  // routed to; empty: the main output
        std::string said;    // on standard error once and in the window's list
    };
    const std::string fallback = "which this machine does not have now: its sound effects play in the main output.";
    const Row rows[] = {
        {"by the device's id", kUsbId, false, kUsbId, ""},
        {"by the device's description", kUsbDescription, false, kUsbId, ""},
        {"the default device", "", false, "", ""},
        {"no device file on this machine", "-", false, "", ""},
        {"a device this machine lacks", "hdmi-unplugged", false, "",
         "The output path \"Stage left\" plays on the audio device \"hdmi-unplugged\", " + fallback},
        {"a device that does not open", kUsbId, true, "",
         std::string("The output path \"Stage left\" cannot play on the audio device \"") + kUsbId +
             "\" (the device is busy): its sound effects play in the main output."},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        FakeDevices devices;
        devices.openFails = row.openFails;
        DevicesInPlace inPlace(devices);
        zarn::test::OutputCapture capture;
        {
            EngineRig rig(Log(), nullptr, {BeatSong("1", 0), BeatSong("2", 1)}, Files(row.hwid));
            // Saying it again at the next reload is not news.
            rig.Player().ReloadShowSfx();
            const std::vector<std::string> problems = rig.Player().ShowSfxRouteProblems();
            EXPECT_EQ(problems, row.said.empty() ? std::vector<std::string>{} : std::vector<std::string>{row.said});
            EXPECT_EQ(devices.opened.size(), row.device.empty() ? 0U : 1U);
            if (!row.device.empty()) EXPECT_EQ(devices.opened.front()->device, row.device);
            // On JACK and in a stems render the path is a stem of its own, named after it.
            const auto layout = midi_platform::CurrentStemLayout();
            ASSERT_TRUE(layout);
            ASSERT_TRUE(layout->pathStems.contains(kPathId));
            EXPECT_EQ(layout->names[layout->StemOfPath(kPathId)], kPathName);
        }
        capture.Stop();
        if (!row.said.empty()) {
            const std::string err = capture.Err();
            std::size_t count = 0;
            for (auto at = err.find(row.said); at != std::string::npos; at = err.find(row.said, at + 1)) ++count;
            EXPECT_EQ(count, 1U) << err;
        }
    }
}

// The Output Paths window puts the path on a device (or back on the default)
// in the change log only; the device file is written after, and a change
// log file never holds a device.
TEST(EffectDeviceRoute, TheWindowsChoiceSinceTheLoadOutranksTheDeviceFile) {
    FakeDevices devices;
    DevicesInPlace inPlace(devices);
    EngineRig rig(Log(), nullptr, {BeatSong("1", 0), BeatSong("2", 1)}, Files("hdmi-unplugged"));
    ASSERT_EQ(rig.Player().ShowSfxRouteProblems().size(), 1U);

    rig.Player().onAddOutputhPath(CL::OutputPath(kPathId, kPathName, kUsbId, kUsbDescription));
    rig.Player().ReloadShowSfx();
    EXPECT_TRUE(rig.Player().ShowSfxRouteProblems().empty());
    ASSERT_EQ(devices.opened.size(), 1U);
    EXPECT_EQ(devices.opened.back()->device, kUsbId);
    EXPECT_EQ(*devices.open, 1);

    rig.Player().onAddOutputhPath(CL::OutputPath(kPathId, kPathName, "", "(default)"));
    rig.Player().ReloadShowSfx();
    EXPECT_TRUE(rig.Player().ShowSfxRouteProblems().empty());
    EXPECT_EQ(*devices.open, 0) << "no path plays on the device any more";
}

TEST(EffectDeviceRoute, AnEffectOnADevicesPathSoundsThereAndNotInTheMix) {
    for (const bool onDevice : {true, false}) {
        SCOPED_TRACE(onDevice ? "path on the USB device" : "path on the default device");
        FakeDevices devices;
        DevicesInPlace inPlace(devices);
        auto timers = std::make_shared<DueTimers>();
        EngineRig rig(Log(), timers, {BeatSong("1", 0), BeatSong("2", 1)}, Files(onDevice ? kUsbId : ""));
        ASSERT_EQ(devices.opened.size(), onDevice ? 1U : 0U);
        ke2::EffectMixer& mixer = *rig.Player().ShowEffectMixer();
        rig.Player().Play();
        // The cue at the song's start fires once its buffer is heard.
        for (int i = 0; i < 200 && mixer.VoiceCount() == 0 && rig.Engine().IsRunning(); ++i) {
            rig.Step();
            timers->FireDue();
        }
        ASSERT_EQ(mixer.VoiceCount(), 1U);
        // What the stereo output's next block holds of the effects.
        std::vector<float> left(4410), right(4410);
        mixer.MixInto(left.data(), right.data(), 4410, kRate, midi_platform::NowNs());
        const float mixPeak = *std::max_element(left.begin(), left.end());
        if (onDevice) {
            EXPECT_EQ(mixPeak, 0.0f);
            EXPECT_GT(devices.opened.front()->Pull(4410), 0.2f);
        } else {
            EXPECT_GT(mixPeak, 0.2f);
        }
        rig.Player().Stop();
    }
}

}  // namespace
}  // namespace engine_test
