#pragma once
// The operator's own tempo scale and transposition for one player. The
// command threads write them while the position trackers read them, so every
// access holds the mutex; nothing else is locked while it is held.
#include <mutex>

#include "zarn_midi_export.h"

class ZARN_MIDI_API UserControls {
public:
    UserControls();
    ~UserControls();
    UserControls(const UserControls&) = delete;
    UserControls& operator=(const UserControls&) = delete;

    // The scale is stored as given: the trackers limit the combined scale.
    double GetTempoScale();
    void SetTempoScale(double scale);
    // One step up (x 1.01) or down (x 0.99); returns the new scale.
    double IncreaseTempo();
    double DecreaseTempo();

    int GetTransposition();
    // Marks a change only when the value differs from the stored one.
    void SetTransposition(int semitones);
    // True once after each change: reading clears the mark.
    bool GetTranspositionChanged();

private:
    std::mutex mutex_;
    double tempoScale_ = 1.0;
    int transposition_ = 0;
    bool transpositionChanged_ = false;
};
