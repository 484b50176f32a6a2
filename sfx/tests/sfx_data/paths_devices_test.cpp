// Output devices from Qt Multimedia and the numbered audio paths that hold them.
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include <QAudioDevice>
#include <QMediaDevices>

#include "sfx/Sources/cross_platform/audio_path.h"
#include "sfx/Sources/cross_platform/device_control.h"

namespace {

using zarn::audio::AudioDevice;
using zarn::audio::AudioPath;
using zarn::audio::AudioPathManager;
using zarn::audio::DeviceControlWin32;

TEST(OutputDevices, MirrorQtsOutputListInItsOrder) {
    const DeviceControlWin32 control;
    const std::vector<AudioDevice> first = control.GetOutputDevices();
    // Two calls on one control and a call on a fresh one must agree, which presumes that no device
    // is plugged in or removed during the test.
    EXPECT_EQ(first, control.GetOutputDevices());
    EXPECT_EQ(first, DeviceControlWin32().GetOutputDevices());

    const QList<QAudioDevice> outputs = QMediaDevices::audioOutputs();
    // Fatal on a mismatch, because the loop indexes both lists with the same i.
    ASSERT_EQ(first.size(), static_cast<size_t>(outputs.size()));  // none without an audio service
    for (size_t i = 0; i < first.size(); ++i) {
        const QAudioDevice& output = outputs[static_cast<qsizetype>(i)];
        EXPECT_EQ(first[i].id, output.id().toStdString());
        EXPECT_EQ(first[i].name, output.description().toStdString());
        // The endpoint id is the same id as above, decoded from UTF-8 into wide characters.
        EXPECT_EQ(std::wstring(first[i].endpointId()), QString::fromUtf8(output.id()).toStdWString());
    }
}

TEST(OutputDevices, AMovedFromControlListsNothing) {
    // The control is used after the move on purpose: it must answer with an empty list, and be
    // usable again once another control is moved into it.
    DeviceControlWin32 control;
    DeviceControlWin32 taker(std::move(control));
    EXPECT_TRUE(control.GetOutputDevices().empty());
    control = std::move(taker);
    EXPECT_EQ(control.GetOutputDevices(), DeviceControlWin32().GetOutputDevices());
}

// Names keep every character: nothing goes through a narrow code page.
TEST(OutputDevices, RecordsKeepTheirTextsAndShareTheirEndpointId) {
    const wchar_t* endpoint = L"{0.0.0.00000000}.{\u00e9\u266b}";
    std::unique_ptr<AudioDevice> original = std::make_unique<AudioDevice>(endpoint, "Lautsprecher \u00fc \u266b", "id-1");
    const AudioDevice copy = *original;
    // The pointer comes from the copy and is read after the original is gone, so the text must not
    // depend on the original record's lifetime.
    const wchar_t* pointer = copy.endpointId();
    original.reset();
    EXPECT_EQ(std::wstring(pointer), endpoint);
    EXPECT_EQ(copy.name, "Lautsprecher \u00fc \u266b");
    // A null endpoint reads back as an empty text, never as null; building a std::wstring from a
    // null pointer would be undefined.
    EXPECT_EQ(std::wstring(AudioDevice(nullptr, "", "").endpointId()), L"");
    EXPECT_EQ(std::wstring(AudioDevice().endpointId()), L"");
}

// "Main" gives a path "Main" whose device is named "Main device" with the id "Main-id"; only the
// endpoint is chosen freely.
AudioPath PathTo(const std::string& name, const wchar_t* endpoint) {
    return AudioPath(name, AudioDevice(endpoint, name + " device", name + "-id"));
}

TEST(AudioPaths, NumberedFromOneThousand) {
    AudioPathManager manager;
    const AudioPath main = PathTo("Main", L"ep-main");
    EXPECT_EQ(manager.AddPath(main), 1000);
    EXPECT_EQ(manager.AddPath(PathTo("Booth", L"ep-booth")), 1001);
    EXPECT_EQ(manager.AddPath(main), 1002);  // added twice: two numbers
    EXPECT_EQ(std::wstring(manager.GetDeviceIdFromPathId(1001)), L"ep-booth");
    EXPECT_EQ(std::wstring(manager.GetDeviceIdFromPathId(1002)), L"ep-main");
    // The three paths hold 1000 to 1002, so 999 and 1003 are the nearest numbers on either side
    // that must be refused.
    for (int unknown : {999, 1003, 0, -1}) {
        try {
            manager.GetDeviceIdFromPathId(unknown);
            ADD_FAILURE() << unknown << " was found";
        } catch (const std::runtime_error& error) {
            EXPECT_STREQ(error.what(), "Path Id not found.") << unknown;
        }
    }
}

TEST(AudioPaths, CopiesNumberOnIndependentlyAndPointersOutliveTheCaller) {
    AudioPathManager manager;
    {
        // The path is changed after it was added and destroyed at the closing brace. The manager
        // must still answer "ep-main", so it may not refer to the caller's object.
        AudioPath path = PathTo("Main", L"ep-main");
        manager.AddPath(path);
        path.SetOutputAudioDevice(AudioDevice(L"ep-other", "Other", "other"));
    }
    // This raw pointer is kept across the copy, the further additions and the move below, and must
    // stay readable through all of them.
    const wchar_t* stored = manager.GetDeviceIdFromPathId(1000);
    AudioPathManager copy = manager;
    // Both managers hand out 1001: the copy takes over the counter's position, and from then on
    // each counts for itself.
    EXPECT_EQ(copy.AddPath(PathTo("Copy", L"ep-copy")), 1001);
    EXPECT_EQ(manager.AddPath(PathTo("Own", L"ep-own")), 1001);
    EXPECT_EQ(std::wstring(copy.GetDeviceIdFromPathId(1001)), L"ep-copy");
    EXPECT_EQ(std::wstring(stored), L"ep-main");

    AudioPathManager moved = std::move(manager);
    EXPECT_EQ(manager.AddPath(PathTo("After", L"ep-after")), 1002);  // the counter was copied
    // The move took the paths away but left the counter, so the old manager numbers on from 1002
    // and no longer knows 1000.
    EXPECT_THROW(manager.GetDeviceIdFromPathId(1000), std::runtime_error);
    EXPECT_EQ(std::wstring(moved.GetDeviceIdFromPathId(1000)), L"ep-main");
    // Both sides are pointers, so this compares addresses and not characters.
    EXPECT_EQ(moved.GetDeviceIdFromPathId(1000), stored);  // the same text, not a copy
}

}  // namespace
