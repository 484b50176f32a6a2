#pragma once
// A MusicXML score as the reader takes it: per part its instrument and the
// notes of each bar, per bar what the score's flow marks there. Times are
// ticks of kScorePpq from the bar's start, whatever the file's divisions.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace zarn::packaging {

inline constexpr uint16_t kScorePpq = 480;

struct ScoreNote {
    int64_t onset = 0;     // from the bar's start
    int64_t duration = 0;  // sounding length
    uint8_t key = 60;      // sounding pitch, or the drum's key
    uint8_t velocity = 80;
    bool tieStart = false;
    bool tieStop = false;
};

struct ScoreMeter {
    uint8_t beats = 4;
    uint8_t beatType = 4;
    int64_t BarTicks() const { return int64_t{beats} * kScorePpq * 4 / beatType; }
    bool operator==(const ScoreMeter&) const = default;
};

struct ScoreKey {
    int8_t fifths = 0;
    bool minor = false;
    bool operator==(const ScoreKey&) const = default;
};

struct TickedMark {
    int64_t tick = 0;  // from the bar's start
    int64_t length = 0;
    std::string text;
    double value = 0;  // a tempo's quarter notes per minute
    bool operator==(const TickedMark&) const = default;
};

// What the score's flow marks in one bar, from every part together.
struct BarFlow {
    std::string number;  // as written
    bool implicit = false;
    std::optional<ScoreMeter> meter;  // a change at this bar
    std::optional<ScoreKey> key;
    std::vector<TickedMark> tempos;
    bool forwardRepeat = false;
    int backwardRepeat = 0;  // the passes of a backward repeat bar line ending here; 0 none
    bool repeatAfterJump = false;
    std::vector<int> endingNumbers;  // an ending starts here, for these passes
    bool endingStops = false;        // an ending ends with this bar
    bool segno = false, coda = false, toCoda = false, daCapo = false, dalSegno = false, fine = false;
    // A D.C. or D.S. written "al Fine" ends at the Fine and takes no To
    // Coda; "al Coda" takes the To Coda and plays past the Fine.
    bool alFine = false, alCoda = false;
    std::vector<std::string> words;  // written directions, as written
    bool vampStarts = false, vampEnds = false;  // a bracket or dashes of vamp words
    std::vector<TickedMark> rehearsals;
    std::vector<TickedMark> fermatas;  // length: the held note's
    std::vector<int64_t> caesuras;
    std::vector<int64_t> breaths;
    bool newPage = false;
    int64_t length = 0;  // the longest part's, as its notes fill it
};

struct ScorePart {
    std::string id;
    std::string name;
    std::string instrumentName;
    std::string instrumentSound;
    std::optional<uint8_t> port;     // from 0
    std::optional<uint8_t> channel;  // from 0
    std::optional<uint8_t> program;  // from 0
    std::optional<uint8_t> volume;   // 0-127
    std::optional<uint8_t> pan;      // 0-127
    bool percussion = false;         // plays drum keys
    // The drum key (from 0) of each score instrument that has one, by id.
    std::map<std::string, uint8_t> drumKeys;
    // Per bar, in score order, as many as the score has bars.
    std::vector<std::vector<ScoreNote>> bars;
    std::vector<int64_t> barLengths;  // as the part's notes fill each bar
};

struct Score {
    std::string title;
    std::vector<ScorePart> parts;
    std::vector<BarFlow> bars;
    std::vector<std::string> warnings;
};

}  // namespace zarn::packaging
