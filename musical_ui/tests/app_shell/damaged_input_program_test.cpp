// Damaged or refused input never locks the operator out: the program opens
// its window, says in a dialog what is wrong with which file, loads what it
// can, changes no file and ends with exit code 0 when closed.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <QUdpSocket>
#include <functional>

#include "core/Sources/changelog/change_log.h"
#include "musical_ui/tests/app_shell/program_fixture.h"
#include "zarn_osc/Sources/osc_settings.h"

namespace program_test {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

class DamagedInput : public ProgramTest {
public:
    void PointCurrentShowAt(const std::string& folderName) {
        WriteFile(DataFolder() / "current_show.zarn", "[CurrentShow]\nfolderName=" + folderName + "\n");
    }

    // Starts the program and reads its output to the end of the first
    // message on screen: the one that says why.
    void StartUntilFirstMessage(QProcess& program, std::string& output) {
        Start(program);
        ASSERT_TRUE(WaitForOutput(program, output, "Message shown: ")) << output;
        ASSERT_TRUE(WaitForOutput(program, output, "\n", 5000));
    }
};

std::size_t Occurrences(const std::string& text, const std::string& part) {
    std::size_t count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++count;
    return count;
}

// The demo's change log without its last song, as a log of another show or
// one cut short by hand would be: it reads, but does not fit the show.
std::string LogWithoutTheLastSong(const fs::path& demoLog, uint16_t minor) {
    const CL::ChangeLog full(demoLog.string());
    CL::ChangeLog cut;
    for (auto it = full.song_logs_begin(); it != full.song_logs_end(); ++it) {
        if (std::next(it) != full.song_logs_end()) cut.AddSongLog(std::make_shared<CL::SongLog>(**it));
    }
    cut.SetVersion(cmn::ZARNVersion(1, minor));
    const std::vector<uint8_t> bytes = cut.SaveToVector();
    return std::string(bytes.begin(), bytes.end());
}

// The demo's change log with a cue on song 1 that plays the show's own
// "sfx/door.wav", as the next version.
std::string LogWithAShowEffect(const fs::path& demoLog) {
    CL::ChangeLog log(demoLog.string());
    CL::SfxProperties door;
    door.setEffectId("door.wav");
    (*log.song_logs_begin())->GetSfxs().push_back(CL::Sfx(1000, "1.sfx.1", door));
    log.SetVersion(cmn::ZARNVersion(1, 1));
    const std::vector<uint8_t> bytes = log.SaveToVector();
    return std::string(bytes.begin(), bytes.end());
}

// A stock effect on the output path "Stage left" (id P1).
std::string LogWithAnEffectOnAPath(const fs::path& demoLog) {
    CL::ChangeLog log(demoLog.string());
    CL::SfxProperties bell;
    bell.setEffectId("bell");
    bell.setOutputPath("P1");
    (*log.song_logs_begin())->GetSfxs().push_back(CL::Sfx(1000, "1.sfx.1", bell));
    log.GetOutputPaths()["P1"] = CL::OutputPath("P1", "Stage left");
    log.SetVersion(cmn::ZARNVersion(1, 1));
    const std::vector<uint8_t> bytes = log.SaveToVector();
    return std::string(bytes.begin(), bytes.end());
}

TEST_F(DamagedInput, TheWindowOpensAndSaysWhatIsWrongWithWhichFile) {
    struct Case {
        const char* name;
        std::function<void(DamagedInput&)> damage;
        const char* title;
        std::vector<std::string> texts;
    };
    const std::string olderLog = "demo_show-d3e0c1a4-5b6f-4c2e-9a87-0f1e2d3c4b5a-1.0.logdata";
    const std::string newerLog = "demo_show-d3e0c1a4-5b6f-4c2e-9a87-0f1e2d3c4b5a-1.1.logdata";
    const Case cases[] = {
        {"garbage newest change log beside a good older one",
         [&](DamagedInput& t) { t.WriteFile(t.ShowFolder() / newerLog, std::string("\x7f\x01\xfe garbage", 11)); },
         "Change Log Skipped",
         {"Skipped \"" + newerLog + "\": it is neither a binary change log", "Loaded \"" + olderLog + "\""}},
        {"truncated JSON newest change log",
         [&](DamagedInput& t) { t.WriteFile(t.ShowFolder() / newerLog, "{\"version\": {\"major\": 1,"); },
         "Change Log Skipped",
         {"Skipped \"" + newerLog + "\"", "nor a valid JSON change log", "Loaded \"" + olderLog + "\""}},
        {"the only change log is garbage",
         [&](DamagedInput& t) { t.WriteFile(t.DemoLog(), std::string(64, '\x9c')); },
         "Show Not Loaded",
         {"None of the change logs in the show folder can be read:", "\"" + olderLog + "\": it is neither"}},
        // The version error of a change log names the change log, not the
        // show data, and says which version the file has.
        {"the only change log comes from a newer program",
         [&](DamagedInput& t) { t.WriteFile(t.DemoLog(), std::string("ZARNCHLG\x07\x00", 10) + "later data"); },
         "Show Not Loaded",
         {"\"" + olderLog + "\": it was written by a newer version of this program (change-log version 7.0)"}},
        {"newest change log from a newer program beside a good older one",
         [&](DamagedInput& t) {
             t.WriteFile(t.ShowFolder() / newerLog, std::string("ZARNCHLG\x09\x02", 10) + "later data");
         },
         "Change Log Skipped",
         {"Skipped \"" + newerLog + "\": it was written by a newer version of this program (change-log version 9.2).",
          "Loaded \"" + olderLog + "\""}},
        {"newest change log of a version too old to open",
         [&](DamagedInput& t) { t.WriteFile(t.ShowFolder() / newerLog, std::string("ZARNCHLG\x01\x00", 10)); },
         "Change Log Skipped",
         {"Skipped \"" + newerLog + "\": its change-log version 1.0 is older than any this program opens."}},
        {"newest change log lacks a song of the show beside a good older one",
         [&](DamagedInput& t) { t.WriteFile(t.ShowFolder() / newerLog, LogWithoutTheLastSong(t.DemoLog(), 1)); },
         "Change Log Skipped",
         {"Skipped \"" + newerLog + "\": it has no entry for song 3 of the show data", "Loaded \"" + olderLog + "\""}},
        {"the only change log lacks a song of the show",
         [&](DamagedInput& t) { t.WriteFile(t.DemoLog(), LogWithoutTheLastSong(t.DemoLog(), 0)); },
         "Show Not Loaded",
         {"None of the change logs in the show folder can be read:",
          "\"" + olderLog + "\": it has no entry for song 3 of the show data"}},
        {"corrupt show data",
         [](DamagedInput& t) { t.WriteFile(t.ShowFolder() / "demo_show.showdata", "ZARNSDAT\x01"); },
         "Show Not Loaded",
         {"The show data file \"demo_show.showdata\" cannot be read: "}},
        {"a show folder without show data",
         [](DamagedInput& t) { fs::remove(t.ShowFolder() / "demo_show.showdata"); },
         "Show Not Loaded",
         {"holds no show data file"}},
        {"the current show names a folder that does not exist",
         [](DamagedInput& t) { t.PointCurrentShowAt("Gone Show"); },
         "Show Not Loaded",
         {"Gone Show\" does not exist."}},
        {"a folder name that climbs out of the data folder",
         [](DamagedInput& t) { t.PointCurrentShowAt("../Demo Show"); },
         "Show Not Loaded",
         {"the show folder name \"../Demo Show\"", "is refused"}},
        {"an absolute folder name",
         [](DamagedInput& t) { t.PointCurrentShowAt("/etc"); },
         "Show Not Loaded",
         {"the show folder name \"/etc\"", "is refused"}},
        {"a sound-effect file of the show that does not decode",
         [&](DamagedInput& t) {
             t.WriteFile(t.ShowFolder() / newerLog, LogWithAShowEffect(t.DemoLog()));
             fs::create_directories(t.ShowFolder() / "sfx");
             t.WriteFile(t.ShowFolder() / "sfx" / "door.wav", "RIFF\x24\x00\x00\x00WAVEjunk");
         },
         "Sound Effects Not Played",
         {"sfx/door.wav: it does not decode", "The show plays without them"}},
        {"an output path on an audio device this machine does not have",
         [&](DamagedInput& t) {
             t.WriteFile(t.ShowFolder() / newerLog, LogWithAnEffectOnAPath(t.DemoLog()));
             t.WriteFile(t.ShowFolder() / "outputpathdevices.json",
                         R"({"outputpaths":[{"id":"P1","hwid":"hdmi-unplugged"}]})");
         },
         "Sound Effects in the Main Output",
         {"The output path \"Stage left\" plays on the audio device \"hdmi-unplugged\", which this machine does not "
          "have now: its sound effects play in the main output."}},
        {"no current show at all",
         [](DamagedInput& t) { fs::remove(t.DataFolder() / "current_show.zarn"); },
         "No Show",
         {"No show is chosen yet"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(DataFolder());
        PutDemoShow();
        c.damage(*this);
        const auto before = FolderDigest(ShowFolder());
        const std::string currentShowBefore = ReadFile(DataFolder() / "current_show.zarn");

        QProcess program;
        std::string output;
        ASSERT_NO_FATAL_FAILURE(StartUntilFirstMessage(program, output));
        EXPECT_THAT(output, HasSubstr(std::string("Message shown: ") + c.title + "\n")) << output;
        for (const std::string& text : c.texts) EXPECT_THAT(output, HasSubstr(text));
        EXPECT_THAT(output, Not(HasSubstr("std::")));
        EXPECT_THAT(output, Not(HasSubstr("basic_ios")));
        EXPECT_THAT(output, Not(HasSubstr("ShowData Version")));
        EXPECT_EQ(program.state(), QProcess::Running) << "the window stays";

        EXPECT_EQ(Close(program, output), 0) << output;
        EXPECT_FALSE(fs::exists(CrashLog())) << output;
        EXPECT_EQ(FolderDigest(ShowFolder()), before) << "no show file was changed";
        EXPECT_EQ(ReadFile(DataFolder() / "current_show.zarn"), currentShowBefore);
    }
}

// A settings file that cannot be read is named in the window, and its bytes
// stay recoverable beside it even though the program writes that file again
// (the MIDI bindings at every close, the others at the next OK of a manager).
TEST_F(DamagedInput, ADamagedSettingsFileIsSaidInTheWindowAndKeptAside) {
    struct Case {
        const char* file;
        std::string bytes;
        const char* says;
    };
    const Case cases[] = {
        {"general_settings.zarn", std::string("\x00\xff\xfe[General]\x01volume=\x00\x00\n\xff", 24),
         "The settings file \""},
        {"osc_settings.zarn", "{ \"oscEnabled\": true, \"oscListenPort\": 560", "The OSC settings file \""},
        {"midiCommandSettings", std::string("\x14MidiCommandsSettings\x00\x00\x00\x05\xff\xff", 27),
         "The MIDI command settings file \""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        fs::remove_all(DataFolder());
        PutDemoShow();
        const fs::path damaged = DataFolder() / c.file;
        WriteFile(damaged, c.bytes);

        QProcess program;
        std::string output;
        ASSERT_NO_FATAL_FAILURE(StartUntilFirstMessage(program, output));
        EXPECT_THAT(output, HasSubstr("Message shown: Settings File Damaged\n")) << output;
        EXPECT_THAT(output, HasSubstr(c.says + damaged.string() + "\" cannot be read: "));
        const fs::path kept = damaged.string() + ".damaged";
        EXPECT_THAT(output, HasSubstr("The damaged file was kept as \"" + kept.string() + "\"."));
        EXPECT_EQ(Close(program, output), 0) << output;
        EXPECT_FALSE(fs::exists(CrashLog())) << output;
        EXPECT_EQ(ReadFile(kept), c.bytes) << "the damaged bytes are kept whole";
    }
}

// A folder in a settings file's place is said as a folder, not as a file
// that is damaged or cannot be opened, once, in the window and in its log.
TEST_F(DamagedInput, AFolderInASettingsFilesPlaceIsSaidAsAFolder) {
    const struct {
        const char* file;
        const char* says;
    } cases[] = {
        {"general_settings.zarn", "The settings file \""},
        {"osc_settings.zarn", "The OSC settings file \""},
        {"midiCommandSettings", "The MIDI command settings file \""},
        {"midiTimeCodeSettings", "The MIDI time code settings file \""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        fs::remove_all(DataFolder());
        PutDemoShow();
        const fs::path folder = DataFolder() / c.file;
        fs::remove(folder);
        fs::create_directories(folder);

        QProcess program;
        std::string output;
        ASSERT_NO_FATAL_FAILURE(StartUntilFirstMessage(program, output));
        const std::string notice = c.says + folder.string() + "\" cannot be read: it is a folder";
        EXPECT_THAT(output, HasSubstr("Message shown: Settings File Damaged\n")) << output;
        EXPECT_THAT(output, HasSubstr("Settings File Damaged: " + notice)) << output;
        EXPECT_THAT(output, Not(HasSubstr("access denied"))) << output;
        EXPECT_EQ(Close(program, output), 0) << output;
        EXPECT_EQ(Occurrences(output, notice), 1u) << output;
        EXPECT_TRUE(fs::is_directory(folder)) << "the folder is left where it is";
    }
}

// Bindings that no MIDI command can have (a hand edit, flipped bits) are left
// out and any others kept; since the file is written again at the close
// without them, the window says which, as the MIDI Manager names them
// (command name, message type, channel counted from 1, note or controller),
// and the bytes as they were stay beside it.
TEST_F(DamagedInput, InvalidMidiBindingsAreSaidAsTheMidiManagerNamesThemAndTheOthersKept) {
    struct Case {
        const char* name;
        std::string records;  // four bytes each
        const char* says;
        const char* leftOut;  // said of one binding or of several, and of the others when there are any
        bool afterPlay = true;  // the records follow Play on NoteOn, channel 3, note 4
    };
    const char* it = "It is left out until it is learned again; the other bindings are kept";
    const char* they = "They are left out until they are learned again; the other bindings are kept";
    const Case cases[] = {
        {"bad channel", std::string("\x03\x90\x13\x07", 4),
         "1 of its 2 bindings is not valid: Pause on NoteOn, channel 20, note 7 (there are only channels 1 to 16).", it},
        {"unknown command", std::string("\x63\xb0\x00\x07", 4),
         "1 of its 2 bindings is not valid: unknown command 99 on ControlChange, channel 1, controller 7 (there is "
         "no such command).", it},
        {"status no command takes", std::string("\x04\x80\x01\x05", 4),
         "1 of its 2 bindings is not valid: Stop on NoteOff, channel 2, note 5 (a command takes only NoteOn, "
         "ControlChange or ProgramChange).", it},
        {"two at once, one of them no message type", std::string("\x03\x91\x01\x05\x32\x90\x00\x01", 8),
         "2 of its 3 bindings are not valid: Pause on status 145, channel 2, note 5 (a command takes only NoteOn, "
         "ControlChange or ProgramChange); unknown command 50 on NoteOn, channel 1, note 1 (there is no such "
         "command).", they},
        {"the file's one binding", std::string("\x03\x90\x13\x07", 4),
         "Its one binding is not valid: Pause on NoteOn, channel 20, note 7 (there are only channels 1 to 16).",
         "It is left out until it is learned again", false},
    };
    const std::string play("\x02\x90\x02\x04", 4);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(DataFolder());
        PutDemoShow();
        const fs::path file = DataFolder() / "midiCommandSettings";
        const auto count = static_cast<char>((c.afterPlay ? 1 : 0) + c.records.size() / 4);
        const std::string bytes = std::string("\x14MidiCommandsSettings\x00\x00\x00\x00\x00", 26) + count +
                                  std::string(1, '\x00') + (c.afterPlay ? play : "") + c.records;
        WriteFile(file, bytes);

        QProcess program;
        std::string output;
        ASSERT_NO_FATAL_FAILURE(StartUntilFirstMessage(program, output));
        EXPECT_THAT(output, HasSubstr("Message shown: Settings File Damaged\n")) << output;
        EXPECT_THAT(output, HasSubstr("The MIDI command settings file \"" + file.string() + "\" cannot be read: " +
                                      c.says + " " + c.leftOut + "."));
        const fs::path kept = file.string() + ".damaged";
        EXPECT_THAT(output, HasSubstr("The damaged file was kept as \"" + kept.string() + "\"."));
        EXPECT_EQ(Close(program, output), 0) << output;
        EXPECT_EQ(ReadFile(kept), bytes);
        if (c.afterPlay) {
            EXPECT_THAT(ReadFile(file), HasSubstr(std::string("\x01\x00", 2) + play)) << "Play stays bound, alone";
        } else {
            EXPECT_EQ(ReadFile(file).substr(26), std::string(2, '\x00')) << "no binding stays";
        }
    }
}

TEST_F(DamagedInput, AnUnreadableShowOrDataFolderIsSaidInTheWindow) {
    if (::geteuid() == 0) GTEST_SKIP() << "root reads every folder";
    PutDemoShow();
    fs::permissions(ShowFolder(), fs::perms::none);
    QProcess program;
    Start(program);
    std::string output;
    EXPECT_TRUE(WaitForOutput(program, output, "Message shown: Show Not Loaded")) << output;
    EXPECT_THAT(output, HasSubstr("Permission denied"));
    EXPECT_EQ(Close(program, output), 0) << output;
    fs::permissions(ShowFolder(), fs::perms::owner_all);

    fs::permissions(DataFolder(), fs::perms::owner_write);
    QProcess again;
    Start(again);
    std::string said;
    EXPECT_TRUE(WaitForOutput(again, said, "Message shown: Show Not Loaded")) << said;
    EXPECT_THAT(said, HasSubstr("cannot be read (permission denied)"));
    EXPECT_EQ(Close(again, said), 0) << said;
    fs::permissions(DataFolder(), fs::perms::owner_all);
}

// An error raised while the window starts is seen before the welcome notice,
// which waits its turn instead of replacing it.
TEST_F(DamagedInput, ABusyOscPortIsShownBeforeTheWelcomeNotice) {
    PutDemoShow();
    QUdpSocket holder;
    ASSERT_TRUE(holder.bind(QHostAddress::Any, 0));
    zarn::osc::OscSettings(true, holder.localPort()).Write((DataFolder() / "osc_settings.zarn").string());
    QProcess program;
    std::string output;
    ASSERT_NO_FATAL_FAILURE(StartUntilFirstMessage(program, output));
    EXPECT_THAT(output, HasSubstr("Message shown: OSC Server Error\n")) << output;
    EXPECT_THAT(output, Not(HasSubstr("Message shown: Welcome")));
    EXPECT_EQ(Close(program, output), 0) << output;
}

}  // namespace
}  // namespace program_test
