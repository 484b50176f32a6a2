// FluidSynth rendering to WAV files on the manual clock, and the checks the
// sink makes before it plays or writes anything.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <deque>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "midi/Sources/fluidsynth/fluid_synth_sink.h"
#include "midi/Sources/fluidsynth/wav_file_writer.h"
#include "midi/Sources/platform/error.h"
#include "midi/Sources/platform/synth_choice.h"
#include "midi/tests/midi_output/output_fixture.h"
#include "midi/tests/midi_output/wav_fixture.h"
#include "tests/support/temp_dir.h"

namespace {

using midi_platform::Block;
using midi_platform::FluidSynthOptions;
using midi_platform::FluidSynthSink;
using midi_platform::ShortEvent;
using namespace wav_test;

constexpr std::int64_t kMs = clock_test::kMs;

// The default SoundFont is a declared package of this project: its absence
// is a broken installation, not a reason to skip.
void RequireSoundFont() {
    // ASSERT_TRUE leaves the enclosing function by a plain return, which is why this check sits in
    // a function returning void. The message names the package to install, so a failure on a new
    // machine explains itself.
    ASSERT_TRUE(std::filesystem::is_regular_file(FluidSynthOptions::kDefaultSoundFont))
        << FluidSynthOptions::kDefaultSoundFont << " is missing: install the package "
        << FluidSynthOptions::kDefaultSoundFontPackage << " (scripts/apt-packages.txt)";
}

// One render: the words sent at 0 s, the sink's gain, and whether the result must be heard. A word
// holds the status byte lowest and the data bytes above it: 0x643C90 is status 0x90 (note on,
// first channel), key 0x3C = 60, velocity 0x64 = 100.
struct RenderCase {
    const char* name;
    std::vector<std::uint32_t> start;  // at 0 s
    float gain;
    bool audible;
};

// Program 0, note 60 at velocity 100 held 0.5 s on the manual clock, then
// released; closing adds the 0.5 s tail.
TEST(FluidSynthRender, WritesExactlyTheClocksTimeAsA44kStereoWav) {
    RequireSoundFont();
    const RenderCase cases[] = {
        {"note", {0x0000C0, 0x643C90}, 1.0f, true},
        {"no note", {0x0000C0}, 1.0f, false},
        {"note at gain 0", {0x0000C0, 0x643C90}, 0.0f, false},
        // A data byte of 0x80 or more would be a status byte on the wire.
        {"velocity byte 0xE4", {0x0000C0, 0xE43C90}, 1.0f, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        zarn::test::TempDir dir;
        const std::string path = dir.file("render.wav");
        // The manual clock is installed before the sink opens and outlives it, so the length of
        // the render follows from Advance and not from how long the test takes.
        clock_test::InstalledClock clock;
        {
            auto sink = FluidSynthSink::OpenWav(path);
            EXPECT_TRUE(sink->IsRender());
            sink->SetGain(c.gain);
            Sender sender(*sink);
            EXPECT_EQ(sender.Send(c.start), 0);
            clock->Advance(500 * kMs);
            EXPECT_EQ(sender.Send({0x003C80}), 0);
            // 500 ms at 44100 frames a second is 22050 frames. The tail is not in this count yet:
            // Finish adds it.
            EXPECT_EQ(sink->RenderedFrames(), 22050u);
            EXPECT_FALSE(std::filesystem::exists(path)) << "the file appears only when complete";
            sink->Finish();
        }
        const Wav wav = ReadWav(path);
        EXPECT_EQ(wav.riff, "RIFF");
        EXPECT_EQ(wav.wave, "WAVE");
        EXPECT_EQ(wav.fmt, "fmt ");
        EXPECT_EQ(wav.data, "data");
        EXPECT_EQ(wav.format, 1);
        EXPECT_EQ(wav.rate, 44100u);
        EXPECT_EQ(wav.channels, 2);
        EXPECT_EQ(wav.bits, 16);
        // 22050 frames played and 22050 of tail make 44100, each of 2 channels times 2 bytes:
        // 176400 bytes.
        EXPECT_EQ(wav.dataBytes, 44100u * 4) << "0.5 s played and 0.5 s of tail";
        // A RIFF size leaves out its own first 8 bytes. With a 44-byte header that gives 176400 +
        // 36 here and 176400 + 44 for the whole file.
        EXPECT_EQ(wav.riffSize, wav.dataBytes + 36);
        EXPECT_EQ(wav.fileBytes, wav.dataBytes + 44);
        // 22050 is the number of frames before the note-off, so the release and the tail stay out
        // of the measure.
        const double rms = Rms(wav, 22050);
        if (c.audible) {
            EXPECT_GT(rms, 0.003) << "quieter than -50 dBFS";
        } else {
            // Silence is a bound and not an exact zero because the 16-bit samples may carry
            // dither. A value of 2 in 32768 is about 0.00006 and still passes.
            EXPECT_LT(rms, 0.0001);
        }
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1) << "a temporary file is left";
    }
}

// A rendered file is the user's like any other: 0666 less the umask, not the
// 0600 of a private temporary file.
TEST(WavFileWriter, TheFinishedFileTakesTheUsualModeUnderTheUmask) {
    // The modes expected are 0644 for umask 022, 0600 for 077 and 0664 for 002. The three differ,
    // so a mode fixed in the writer could not pass them all.
    for (const mode_t mask : {mode_t{022}, mode_t{077}, mode_t{002}}) {
        SCOPED_TRACE("umask " + std::to_string(mask));
        zarn::test::TempDir dir;
        const std::string path = dir.file("render.wav");
        // The umask belongs to the whole process. It is set before the writer exists and put back
        // after the writer is gone, so creating, committing and cleaning up all run under the mask
        // being tested.
        const mode_t previous = ::umask(mask);
        {
            midi_platform::WavFileWriter writer(path, 44100, 2);
            const std::int16_t frame[2] = {1000, -1000};
            // Append counts frames, not samples: the two values of the array are one stereo frame.
            writer.Append(frame, 1);
            writer.Commit();
        }
        ::umask(previous);
        struct stat info {};
        ASSERT_EQ(::stat(path.c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 0777, 0666 & ~mask);
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1) << "a temporary file is left";
    }
}

// Three special files are made first, then each path must be refused with its own error code and a
// message of one line. The checks after the loop show that the special files survived and that
// nothing was added beside them.
TEST(FluidSynthRender, RefusesPathsThatCannotBeAFileAndLeavesNothing) {
    zarn::test::TempDir dir;
    struct Refused {
        std::string path;
        int code;
    };
    // What a rename would replace and must not: a named pipe, a socket, a
    // link that names nothing (renaming over it would replace the link).
    const std::string pipe = dir.file("pipe.wav");
    // Opening a pipe for writing can block until a reader comes, and none comes here, so the sink
    // has to refuse it by its type before opening it.
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    const std::string socketPath = dir.file("socket.wav");
    const int socketFd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // strcpy below checks no length, and sun_path is a small fixed array. The strict comparison
    // leaves room for the terminating zero.
    ASSERT_LT(socketPath.size(), sizeof(address.sun_path));
    std::strcpy(address.sun_path, socketPath.c_str());
    // Binding is what creates the socket's file. Closing the descriptor later does not remove it,
    // so it can still be examined after the loop.
    ASSERT_EQ(::bind(socketFd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)), 0);
    const std::string dangling = dir.file("dangling.wav");
    std::filesystem::create_symlink(dir.file("nothing-here"), dangling);
    // A trailing slash asks for a directory even where nothing of that name exists, hence EISDIR
    // for "render.wav/". A missing parent directory is ENOENT, and a target of the wrong kind is
    // EINVAL.
    const Refused cases[] = {{"", EINVAL},
                             {dir.path().string(), EISDIR},
                             {dir.path().string() + "/", EISDIR},
                             {dir.file("render.wav/"), EISDIR},
                             {dir.file("missing/render.wav"), ENOENT},
                             {pipe, EINVAL},
                             {socketPath, EINVAL},
                             {dangling, EINVAL}};
    for (const auto& c : cases) {
        SCOPED_TRACE("path '" + c.path + "'");
        try {
            FluidSynthSink::OpenWav(c.path);
            FAIL() << "no exception";
        } catch (const midi_platform::Error& e) {
            EXPECT_EQ(e.code(), c.code) << e.what();
            EXPECT_EQ(std::string(e.what()).find('\n'), std::string::npos) << "one line: " << e.what();
            if (!c.path.empty()) EXPECT_NE(std::string(e.what()).find(c.path), std::string::npos) << e.what();
        }
    }
    ::close(socketFd);
    struct stat info {};
    // lstat looks at the entry itself and does not follow a link, so a link put in the pipe's
    // place would not pass for the pipe.
    ASSERT_EQ(::lstat(pipe.c_str(), &info), 0);
    EXPECT_TRUE(S_ISFIFO(info.st_mode)) << "the pipe is still a pipe";
    ASSERT_EQ(::lstat(socketPath.c_str(), &info), 0);
    EXPECT_TRUE(S_ISSOCK(info.st_mode)) << "the socket is still a socket";
    EXPECT_TRUE(std::filesystem::is_symlink(dangling));
    // The three entries are the pipe, the socket and the dangling link. A render or a temporary
    // file left by any of the refused paths would raise the count.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 3) << "something was written";
    EXPECT_EQ(midi_platform::WavTargetProblem(pipe),
              "The WAV file path is a named pipe (FIFO), not a regular file or a character device: " + pipe);
    // An empty string means the path can be used; a file that does not exist yet is no problem.
    EXPECT_EQ(midi_platform::WavTargetProblem(dir.file("new.wav")), "");
}

