// The MIDI command bindings ("midiCommandSettings") and the MIDI time code
// settings ("midiTimeCodeSettings") are read at start and written at exit;
// a damaged file must never stop the program. The first input byte picks the
// file. What one run reads and writes, the next run reads the same.
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "fuzz/support/fuzz_support.h"
#include "midi/Sources/commands/command_tables.h"
#include "midi/Sources/commands/midi_commands.h"
#include "midi/Sources/input/midi_message_dispatcher.h"
#include "midi/Sources/platform/backend.h"
#include "midi/Sources/platform/loopback_backend.h"
#include "midi/Sources/timecode/midi_time_code_controller.h"

namespace {

using zarn::fuzz::Check;

void CommandSettings(const uint8_t* data, size_t size) {
    // No input device: a file that names a source finds none.
    static const std::shared_ptr<midi_platform::LoopbackBackend> loopback = midi_platform::LoopbackBackend::Create();
    static const midi_platform::ScopedBackend scope(loopback);

    const std::string path = zarn::fuzz::WriteScratchFile("midiCommandSettings", data, size);
    MidiMessageDispatcher dispatcher;
    std::map<unsigned char, midi_commands::LearnedCommand> first;
    {
        midi_commands::MidiCommands commands(dispatcher, path);
        first = commands.GetLearnedCommands();
    }
    const std::vector<uint8_t> written = zarn::fuzz::ReadScratchFile(path);
    {
        midi_commands::MidiCommands commands(dispatcher, path);
        Check(commands.GetLearnedCommands() == first, "saved MIDI command bindings read back different");
    }
    Check(zarn::fuzz::ReadScratchFile(path) == written, "MIDI command bindings saved twice differ");
}

void TimeCodeSettings(const uint8_t* data, size_t size) {
    const std::string path = zarn::fuzz::WriteScratchFile("midiTimeCodeSettings", data, size);
    bool hasPort = false;
    unsigned int port = 0;
    FrameRate rate{};
    {
        MidiTimeCodeController controller(path);
        Check(!controller.GetIsActive(), "time code is active after loading its settings");
        Check(IsValidFrameRate(controller.GetFrameRate()), "a loaded time code frame rate is not one of the four");
        hasPort = controller.GetHasOutputPortIndex();
        port = controller.GetOutputPortIndex();
        rate = controller.GetFrameRate();
        controller.Shutdown();
    }
    MidiTimeCodeController again(path);
    Check(again.GetHasOutputPortIndex() == hasPort && again.GetOutputPortIndex() == port &&
              again.GetFrameRate() == rate,
          "saved time code settings read back different");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    uint8_t selector = 0;
    if (!zarn::fuzz::TakeSelector(data, size, selector)) return 0;
    if (selector % 2 == 0) {
        CommandSettings(data, size);
    } else {
        TimeCodeSettings(data, size);
    }
    return 0;
}
