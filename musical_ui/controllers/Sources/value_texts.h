#pragma once
// One display form per value kind, shared by the event list, the status
// banner and the PDF report, so every view of a value says the same.
#include <QString>

namespace zarn::qt {

// A vamp's or repeat's count: "3x"; "∞" for 0 (until released).
QString CountText(int count);
// Semitones with their sign: "+2", "-3", "+0".
QString TranspositionText(int semitones);
// A tempo scale as a whole percentage, halves away from zero: 1.05 is "105%".
QString TempoScaleText(double scale);
// A click's length in 32nd notes as a note value: 8 is "1/4", 12 is "3/8",
// 32 is "1"; 0 or less is empty.
QString ClickText(int thirtySeconds);

}  // namespace zarn::qt
