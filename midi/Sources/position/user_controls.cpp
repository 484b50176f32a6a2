/*
 * Holds the operator's tempo scale and transposition, with each accessor locking for its whole
 * body so that simultaneous tempo steps are not lost.
 */
#include "midi/Sources/position/user_controls.h"

UserControls::UserControls() = default;
UserControls::~UserControls() = default;

double UserControls::GetTempoScale() {
    std::lock_guard lock(mutex_);
    return tempoScale_;
}

void UserControls::SetTempoScale(double scale) {
    std::lock_guard lock(mutex_);
    tempoScale_ = scale;
}

double UserControls::IncreaseTempo() {
    std::lock_guard lock(mutex_);
    // Steps multiply, so one up and one down do not cancel: 1.0 x 1.01 x 0.99 = 0.9999.
    tempoScale_ *= 1.01;
    return tempoScale_;
}

double UserControls::DecreaseTempo() {
    std::lock_guard lock(mutex_);
    tempoScale_ *= 0.99;
    return tempoScale_;
}

int UserControls::GetTransposition() {
    std::lock_guard lock(mutex_);
    return transposition_;
}

void UserControls::SetTransposition(int semitones) {
    std::lock_guard lock(mutex_);
    // An equal value leaves an earlier, still unread mark in place.
    if (semitones == transposition_) return;
    transposition_ = semitones;
    transpositionChanged_ = true;
}

bool UserControls::GetTranspositionChanged() {
    std::lock_guard lock(mutex_);
    // Read and cleared under one lock, so a change arriving meanwhile is kept for the next call.
    const bool changed = transpositionChanged_;
    transpositionChanged_ = false;
    return changed;
}