// A character device is written in place: a rename over it would put a file
// where the device was. /dev/null takes everything; /dev/full refuses every
// write, which Commit reports.
TEST(WavFileWriter, ACharacterDeviceIsWrittenInPlace) {
    struct Case {
        const char* device;
        int commitError;  // 0: completes
    };
    for (const Case& c : {Case{"/dev/null", 0}, Case{"/dev/full", ENOSPC}}) {
        SCOPED_TRACE(c.device);
        struct stat before {};
        if (::stat(c.device, &before) != 0 || !S_ISCHR(before.st_mode)) GTEST_SKIP() << c.device << " is missing";
        EXPECT_EQ(midi_platform::WavTargetProblem(c.device), "");
        midi_platform::WavFileWriter writer(c.device, 44100, 2);
        const std::vector<std::int16_t> second(44100 * 2, 1000);
        writer.Append(second.data(), 44100);
        // Append stands outside the try, so a write error met there must be kept until Commit:
        // thrown earlier, it would fail the test.
        try {
            writer.Commit();
            EXPECT_EQ(c.commitError, 0) << "no failure reported";
        } catch (const midi_platform::Error& e) {
            EXPECT_EQ(e.code(), c.commitError) << e.what();
            // rfind with position 0 can match at the start alone, so this asks whether the message
            // begins with the text.
            EXPECT_EQ(std::string(e.what()).rfind(std::string("Cannot complete ") + c.device + ": ", 0), 0u)
                << e.what();
        }
        struct stat after {};
        ASSERT_EQ(::stat(c.device, &after), 0);
        EXPECT_TRUE(S_ISCHR(after.st_mode)) << "still a device";
        // st_rdev is the device number. Comparing it shows that the path still leads to the same
        // device, not just to some character device.
        EXPECT_EQ(after.st_rdev, before.st_rdev);
    }
}

