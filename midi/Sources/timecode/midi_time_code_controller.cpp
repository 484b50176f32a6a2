/*
 * Keeps the time code output settings in memory, mirrors them to a binary file and reports changes
 * to the GUI. The constructor loads the file, setters change the fields and pass them on when
 * thread_ holds a sender, and Shutdown writes them back before it cancels. LoadFromFile and
 * SaveToFile have to handle the same fields in the same order, since nothing in the file marks
 * where a field begins. The two callbacks hold functions that do nothing instead of being null,
 * because calling a null std::function throws.
 */
#include "midi/Sources/timecode/midi_time_code_controller.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <vector>

#include "core/Sources/common/binary_io.h"
#include "core/Sources/common/file_io.h"
#include "core/Sources/notifications/gui_dispatcher.h"
#include "kit/cout_buffer.h"
#include "kit/exceptions.h"
#include "midi/Sources/midi_errors.h"

namespace {

const std::string kHeader = "MidiTimeCodeSettings";

}  // namespace

MidiTimeCodeController::MidiTimeCodeController(const std::string& settingsPath)
    : settingsPath_(settingsPath), intervalCallback_([](double, double, double) {}), secondsCallback_([](double) {}) {
    try {
        LoadFromFile();
    } catch (const kit::IoError&) {
        // No file yet: the first start keeps the defaults.
    } catch (const std::exception& e) {
        kit::CoutBuffer() << "MidiTimeCodeController::MidiTimeCodeController" << "::LoadFromFile failed with "
                          << zarn::ReadFailureText(settingsPath_, e) << kit::endl;
    }
}

MidiTimeCodeController::~MidiTimeCodeController() = default;

void MidiTimeCodeController::LoadFromFile() {
    std::ifstream in;
    in.exceptions(std::ios::failbit | std::ios::badbit);
    try {
        // Only the open is translated to kit::IoError, which the constructor takes as no file; a
        // failed read further down keeps its own type and gets printed.
        in.open(std::filesystem::path(settingsPath_), std::ios::binary);
    } catch (const std::ios_base::failure& e) {
        throw kit::IoError(e.what());
    }
    // Compared before a field is assigned, so a file with another header leaves the defaults in
    // place.
    if (ReadString8(in) != kHeader) throw ZarnMidiError("Unrecognized command settings file.");
    // The active byte is read past, never taken: output is never active after
    // a load, also when the file ends right after it.
    ReadRaw<std::uint8_t>(in);
    hasOutputPort_ = ReadRaw<std::uint8_t>(in) != 0;
    outputPortIndex_ = ReadUInt32(in);
    const auto rate = static_cast<FrameRate>(ReadRaw<std::uint8_t>(in));
    if (IsValidFrameRate(rate)) {
        frameRate_ = rate;
    } else {
        // Every later name query of the rate would fail on it.
        frameRate_ = FrameRate::Fps30;
        kit::CoutBuffer() << "WARNING: Unsupported frame rate " << int{static_cast<unsigned char>(rate)} << " in "
                          << settingsPath_ << "; using " << ConvertFrameRateToString(frameRate_) << kit::endl;
    }
    active_ = false;
}

void MidiTimeCodeController::SaveToFile() {
    std::ostringstream out;
    WriteString8(out, kHeader);
    WriteRaw<std::uint8_t>(out, active_ ? 1 : 0);
    WriteRaw<std::uint8_t>(out, hasOutputPort_ ? 1 : 0);
    WriteUInt32(out, outputPortIndex_);
    WriteRaw<std::uint8_t>(out, static_cast<std::uint8_t>(frameRate_));
    const std::string bytes = out.str();
    try {
        zarn::WriteBinaryFile(std::vector<std::uint8_t>(bytes.begin(), bytes.end()), settingsPath_);
    } catch (const kit::IoError&) {
        // The new text names the path, which Shutdown prints as its reason.
        throw kit::IoError(zarn::NotWritableText(settingsPath_));
    }
}

void MidiTimeCodeController::SetOutputPortIndex(unsigned int index) {
    outputPortIndex_ = index;
    // Set before the sender is told, because the call below returns early without it. If opening
    // port 5 fails, the index stays 5 but the flag is false again.
    hasOutputPort_ = true;
    SetMtcThreadOutputPortIndex_();
}

void MidiTimeCodeController::SetMtcThreadOutputPortIndex_() {
    if (!thread_ || !hasOutputPort_) return;
    try {
        thread_->OpenOutputPort(outputPortIndex_);
    } catch (const ZarnMidiError&) {
        hasOutputPort_ = false;
        throw;
    }
    // Reached only after the port has opened, so the GUI is not told of a port that failed.
    notify::guiDispatcher.SendMtcOutputPortNotification(static_cast<int>(outputPortIndex_));
}

void MidiTimeCodeController::SetFrameRate(FrameRate rate) {
    // Checked before anything changes: a stored unknown rate would be saved
    // and make every later name query of the rate fail.
    const std::string name = ConvertFrameRateToString(rate);
    frameRate_ = rate;
    if (thread_) thread_->SetFrameRate(rate);
    notify::guiDispatcher.SendMtcFrameRateNotification(name);
}

void MidiTimeCodeController::ActivateMidiTimeCode() {}

void MidiTimeCodeController::CancelMidiTimeCode() {
    PrepareForExit();
    notify::guiDispatcher.SendMtcActiveStateNotification(active_);
}

void MidiTimeCodeController::PrepareForExit() {
    if (!active_) return;
    active_ = false;
    // Both callbacks are replaced before the sender is destroyed, so neither can still refer to it
    // afterwards.
    intervalCallback_ = [](double, double, double) {};
    secondsCallback_ = [](double) {};
    thread_.reset();
}

void MidiTimeCodeController::Shutdown() {
    try {
        // Saved first because the cancel clears active_, and the file records the flag as it
        // stood. A std::exception from the save is only printed, so the cancel still runs.
        SaveToFile();
    } catch (const std::exception& e) {
        // Worded as the MIDI command bindings' save: the reason names the file.
        kit::CoutBuffer() << "WARNING: SaveToFile error: " << e.what() << kit::endl;
    }
    CancelMidiTimeCode();
}

void MidiTimeCodeController::SendMidiTimeCodeWithSeconds(double seconds) { secondsCallback_(seconds); }

void MidiTimeCodeController::SetMidiTimeCodeInterval(double start, double end, double duration) {
    intervalCallback_(start, end, duration);
}
