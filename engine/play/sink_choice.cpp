/*
 * Turns the text of a --sink option into the factory that the engine opens its synthesizer with,
 * and finds trouble before the show loads. SinkIdProblem and RenderPathProblem judge an id and
 * return a line of text, while ChooseSink takes a checked id, looks for the folder, server or
 * device it needs and throws SinkUnavailable when that is missing. A live device is really opened
 * during that check, and FirstThen keeps the opened sink for the engine's first open. When a live
 * device fails, the error text is built by trying the other sinks on the spot.
 */
#include "engine/play/sink_choice.h"

#include <sys/stat.h>

#include <atomic>
#include <cerrno>
#include <filesystem>
#include <memory>
#include <mutex>
#include <vector>

#include "core/Sources/common/file_io.h"
#include "engine/Sources/kestrun/engine_sink.h"
#include "engine/Sources/kestrun2/app_settings_file.h"
#include "kit/cout_buffer.h"
#include "kit/path.h"
#include "midi/Sources/fluidsynth/fluid_synth_sink.h"
#include "midi/Sources/fluidsynth/wav_file_writer.h"
#include "midi/Sources/platform/error.h"

namespace kestrun_play {

// Nothing derives this text from the code: a new sink needs a line here as well as a case in
// SinkIdProblem and in ChooseSink.
const char kSinkList[] =
    "                         loopback    nowhere: the notes are counted, nothing sounds\n"
    "                         fluidsynth  FluidSynth through the audio device\n"
    "                         jack        the JACK client \"Kestrun\": a pair of ports per stem of the\n"
    "                                     show (\"Strings L\", \"Strings R\", ...), reverb and chorus\n"
    "                                     on their own pair; a JACK server must run (pw-jack too)\n"
    "                         alsa        the ALSA sequencer ports \"ZARN Out 1\", \"ZARN Out 2\", ... (one\n"
    "                                     per port of the show), for other MIDI programs\n"
    "                         wav:<path>  FluidSynth rendered to a WAV file; a file there is\n"
    "                                     replaced whole, a character device (/dev/null)\n"
    "                                     is written to, anything else there is refused\n"
    "                         midi:<path> the show as played written to a Standard MIDI File\n"
    "                                     (format 1, a track per port, markers naming each\n"
    "                                     bar as it plays, 1 tick = 1 ms at 120 bpm); a file\n"
    "                                     there is replaced whole, anything else is refused\n";

namespace {

// Arrays rather than pointers, because WavPathOf and MidiPathOf take the prefix length from
// sizeof.
constexpr const char kWavPrefix[] = "wav:";
constexpr const char kMidiPrefix[] = "midi:";
constexpr const char kAlsaSequencerDevice[] = "/dev/snd/seq";

// Searching backwards from position 0 can match only at the very start, so "xwav:a" is no WAV id.
bool IsWav(const std::string& id) { return id.rfind(kWavPrefix, 0) == 0; }
bool IsMidi(const std::string& id) { return id.rfind(kMidiPrefix, 0) == 0; }

// A file render's folder must be there before anything plays.
void RequireFolderOf(const std::string& path, const char* kind) {
    // A bare "out.wav" has an empty parent, meaning the current folder, and passes;
    // "takes/out.wav" asks for "takes".
    const std::filesystem::path folder = std::filesystem::path(path).parent_path();
    // With an error code the test does not throw: a folder that cannot be examined counts as
    // missing.
    std::error_code ignored;
    if (!folder.empty() && !std::filesystem::is_directory(folder, ignored)) {
        throw SinkUnavailable(std::string("the folder of the ") + kind + " file \"" + path + "\" does not exist");
    }
}

// Tells only that the device node exists, not that it can be opened, so SinksThatWorkHere calls
// Opens as well.
bool HasAlsaSequencer() {
    struct stat info {};
    return ::stat(kAlsaSequencerDevice, &info) == 0;
}

bool Opens(const std::string& deviceId) {
    try {
        // The sink is a temporary that dies at the end of this statement, so the trial does not
        // keep the device.
        ke2::OutputDeviceFactory(deviceId)();
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

// Tried now, except the one that just failed.
std::string SinksThatWorkHere(const std::string& failed) {
    // The loopback is listed untried; the live devices have to pass a real open first.
    std::vector<std::string> working{"loopback"};
    if (failed != "fluidsynth" && Opens("fluidsynth")) working.emplace_back("fluidsynth");
    if (failed != "alsa" && HasAlsaSequencer() && Opens("alsa")) working.emplace_back("alsa");
    std::error_code ignored;
    // A WAV render is offered only where the default sound font is a regular file; the MIDI file
    // below is offered without a condition.
    if (std::filesystem::is_regular_file(midi_platform::FluidSynthOptions::kDefaultSoundFont, ignored)) {
        working.emplace_back("wav:<path>");
    }
    working.emplace_back("midi:<path>");
    std::string text;
    for (const std::string& sink : working) text += (text.empty() ? "" : ", ") + sink;
    return text;
}

std::string Unavailable(const std::string& id, const std::exception& error) {
    // Null for an exception of another type, hence the null test before the error code is read.
    const auto* platformError = dynamic_cast<const midi_platform::Error*>(&error);
    std::string what;
    // Tested before the general case so that a machine without the sequencer gets the cause by
    // name instead of the library's error text.
    if (id == "alsa" && !HasAlsaSequencer()) {
        what = "--sink alsa needs the ALSA sequencer, and this machine has none (no " +
               std::string(kAlsaSequencerDevice) + ")";
    } else if (id == "fluidsynth" && platformError != nullptr && platformError->code() == ENODEV) {
        what = "--sink fluidsynth needs an audio device, and FluidSynth finds none";
    } else {
        what = "--sink " + id + " cannot play: " + error.what();
    }
    // Building the message opens and closes devices, so it belongs on the failure path only.
    return what + "; sinks that work here: " + SinksThatWorkHere(id);
}

// Gives `first`, opened for one output port, at the first open for as many;
// else, and at later opens, what `factory` opens (`first` closed before).
midi_platform::SynthSinkFactory FirstThen(std::unique_ptr<midi_platform::SynthSink> first,
                                          midi_platform::SynthSinkFactory factory) {
    struct Held {
        std::mutex mutex;
        std::unique_ptr<midi_platform::SynthSink> sink;
    };
    // Copies of the returned factory share this one holder, so the sink opened early is handed out
    // at most once; the mutex keeps two opens from both taking it.
    auto held = std::make_shared<Held>();
    held->sink = std::move(first);
    return [held, factory = std::move(factory)]() -> std::unique_ptr<midi_platform::SynthSink> {
        {
            std::lock_guard lock(held->mutex);
            // Taken out whatever the port count. If it does not fit, it is destroyed at the end of
            // this block, before the factory opens the device again; a device that admits one user
            // would otherwise be blocked by our own sink.
            auto sink = std::move(held->sink);
            // A show of more ports needs a sink made for them.
            if (sink && midi_platform::OpeningSinkPorts() == 1) return sink;
        }
        return factory();
    };
}

// The automatic choice; without live FluidSynth nobody hears the show, so
// say how to.
std::unique_ptr<midi_platform::SynthSink> OpenAutomaticWithHint() {
    // One flag for the whole process: the hint appears once however often the engine reopens its
    // output. The exchange runs only when the sink is not FluidSynth, so a successful open does
    // not use the hint up.
    static std::atomic<bool> hinted{false};
    std::unique_ptr<midi_platform::SynthSink> sink = ke2::OutputDeviceFactory("")();
    if (dynamic_cast<midi_platform::FluidSynthSink*>(sink.get()) == nullptr && !hinted.exchange(true)) {
        kit::CoutBuffer() << "To hear the show without an audio device, render it to a file: --sink wav:FILE"
                          << kit::endl;
    }
    return sink;
}

}  // namespace

std::string SinkIdProblem(const std::string& id) {
    // The empty id is not accepted here, although ChooseSink takes it as the automatic choice, so
    // check only an id that was given.
    if (id == "loopback" || id == "fluidsynth" || id == "alsa" || id == ke2::kJackOutputId) return "";
    if (IsWav(id)) return WavPathOf(id).empty() ? "--sink wav: needs a file path (wav:<path>)" : "";
    if (IsMidi(id)) return MidiPathOf(id).empty() ? "--sink midi: needs a file path (midi:<path>)" : "";
    return "unknown sink \"" + id + "\"; the sinks are loopback, fluidsynth, jack, alsa, wav:<path> and midi:<path>";
}

// The size of the array counts its closing zero, so 5 - 1 = 4 characters are cut: "wav:/tmp/a.wav"
// gives "/tmp/a.wav".
std::string WavPathOf(const std::string& id) { return IsWav(id) ? id.substr(sizeof(kWavPrefix) - 1) : ""; }

std::string MidiPathOf(const std::string& id) { return IsMidi(id) ? id.substr(sizeof(kMidiPrefix) - 1) : ""; }

bool RendersToFile(const std::string& id) { return IsWav(id) || IsMidi(id); }

std::string RenderPathProblem(const std::string& id) {
    // A "wav:" or "midi:" without a path yields an empty string and falls through as no problem;
    // SinkIdProblem is the one that reports it.
    if (const std::string wav = WavPathOf(id); !wav.empty()) return midi_platform::WavTargetProblem(wav);
    if (const std::string midi = MidiPathOf(id); !midi.empty()) return MidiTargetProblem(midi);
    return "";
}

midi_platform::SynthSinkFactory ChooseSink(const std::string& id, const std::string& dataFolder,
                                           std::shared_ptr<RenderOutcome> render, std::shared_ptr<MarkerLog> markers,
                                           bool stems) {
    // Must come before the plain WAV case: with stems the path is itself the folder, and checking
    // only its parent would let a missing folder through.
    if (IsWav(id) && stems) {
        const std::string folder = WavPathOf(id);
        std::error_code ignored;
        if (!std::filesystem::is_directory(folder, ignored)) {
            throw SinkUnavailable("the folder \"" + folder + "\" for the stems does not exist");
        }
        return CompletedStemsFactory(folder, std::move(render));
    }
    if (IsWav(id)) {
        RequireFolderOf(WavPathOf(id), "WAV");
        return CompletedWavFactory(WavPathOf(id), std::move(render));
    }
    if (IsMidi(id)) {
        RequireFolderOf(MidiPathOf(id), "MIDI");
        return CompletedMidiFactory(MidiPathOf(id), std::move(render), std::move(markers));
    }
    if (id == ke2::kJackOutputId) {
        // Opened with the show, whose stems name the ports; the server is
        // looked for now.
        if (const std::string problem = ke2::JackOutputProblem(); !problem.empty()) {
            throw SinkUnavailable("--sink jack cannot play: " + problem);
        }
        return &ke2::OpenJackOutput;
    }
    if (id == "fluidsynth" || id == "alsa") {
        midi_platform::SynthSinkFactory factory = ke2::OutputDeviceFactory(id);
        try {
            // The first call opens the device now, inside the try, so a failure surfaces here and
            // not when the engine starts. The second argument is the factory itself, for later
            // opens.
            return FirstThen(factory(), factory);
        } catch (const std::exception& error) {
            throw SinkUnavailable(Unavailable(id, error));
        }
    }
    // Of the checked ids only the loopback gets this far, and nothing is opened for it yet.
    if (!id.empty()) return ke2::OutputDeviceFactory(id);
    // A folder in the settings file's place names no device either: said, so
    // that the automatic choice is not taken for the settings' one.
    const std::string folder = zarn::FolderNotFileText(kit::path::Join(dataFolder, zarn::kGeneralSettingsFileName));
    if (!folder.empty()) {
        kit::CoutBuffer() << "WARNING: " << folder << " The output device is chosen automatically." << kit::endl;
    }
    if (!zarn::ReadDefaultOutputDevice(dataFolder).empty()) return {};
    return &OpenAutomaticWithHint;
}

}  // namespace kestrun_play