// A device node of the test's own (root only): the render goes into it and
// the node stays, with nothing left beside it.
TEST(WavFileWriter, ADeviceNodeStaysADevice) {
    if (::geteuid() != 0) GTEST_SKIP() << "making a device node needs root";
    zarn::test::TempDir dir;
    const std::string node = dir.file("null.wav");
    struct stat null {};
    ASSERT_EQ(::stat("/dev/null", &null), 0);
    // The node gets the device number of /dev/null, so what is written to it is discarded. Even
    // root may be refused here, for example in a container, so a failure skips the test.
    if (::mknod(node.c_str(), S_IFCHR | 0666, null.st_rdev) != 0) GTEST_SKIP() << "mknod refused here";
    {
        midi_platform::WavFileWriter writer(node, 44100, 2);
        const std::int16_t frame[2] = {1000, -1000};
        writer.Append(frame, 1);
        writer.Commit();
    }
    struct stat after {};
    ASSERT_EQ(::lstat(node.c_str(), &after), 0);
    EXPECT_TRUE(S_ISCHR(after.st_mode)) << "the node was replaced";
    EXPECT_EQ(after.st_rdev, null.st_rdev);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1) << "a temporary file is left";
}

// A link to a file: the file it names is replaced, and the link stays a link.
TEST(WavFileWriter, ALinkStaysALinkToTheNewFile) {
    zarn::test::TempDir dir;
    const std::string file = dir.write("old.wav", "old");
    const std::string link = dir.file("link.wav");
    std::filesystem::create_symlink(file, link);
    {
        midi_platform::WavFileWriter writer(link, 44100, 2);
        const std::int16_t frame[2] = {1000, -1000};
        writer.Append(frame, 1);
        writer.Commit();
    }
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    // Read through the file's own name, not the link: one frame of 2 channels at 2 bytes is 4
    // bytes, so the new data reached the file the link names.
    EXPECT_EQ(ReadWav(file).dataBytes, 4u);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 2) << "a temporary file is left";
}

