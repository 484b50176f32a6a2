#include "kit/midi_note_name.h"

namespace kit::midi {

std::string GetNoteName(unsigned char key) {
    static const char* const kPitchClasses[12] = {"C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B"};
    if (key > 127) return "key " + std::to_string(key);
    return kPitchClasses[key % 12] + std::to_string(key / 12 - 1);
}

}  // namespace kit::midi
