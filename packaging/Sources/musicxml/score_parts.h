#pragma once
// The parts of a score and the instrument each plays: the part list's
// <score-part> entries with their score and MIDI instruments, and the port
// and channel every part gets where the score gives none.
#include <QXmlStreamReader>
#include <string>
#include <vector>

#include "packaging/Sources/musicxml/score_model.h"

namespace zarn::packaging {

// Reads the <part-list> the reader stands on, to its end. Throws SongRefused
// for a part that names a MIDI port past those a show plays.
std::vector<ScorePart> ReadPartList(QXmlStreamReader& reader, std::vector<std::string>& warnings);

// Gives every part without MIDI information a General MIDI program from its
// instrument's name or sound (else piano), and every part a port and channel:
// its own where the score names them, else the next free channel (drums on
// channel 10 of their port), a further port once one is full, as a MIDI
// export with port events does.
void AssignInstruments(std::vector<ScorePart>& parts);

// The General MIDI program (from 0) an instrument name or sound most likely
// means: "Trumpet in Bb", "brass.trumpet.bflat"; piano for none.
uint8_t GeneralMidiProgramFor(const std::string& nameOrSound);

}  // namespace zarn::packaging
