/*
 * Names and transposes keys by going from a signature to its pitch class and from there back to a
 * signature, through two constant tables.
 */
#include "core/Sources/keys/keys.h"

const KeyOrds Keys::ko;
const KeySigs Keys::ks;

std::string Keys::keyNameFromSig(int16_t mode, int16_t sharps) { return ks.Find(mode, sharps).name; }

int16_t Keys::orderFromSig(int16_t mode, int16_t sharps) { return ks.Find(mode, sharps).order; }

std::string Keys::keyNameFromOrder(int16_t mode, int16_t order) {
    const auto sharps = ko.Sharps(mode, order);
    return sharps ? keyNameFromSig(mode, *sharps) : std::string();
}

std::string Keys::getTransposedName(int16_t mode, int16_t sharps, int16_t semitones) {
    if (semitones % 12 == 0) return keyNameFromSig(mode, sharps);
    const auto shifted = static_cast<int16_t>(orderFromSig(mode, sharps) + semitones);
    // The remainder keeps the sign of a negative sum, hence the correction below. C major down one
    // semitone gives -1, then 11, which is "B Major".
    int16_t order = static_cast<int16_t>(shifted % 12);
    if (order < 0) order = static_cast<int16_t>(order + 12);
    return keyNameFromOrder(mode, order);
}
