// The synthesizer between the output ports and the platform layer's sink.
#include <gtest/gtest.h>

#include <cerrno>
#include <memory>
#include <stdexcept>

#include "core/Sources/showdata/voice_event.h"
#include "midi/Sources/buffers/midi_buffer_win32.h"
#include "midi/Sources/fluidsynth/fluid_synth_sink.h"
#include "midi/Sources/midi_errors.h"
#include "midi/Sources/platform/synth_choice.h"
#include "midi/Sources/ports/win_synth.h"
#include "midi/tests/midi_output/output_fixture.h"

namespace {

using output_test::OutputRig;

// Status 0x90 with velocity 100 makes the same kind of note-on as the rig's fake fill. The number
// should stay within 0 to 127, the range of MIDI notes.
zarn_midi::VoiceEvent Note(int n) { return zarn_midi::VoiceEvent(0, 0x90, static_cast<std::uint8_t>(n), 100); }

// The two texts are separate because the console line and the exception message can differ, as
// they do for the mismatched sink.
struct BlockMisuse {
    const char* name;
    bool prepareForOther;
    const char* line;
    const char* what;
};

TEST(WinSynthSend, RefusesABlockNotPreparedForItsSink) {
    const BlockMisuse cases[] = {
        {"unprepared", false, "Header is not prepared.", "Header is not prepared."},
        {"prepared for another sink", true, "Prepared output handle does not match.", "mismatched output handles."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        clock_test::ConsoleCapture console;
        midi_test::InstalledLoopback loopback;
        WinSynth synth;
        // This second sink comes from the same loopback, so the buffer can be properly prepared
        // and still not match the sink that the synthesizer owns.
        auto other = loopback->OpenSynth();
        MidiBufferWin32 buffer(1, 1200, "test");
        buffer.AddEventToBuffer(0, Note(60));
        if (c.prepareForOther) buffer.PrepareHeaders(*other);
        try {
            synth.SendPortData(&buffer, 0);
            FAIL() << "no exception";
        } catch (const std::logic_error& e) {
            EXPECT_STREQ(e.what(), c.what);
        }
        EXPECT_NE(console.Text().find(std::string(c.line) + "\n"), std::string::npos) << console.Text();
        EXPECT_TRUE(loopback->SentBlocks().empty());
        // Headers are released through the sink that prepared them, while that sink still exists.
        // In the unprepared case there is nothing to release.
        if (c.prepareForOther) buffer.UnprepareHeaders(*other);
    }
}

TEST(WinSynthSend, PlaysAPortAsOneBlockAndAnEmptyPortNotAtAll) {
    midi_test::InstalledLoopback loopback;
    WinSynth synth;
    MidiBufferWin32 buffer(2, 1200, "test");
    buffer.PrepareHeaders(synth.GetSink());
    // Port 1 has been prepared but holds no events, so the call must return without sending an
    // empty block.
    synth.SendPortData(&buffer, 1);
    EXPECT_TRUE(loopback->SentBlocks().empty());
    buffer.AddEventToBuffer(0, Note(60));
    buffer.AddEventToBuffer(0, Note(61));
    synth.SendPortData(&buffer, 0);
    const auto blocks = loopback->SentBlocks();
    ASSERT_EQ(blocks.size(), 1u);
    EXPECT_EQ(blocks[0].records.size(), 2u);
    // The loopback has already given the block back by the time the send returns, so the data
    // buffer is free again.
    EXPECT_FALSE(buffer.GetDataBuffer(0).GetInUse());
    // The buffer was made with two ports, numbered 0 and 1, so 2 is the first number out of range.
    EXPECT_THROW(synth.SendPortData(&buffer, 2), std::out_of_range);
    buffer.UnprepareHeaders(synth.GetSink());
}

TEST(WinSynthSend, ASinkThatRefusesTheBlockRaisesAndFreesIt) {
    midi_test::InstalledLoopback loopback;
    WinSynth synth;
    MidiBufferWin32 buffer(1, 1200, "test");
    buffer.PrepareHeaders(synth.GetSink());
    buffer.AddEventToBuffer(0, Note(60));
    // The loopback will now refuse blocks with this code. EIO is 5 on Linux, which is the "error
    // 5" looked for in the message.
    loopback->FailSend(EIO);
    try {
        synth.SendPortData(&buffer, 0);
        FAIL() << "no exception";
    } catch (const MidiImplementationError& e) {
        const std::string text = e.what();
        EXPECT_EQ(text.rfind("win_synth.cpp line ", 0), 0u) << text;
        EXPECT_NE(text.find(": calling midiStreamOut caused error 5, "), std::string::npos) << text;
    }
    loopback->FailSend(0);
    // Sends the same buffer again without refilling or preparing it. This works only if the failed
    // send released the block and left its event in place, and the single recorded block shows
    // that the refused one was not counted.
    synth.SendPortData(&buffer, 0);  // not stuck "in use"
    EXPECT_EQ(loopback->SentBlocks().size(), 1u);
    buffer.UnprepareHeaders(synth.GetSink());
}

TEST(WinSynthOpen, ASinkThatCannotOpenLeavesTheOutputWithoutSynthesizer) {
    // The rig is told not to connect, so the failure can be set up before the test itself opens
    // the synthesizer.
    OutputRig rig(3, {}, false);
    rig.loopback().FailOpenSynth(ENODEV);
    try {
        rig.output().CreateSynthOutput();
        FAIL() << "no exception";
    } catch (const MidiDeviceUnavailable& e) {
        // The sink's reason, one line, in words and without names of the code.
        EXPECT_EQ(std::string(e.what()), rig.loopback().ErrorText(ENODEV));
    }
    EXPECT_FALSE(rig.output().HasSynth());
    // Playback must run without a synthesizer: clocks are processed and buffers filled, but no
    // block reaches the loopback. The fill count is a lower bound because the queue thread keeps
    // filling while the test reads it.
    rig.PrimeAndArm();
    rig.Clock(2);
    EXPECT_TRUE(rig.loopback().SentBlocks().empty());
    EXPECT_EQ(rig.FillCount() >= 4, true);

    // Opening again once the device is there connects it.
    rig.loopback().FailOpenSynth(0);
    rig.output().DisarmPlayback();
    rig.output().CreateSynthOutput();
    EXPECT_TRUE(rig.output().HasSynth());
    rig.PrimeAndArm();
    rig.Clock();
    // Fill numbers carry on from the first run, so the note is not number 0. The test counts the
    // notes instead of naming one.
    EXPECT_EQ(rig.PlayedNotes().size(), 1u);
}

// Without an audio device FluidSynth cannot play live: the output stays
// without synthesizer, as with no device 0. (No test opens a real device: the
// driver asked for does not exist.)
TEST(WinSynthOpen, FluidSynthWithoutAudioDeviceFailsCleanly) {
    midi_platform::FluidSynthOptions options;
    // The made-up driver name makes opening fail in the same way on machines with and without
    // sound hardware.
    options.audioDriver = "zarn-no-such-audio-driver";
    midi_platform::ScopedSynthSinkFactory live(midi_platform::FluidSynthLiveFactory(options));
    OutputRig rig(3, {}, false);
    try {
        rig.output().CreateSynthOutput();
        FAIL() << "no exception";
    } catch (const MidiDeviceUnavailable& e) {
        const std::string text = e.what();
        EXPECT_EQ(text.rfind("FluidSynth cannot play live: ", 0), 0u) << text;
        EXPECT_EQ(text.find('\n'), std::string::npos) << text;
    }
    EXPECT_FALSE(rig.output().HasSynth());
}

// A sink that never gives a block back: after the (shortened) wait the block
// is quarantined and playing goes on with a fresh one.
TEST(WinSynthQuarantine, ABlockNeverGivenBackIsQuarantinedAndPlayGoesOn) {
    clock_test::ConsoleCapture console;
    OutputRig rig;
    // The play buffer changes as clocks advance, so the reference is taken now to keep hold of the
    // buffer whose block will be held back.
    auto& firstBuffer = dynamic_cast<MidiBufferWin32&>(rig.output().GetPlayBuffer());
    rig.PrimeAndArm();
    rig.loopback().HoldSends(true);
    // The rig shortens the quarantine wait to 50 milliseconds, so this clock times out quickly
    // instead of stalling the test.
    rig.Clock();
    EXPECT_NE(console.Text().find("midiStreamOutDone_ timed out without receiving a mom done message. Buffer Main "
                                  "Buffer 0 data buffer 0 will be quarantined.\n"),
              std::string::npos)
        << console.Text();
    EXPECT_EQ(firstBuffer.GetQuarantinedDataBufferCount(), 1u);

    rig.loopback().HoldSends(false);
    rig.Clock(5);
    // One clock ran while sends were held and five after, which gives notes 0 to 5. Note 0 is
    // among them because the loopback records a held block as sent.
    EXPECT_EQ(rig.PlayedNotes(), (std::vector<int>{0, 1, 2, 3, 4, 5}));
    // Lifting the hold affects later sends only. The first block is still with the sink, so it
    // must stay in quarantine.
    EXPECT_EQ(firstBuffer.GetQuarantinedDataBufferCount(), 1u);

    // Once the sink gives it back, the next disarm frees it.
    rig.loopback().ReleaseHeldSends();
    rig.output().DisarmPlayback();
    EXPECT_EQ(firstBuffer.GetQuarantinedDataBufferCount(), 0u);
}

}  // namespace
