/*
 * Holds the name and tonic of all fifteen signatures in each mode and finds them by mode and
 * sharps.
 */
#include "core/Sources/keys/key_sigs.h"

// Each added sharp raises the tonic by 7 semitones, modulo 12, which is a way to check a row:
// three sharps in major give 21 % 12 = 9, A. Fifteen signatures share twelve pitch classes, so
// some orders occur twice, such as 6 for Gb and F# major.
KeySigs::KeySigs()
    : modes{
          {
              {-7, {"Cb Major", 11}},
              {-6, {"Gb Major", 6}},
              {-5, {"Db Major", 1}},
              {-4, {"Ab Major", 8}},
              {-3, {"Eb Major", 3}},
              {-2, {"Bb Major", 10}},
              {-1, {"F Major", 5}},
              {0, {"C Major", 0}},
              {1, {"G Major", 7}},
              {2, {"D Major", 2}},
              {3, {"A Major", 9}},
              {4, {"E Major", 4}},
              {5, {"B Major", 11}},
              {6, {"F# Major", 6}},
              {7, {"C# Major", 1}},
          },
          {
              {-7, {"Ab Minor", 8}},
              {-6, {"Eb Minor", 3}},
              {-5, {"Bb Minor", 10}},
              {-4, {"F Minor", 5}},
              {-3, {"C Minor", 0}},
              {-2, {"G Minor", 7}},
              {-1, {"D Minor", 2}},
              {0, {"A Minor", 9}},
              {1, {"E Minor", 4}},
              {2, {"B Minor", 11}},
              {3, {"F# Minor", 6}},
              {4, {"C# Minor", 1}},
              {5, {"G# Minor", 8}},
              {6, {"D# Minor", 3}},
              {7, {"A# Minor", 10}},
          },
      } {}

const KeySigValue& KeySigs::Find(int16_t mode, int16_t sharps) const {
    // Static because Find returns a reference, which must outlive the call.
    static const KeySigValue unknown;
    // Mode comes from files: anything but a table row is an unknown key.
    if (mode < 0 || static_cast<size_t>(mode) >= modes.size()) return unknown;
    const auto& bySharps = modes[static_cast<size_t>(mode)];
    const auto found = bySharps.find(sharps);
    return found == bySharps.end() ? unknown : found->second;
}