TEST(FluidSynthRender, AMissingSoundFontIsNamedAndNothingIsWritten) {
    zarn::test::TempDir dir;
    FluidSynthOptions options;
    options.soundFont = dir.file("none.sf2");
    try {
        FluidSynthSink::OpenWav(dir.file("render.wav"), options);
        FAIL() << "no exception";
    } catch (const midi_platform::Error& e) {
        EXPECT_EQ(e.code(), ENOENT);
        EXPECT_NE(std::string(e.what()).find(options.soundFont), std::string::npos) << e.what();
    }
    // The missing SoundFont lies in the same directory as the render, so an empty directory proves
    // that neither the render nor a temporary file was begun.
    EXPECT_TRUE(std::filesystem::is_empty(dir.path()));

    // A file that is no SoundFont fails to load.
    { std::ofstream(dir.file("bad.sf2")) << "not a SoundFont"; }
    options.soundFont = dir.file("bad.sf2");
    try {
        FluidSynthSink::OpenWav(dir.file("render.wav"), options);
        FAIL() << "no exception";
    } catch (const midi_platform::Error& e) {
        EXPECT_NE(std::string(e.what()).find("does not load"), std::string::npos) << e.what();
    }
    // The directory now holds bad.sf2, so the check is on the render's own path instead of on an
    // empty directory.
    EXPECT_FALSE(std::filesystem::exists(dir.file("render.wav")));
}

TEST(FluidSynthLive, WithoutAnAudioDriverFailsWithENODEV) {
    // With the SoundFont in place, the unknown driver is what is left to fail on.
    RequireSoundFont();
    FluidSynthOptions options;
    options.audioDriver = "zarn-no-such-audio-driver";
    try {
        FluidSynthSink::OpenLive(options);
        FAIL() << "no exception";
    } catch (const midi_platform::Error& e) {
        EXPECT_EQ(e.code(), ENODEV);
        EXPECT_NE(std::string(e.what()).find("zarn-no-such-audio-driver"), std::string::npos) << e.what();
    }
}

// The whole way: a run of the output rendered by the chosen sink.
TEST(FluidSynthRender, TheOutputPlaysThroughTheInstalledSink) {
    RequireSoundFont();
    zarn::test::TempDir dir;
    const std::string path = dir.file("run.wav");
    // The factory is installed before the rig is built, so that the output inside the rig opens
    // its sink through it.
    midi_platform::ScopedSynthSinkFactory render(midi_platform::FluidSynthWavFactory(path));
    {
        // Nothing here calls Finish: the file has to be complete once the rig is destroyed, which
        // is why it is read after this block.
        output_test::OutputRig rig;
        rig.PrimeAndArm();
        for (int i = 0; i < 12; ++i) {
            rig.Clock();
            rig.clock()->Advance(20 * kMs);
        }
        EXPECT_TRUE(rig.loopback().SentBlocks().empty()) << "the loopback sink was used";
    }
    const Wav wav = ReadWav(path);
    // 12 clocks of 20 ms are 240 ms, or 10584 frames. With the 22050 of tail that is 32634 frames,
    // 130536 bytes.
    EXPECT_EQ(wav.dataBytes, (44100u * 240 / 1000 + 22050) * 4);
    EXPECT_GT(Rms(wav, 44100u * 240 / 1000), 0.003);
}

}  // namespace
