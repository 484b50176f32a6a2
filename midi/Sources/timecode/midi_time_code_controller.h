#pragma once
// The operator's MIDI time code settings for one player: whether MTC output
// is active, the chosen output port and the frame rate, kept in the settings
// file "midiTimeCodeSettings" (28 bytes):
//   length byte 20, "MidiTimeCodeSettings", active (1 byte), has output
//   port (1 byte), output port index (u32 little-endian), frame rate (1 byte).
// The file is read when the controller is made and written by Shutdown.
// Active is a run-time state only: it is false after every load.
//
// Rate and active-state changes go to the GUI; port changes only through a
// sender. No sender is attached in this system, so time-code positions
// handed to the controller go nowhere and activating does nothing.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "midi/Sources/timecode/frame_rate.h"
#include "midi/Sources/timecode/midi_time_code_thread.h"
#include "zarn_midi_export.h"

class ZARN_MIDI_API MidiTimeCodeController {
public:
    // Start, end and real duration of a stretch of played music, in seconds.
    using IntervalCallback = std::function<void(double, double, double)>;
    using SecondsCallback = std::function<void(double)>;

    // Reads the settings file at the UTF-8 path. A missing file leaves the
    // defaults (inactive, no port, port 0, 30 fps) without a word; a damaged
    // one prints a line and keeps what was read before the damage.
    explicit MidiTimeCodeController(const std::string& settingsPath);
    MidiTimeCodeController(const MidiTimeCodeController&) = delete;
    MidiTimeCodeController& operator=(const MidiTimeCodeController&) = delete;
    ~MidiTimeCodeController();

    bool GetIsActive() const { return active_; }
    bool GetHasOutputPortIndex() const { return hasOutputPort_; }
    unsigned int GetOutputPortIndex() const { return outputPortIndex_; }
    FrameRate GetFrameRate() const { return frameRate_; }

    // Chooses the port; a sender's ZarnMidiError on opening it clears
    // GetHasOutputPortIndex and passes on.
    void SetOutputPortIndex(unsigned int index);
    // Sends "mtcFrameRateNotification" with the rate's name. A rate outside
    // the four raises std::logic_error "Unsupported frame rate" and changes
    // nothing.
    void SetFrameRate(FrameRate rate);

    // Does nothing: there is no sender to start.
    void ActivateMidiTimeCode();
    // PrepareForExit, then "mtcActiveStateNotification" with the (now false)
    // active flag, also when it was not active.
    void CancelMidiTimeCode();
    // When active: inactive, callbacks emptied, sender released.
    void PrepareForExit();
    // Saves the settings file ("WARNING: SaveToFile error: <path> is not
    // writable." when that fails, or "... is a folder, not a file."), then
    // CancelMidiTimeCode.
    void Shutdown();

    void SendMidiTimeCodeWithSeconds(double seconds);
    void SetMidiTimeCodeInterval(double start, double end, double duration);

private:
    void LoadFromFile();
    // kit::IoError "<path> is not writable." ("<path> is a folder, not a
    // file." for a folder in its place) when the file cannot be written; the
    // previous file then stays whole.
    void SaveToFile();
    void SetMtcThreadOutputPortIndex_();

    std::string settingsPath_;
    bool active_ = false;
    std::unique_ptr<MidiTimeCodeThread> thread_;
    IntervalCallback intervalCallback_;
    SecondsCallback secondsCallback_;
    bool hasOutputPort_ = false;
    std::uint32_t outputPortIndex_ = 0;
    FrameRate frameRate_ = kDefaultFrameRate;
};
