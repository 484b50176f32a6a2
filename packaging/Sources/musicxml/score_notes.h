#pragma once
// One bar of one part: its notes (chords, voices by <backup> and <forward>,
// ties, grace notes, transposing instruments at concert pitch, drum keys),
// the meter, key and tempo it sets, its dynamics as velocities, and the marks
// of the score's flow it holds, which every part adds to the bar's flow.
#include <QXmlStreamReader>
#include <cstdint>
#include <string>
#include <vector>

#include "packaging/Sources/musicxml/score_model.h"

namespace zarn::packaging {

// What a part carries from bar to bar.
struct PartReading {
    int64_t divisions = 1;  // per quarter note
    int transpose = 0;      // semitones from written to sounding pitch
    uint8_t velocity = 80;
    bool vampOpen = false;  // a vamp's bracket or dashes have begun
};

struct BarNotes {
    std::vector<ScoreNote> notes;
    int64_t length = 0;  // the furthest the part's time reached in the bar
};

// Reads the <measure> (partwise) or <part> (timewise) element the reader
// stands on, to its end.
BarNotes ReadBarContent(QXmlStreamReader& reader, const ScorePart& part, PartReading& state, BarFlow& flow);

// Whether written words name a vamp: they begin with "Vamp" or "Safety",
// case aside.
bool IsVampWords(const std::string& words);

}  // namespace zarn::packaging
