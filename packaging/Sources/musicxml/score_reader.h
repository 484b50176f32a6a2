#pragma once
// A MusicXML document (score-partwise, or score-timewise read as partwise)
// into the score model: title, parts with their instruments, every part's
// notes per bar, every bar's flow.
#include "packaging/Sources/musicxml/score_container.h"
#include "packaging/Sources/musicxml/score_model.h"

namespace zarn::packaging {

// Throws SongRefused for XML that is not well formed (naming the line and
// column), a document that is no MusicXML score, and a score without notes.
Score ReadScore(const ScoreText& text);

}  // namespace zarn::packaging
