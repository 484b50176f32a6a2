/*
 * Reads one bar of one part from the XML stream into notes timed in ticks, and adds the bar's
 * repeats, jumps, tempos and other marks to a BarFlow. BarReader handles the bar's elements in
 * document order, moving a position counted in the file's divisions as notes, backups and forwards
 * pass. Divisions, transposition, running velocity and an open vamp line live in PartReading and
 * carry into the part's next bar, so bars must be read in order. The BarFlow may already hold
 * other parts' marks, so most marks are merged into it.
 */
#include "packaging/Sources/musicxml/score_notes.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <utility>

#include "packaging/Sources/musicxml/score_xml.h"
#include "packaging/Sources/normalise/name_text.h"

namespace zarn::packaging {
namespace {

// The velocities a dynamic mark plays at, as MuseScore plays them.
constexpr std::array<std::pair<const char16_t*, uint8_t>, 20> kMarkVelocities{{
    {u"pppppp", 1}, {u"ppppp", 5}, {u"pppp", 10}, {u"ppp", 16}, {u"pp", 33},  {u"p", 49},  {u"mp", 64},
    {u"mf", 80},    {u"f", 96},    {u"ff", 112},  {u"fff", 126}, {u"ffff", 127}, {u"fffff", 127},
    {u"ffffff", 127}, {u"fp", 96}, {u"sf", 112},  {u"sfz", 112}, {u"sffz", 126}, {u"fz", 112}, {u"rfz", 112},
}};
// The longest step a single duration, backup or forward may take: far past
// any bar, so a damaged number cannot run the song's time away.
constexpr double kMaxQuartersAStep = 4096;
// Together with the step limit this bounds the arithmetic: 4096 quarters of 1048576 divisions are
// 2^32, and times the 960 in TicksOf about 4.1e12, far inside 64 bits.
constexpr int64_t kMaxDivisions = 1 << 20;
// A grace note played on the beat takes at most a 32nd note.
constexpr int64_t kGraceTicks = kScorePpq / 8;

// MusicXML's sound dynamics count in percent of a forte of velocity 90.
uint8_t SoundVelocity(double percent) {
    // 100 percent gives 90. The floor is 1 because a MIDI note-on of velocity 0 means note-off.
    return static_cast<uint8_t>(std::lround(std::clamp(percent * 0.9, 1.0, 127.0)));
}

// A mark outside the table gives nullopt, and the caller keeps the velocity it had.
std::optional<uint8_t> MarkVelocity(QStringView mark) {
    for (const auto& [name, velocity] : kMarkVelocities) {
        if (mark == QStringView(name)) return velocity;
    }
    return std::nullopt;
}

// Semitones above the C of the same octave, which is why A and B, first in the table, have the
// highest values. Anything but one capital letter from A to G gives -1.
int StepSemitone(QStringView step) {
    static constexpr std::array<int, 7> kSemitones{9, 11, 0, 2, 4, 5, 7};  // A..G
    step = step.trimmed();
    if (step.size() != 1 || step[0] < u'A' || step[0] > u'G') return -1;
    return kSemitones[static_cast<size_t>(step[0].unicode() - u'A')];
}

// Reads the pass list of an ending. "1, 2" gives 1 and 2; in "1-3" the dash moves 1 into
// rangeFrom, and the flush after 3 writes 1, 2, 3. Text without digits gives an empty list, which
// the flow takes as no ending.
std::vector<int> EndingNumbers(const std::string& text) {
    std::vector<int> numbers;
    int current = -1;
    int rangeFrom = -1;
    const auto flush = [&] {
        if (current < 0) return;
        if (rangeFrom >= 0) {
            // A range adds at most 100 numbers, so a damaged attribute cannot fill the list.
            for (int n = rangeFrom; n <= current && n - rangeFrom < 100; ++n) numbers.push_back(n);
        } else {
            numbers.push_back(current);
        }
        current = -1;
        rangeFrom = -1;
    };
    for (const char c : text) {
        if (c >= '0' && c <= '9') {
            // The cap is applied at each digit, so a long run of digits cannot overflow the int.
            current = std::min(1000, (current < 0 ? 0 : current * 10) + (c - '0'));
        } else if (c == '-' && current >= 0) {
            rangeFrom = current;
            current = -1;
        } else {
            flush();
        }
    }
    flush();
    return numbers;
}

// A grace note waiting for the main note it belongs to. The two steal values are percentages, of
// the following and of the previous note's length.
struct PendingGrace {
    uint8_t key = 0;
    uint8_t velocity = 80;
    bool chord = false;
    double stealFollowing = 0;
    double stealPrevious = 0;
};

// Made anew for each bar. Every handler must leave the reader at the end of its own element, or
// the loops above it would take a nested element for the next sibling.
class BarReader {
public:
    BarReader(QXmlStreamReader& reader, const ScorePart& part, PartReading& state, BarFlow& flow)
        : reader_(reader), part_(part), state_(state), flow_(flow) {}

    BarNotes Read() {
        while (reader_.readNextStartElement()) {
            const auto name = reader_.name();
            if (name == u"note") Note();
            else if (name == u"backup") Move(-Duration());
            else if (name == u"forward") Move(Duration());
            else if (name == u"attributes") Attributes();
            else if (name == u"direction") Direction();
            else if (name == u"sound") Sound(false);
            else if (name == u"barline") Barline();
            else if (name == u"print") Print();
            else reader_.skipCurrentElement();
        }
        // The bar is as long as its furthest voice, which need not be the last one written.
        bar_.length = std::max(furthest_, Now());
        return std::move(bar_);
    }

private:
    // Rounds to the nearest tick from the whole count of divisions, so errors do not add up from
    // note to note. With 7 divisions to a quarter, position 1 gives (960 + 7) / 14 = 69 and
    // position 7 gives exactly 480.
    int64_t TicksOf(int64_t divisions) const {
        return base_ + (divisions * kScorePpq * 2 + state_.divisions) / (2 * state_.divisions);
    }
    int64_t Now() const { return TicksOf(position_); }

    // A duration's divisions, bounded.
    int64_t Duration() {
        int64_t divisions = 0;
        while (reader_.readNextStartElement()) {
            if (reader_.name() == u"duration") divisions = Bounded(ElementNumber(reader_).value_or(0));
            else reader_.skipCurrentElement();
        }
        return divisions;
    }
    // Negative durations become 0; moving back in time is left to Move, which gets its sign from
    // the caller.
    int64_t Bounded(double divisions) const {
        return std::llround(std::clamp(divisions, 0.0, kMaxQuartersAStep * static_cast<double>(state_.divisions)));
    }
    void Move(int64_t divisions) {
        // Noted before moving, since a backup would otherwise lose how far the voice reached.
        furthest_ = std::max(furthest_, Now());
        // A backup longer than the time so far is cut at the bar's start: with base_ 0 and
        // position 3, going back 5 lands on 0.
        position_ = std::max<int64_t>(position_ + divisions, -base_ * state_.divisions / kScorePpq);
    }

    void Attributes() {
        while (reader_.readNextStartElement()) {
            const auto name = reader_.name();
            if (name == u"divisions") {
                const auto value = ElementNumber(reader_);
                if (value && *value >= 1 && *value <= kMaxDivisions) {
                    // The time so far stays; what follows counts in the new divisions.
                    base_ = Now();
                    position_ = 0;
                    // Changed last, because Now() above still had to convert the old position by
                    // the old divisions. Eight divisions at 4 to a quarter leave base_ at 960.
                    state_.divisions = std::llround(*value);
                }
            } else if (name == u"time") {
                Time();
            } else if (name == u"key") {
                Key();
            } else if (name == u"transpose") {
                Transpose();
            } else {
                reader_.skipCurrentElement();
            }
        }
    }

    void Time() {
        int beats = 0;
        int beatType = 0;
        while (reader_.readNextStartElement()) {
            if (reader_.name() == u"beats") {
                // "3+2" is five beats.
                for (const QString& piece : reader_.readElementText().split(u'+')) beats += piece.trimmed().toInt();
            } else if (reader_.name() == u"beat-type") {
                beatType = reader_.readElementText().trimmed().toInt();
            } else {
                reader_.skipCurrentElement();
            }
        }
        // The show's timeline lays out beats of a 32nd note and longer.
        const bool powerOfTwo = beatType > 0 && beatType <= 32 && (beatType & (beatType - 1)) == 0;
        // A power of two has a single bit set, so 8 & 7 is 0 while 6 & 5 is 4. The beats limit is
        // what the meter's 8-bit field holds. The first meter given for the bar stands, and later
        // parts' copies are ignored.
        if (beats < 1 || beats > 255 || !powerOfTwo || flow_.meter) return;
        flow_.meter = ScoreMeter{static_cast<uint8_t>(beats), static_cast<uint8_t>(beatType)};
    }

    void Key() {
        // The mode alone makes no key: without a fifths value from -7 to 7 the element is dropped.
        ScoreKey key;
        bool given = false;
        while (reader_.readNextStartElement()) {
            if (reader_.name() == u"fifths") {
                const auto fifths = ElementNumber(reader_);
                if (fifths && *fifths >= -7 && *fifths <= 7) {
                    key.fifths = static_cast<int8_t>(*fifths);
                    given = true;
                }
            } else if (reader_.name() == u"mode") {
                key.minor = reader_.readElementText().trimmed() == u"minor";
            } else {
                reader_.skipCurrentElement();
            }
        }
        if (given && !flow_.key) flow_.key = key;
    }

    void Transpose() {
        double chromatic = 0;
        double octaves = 0;
        while (reader_.readNextStartElement()) {
            if (reader_.name() == u"chromatic") chromatic = ElementNumber(reader_).value_or(0);
            else if (reader_.name() == u"octave-change") octaves = ElementNumber(reader_).value_or(0);
            else reader_.skipCurrentElement();
        }
        // Replaces the earlier transposition entirely, with missing children counting as 0.
        // Chromatic -2 with octave change -1 gives -14 semitones. It holds for the part until the
        // next transpose element.
        state_.transpose = static_cast<int>(std::lround(std::clamp(chromatic + 12 * octaves, -48.0, 48.0)));
    }

    // Collects all the children first and acts afterwards, because how a note is timed and keyed
    // depends on several of them together.
    void Note() {
        const std::optional<double> noteDynamics = AttributeNumber(reader_, "dynamics");
        bool grace = false, chord = false, rest = false, cue = false;
        bool tieStart = false, tieStop = false, fermata = false, caesura = false, breath = false;
        double stealFollowing = 0, stealPrevious = 0;
        int pitch = -1;
        int64_t divisions = 0;
        std::string instrument;
        while (reader_.readNextStartElement()) {
            const auto name = reader_.name();
            if (name == u"grace") {
                grace = true;
                stealFollowing = std::clamp(AttributeNumber(reader_, "steal-time-following").value_or(0), 0.0, 100.0);
                stealPrevious = std::clamp(AttributeNumber(reader_, "steal-time-previous").value_or(0), 0.0, 100.0);
                reader_.skipCurrentElement();
            } else if (name == u"chord") {
                chord = true;
                reader_.skipCurrentElement();
            } else if (name == u"cue") {
                cue = true;
                reader_.skipCurrentElement();
            } else if (name == u"rest") {
                rest = true;
                reader_.skipCurrentElement();
            } else if (name == u"pitch" || name == u"unpitched") {
                pitch = Pitch(name == u"pitch");
            } else if (name == u"duration") {
                divisions = Bounded(ElementNumber(reader_).value_or(0));
            } else if (name == u"tie") {
                const QStringView type = reader_.attributes().value(QLatin1String("type"));
                tieStart = tieStart || type == u"start";
                tieStop = tieStop || type == u"stop";
                reader_.skipCurrentElement();
            } else if (name == u"instrument") {
                instrument = AttributeText(reader_, "id");
                reader_.skipCurrentElement();
            } else if (name == u"notations") {
                Notations(fermata, caesura, breath);
            } else {
                reader_.skipCurrentElement();
            }
        }
        // A note's own dynamics apply to that note alone; the running velocity is not touched.
        uint8_t velocity = noteDynamics ? SoundVelocity(*noteDynamics) : state_.velocity;
        int key = -1;
        if (!rest && pitch >= 0) {
            // A drum key found by the note's instrument replaces the written pitch. A percussion
            // note that names no instrument takes the first key in order of instrument id, and
            // other percussion keeps its pitch untransposed.
            const auto drum = part_.drumKeys.find(instrument);
            if (drum != part_.drumKeys.end()) key = drum->second;
            else if (part_.percussion && !part_.drumKeys.empty() && instrument.empty()) key = part_.drumKeys.begin()->second;
            else key = pitch + (part_.percussion ? 0 : state_.transpose);
        }
        // Grace notes take no time of their own, so they wait here without moving the position.
        if (grace) {
            if (key >= 0 && key <= 127 && !cue) {
                graces_.push_back({static_cast<uint8_t>(key), velocity, chord, stealFollowing, stealPrevious});
            }
            return;
        }
        // Only the first note of a chord moves the position; the others reuse its onset, length
        // and grace delay. The length is the difference of two rounded positions, so neighbours
        // meet exactly: at 7 divisions a quarter, the second and third one-division notes both
        // start where the one before ends.
        if (!chord) {
            furthest_ = std::max(furthest_, Now());
            onset_ = Now();
            position_ += divisions;
            length_ = Now() - onset_;
            delay_ = PlaceGraces(onset_, length_);
        }
        const int64_t onset = onset_;
        const int64_t length = chord ? length_ : Now() - onset;
        if (fermata) flow_.fermatas.push_back({onset, length, ""});
        // Caesuras and breaths fall at the note's end, a fermata at its onset with the held
        // length.
        if (caesura) flow_.caesuras.push_back(onset + length);
        if (breath) flow_.breaths.push_back(onset + length);
        // Rests and cue notes leave here, after they have moved the position and delivered their
        // marks, so the notes that follow stay in time.
        if (rest || cue || key < 0 || key > 127 || length - delay_ <= 0) return;
        bar_.notes.push_back({onset + delay_, length - delay_, static_cast<uint8_t>(key), velocity, tieStart, tieStop});
        // Kept at full length, before any grace delay, and set after PlaceGraces ran, which
        // therefore still saw the note before.
        if (!chord) previousLength_ = length;
    }

    // The grace notes before a note, placed as the score says: taking time
    // from the note before them (steal-time-previous), else on the beat,
    // delaying the note by what they take. Returns that delay.
    int64_t PlaceGraces(int64_t onset, int64_t length) {
        if (graces_.empty()) return 0;
        int64_t steps = 0;
        // Grace notes of one chord sound together and share a step. The floor of 1 below keeps the
        // divisions by steps from dividing by zero.
        for (const PendingGrace& grace : graces_) steps += grace.chord ? 0 : 1;
        steps = std::max<int64_t>(steps, 1);
        // The first grace note's steal values decide for the whole group.
        const PendingGrace& first = graces_.front();
        int64_t step = 0;
        int64_t start = onset;
        int64_t delay = 0;
        if (first.stealPrevious > 0) {
            // One grace taking 25 percent of a previous 480 ticks gets a step of 120 and starts
            // 120 before the note. The start is held at 0, so it does not fall before the bar.
            step = std::max<int64_t>(1, std::llround(static_cast<double>(previousLength_) * first.stealPrevious / 100 / steps));
            start = std::max<int64_t>(0, onset - step * steps);
        } else {
            // With no share given, graces take a 32nd each but together no more than half the
            // note. Two before a quarter get min(60, 120) = 60 each and delay it by 120; before a
            // note of 120 ticks they get 30 each.
            step = first.stealFollowing > 0 ? std::llround(static_cast<double>(length) * first.stealFollowing / 100 / steps)
                                            : std::min(kGraceTicks, length / (2 * steps));
            step = std::max<int64_t>(1, step);
            // Leaves the main note at least one tick. A note of length 0 makes this -1, which the
            // return turns into no delay.
            delay = std::min(length - 1, step * steps);
        }
        // Starts one step early, because each grace that is not a chord member advances before it
        // is placed.
        int64_t at = start - step;
        for (const PendingGrace& grace : graces_) {
            if (!grace.chord) at += step;
            bar_.notes.push_back({at, step, grace.key, grace.velocity, false, false});
        }
        graces_.clear();
        return std::max<int64_t>(0, delay);
    }

    int Pitch(bool pitched) {
        ElementTextRoom stepRoom;
        QStringView step;
        double alter = 0;
        int octave = 4;
        while (reader_.readNextStartElement()) {
            const auto name = reader_.name();
            if (name == u"step" || name == u"display-step") step = ElementTextIn(reader_, stepRoom);
            else if (name == u"alter") alter = std::clamp(ElementNumber(reader_).value_or(0), -12.0, 12.0);
            else if (name == u"octave" || name == u"display-octave") octave = static_cast<int>(std::clamp(ElementNumber(reader_).value_or(4), -2.0, 10.0));
            else reader_.skipCurrentElement();
        }
        // Middle C, octave 4, is (4 + 1) * 12 + 0 = 60, and F sharp in octave 3 is 48 + 5 + 1 =
        // 54. Results outside 0 to 127 give -1: G in octave 9 is 127, a sharp on it is refused.
        // Unpitched notes ignore alter.
        const int semitone = StepSemitone(step);
        if (semitone < 0 || octave < -1 || octave > 9) return -1;
        const long key = (octave + 1) * 12 + semitone + (pitched ? std::lround(alter) : 0);
        return key < 0 || key > 127 ? -1 : static_cast<int>(key);
    }

    // Sets flags and does not clear them, since a note may hold several notations elements.
    void Notations(bool& fermata, bool& caesura, bool& breath) {
        while (reader_.readNextStartElement()) {
            if (reader_.name() == u"fermata") {
                fermata = true;
                reader_.skipCurrentElement();
            } else if (reader_.name() == u"articulations") {
                while (reader_.readNextStartElement()) {
                    caesura = caesura || reader_.name() == u"caesura";
                    breath = breath || reader_.name() == u"breath-mark";
                    reader_.skipCurrentElement();
                }
            } else {
                reader_.skipCurrentElement();
            }
        }
    }

    // The words are judged after the whole direction is read, because a sound element that names
    // the jump may follow them.
    void Direction() {
        std::vector<std::string> words;
        bool lineStarts = false;
        bool lineStops = false;
        bool flowSound = false;
        std::optional<double> metronome;
        bool tempoSound = false;
        const int64_t at = Now();
        while (reader_.readNextStartElement()) {
            if (reader_.name() == u"direction-type") {
                while (reader_.readNextStartElement()) {
                    const auto name = reader_.name();
                    if (name == u"rehearsal") {
                        const std::string text = ElementText(reader_);
                        // Every part may carry the score's rehearsal marks: one is kept.
                        const TickedMark mark{at, 0, text, 0};
                        if (!text.empty() && std::find(flow_.rehearsals.begin(), flow_.rehearsals.end(), mark) ==
                                                 flow_.rehearsals.end()) {
                            flow_.rehearsals.push_back(mark);
                        }
                    } else if (name == u"words") {
                        const std::string text = ElementText(reader_);
                        if (!text.empty()) words.push_back(text);
                    } else if (Sign(name)) {
                        reader_.skipCurrentElement();
                    } else if (name == u"dynamics") {
                        while (reader_.readNextStartElement()) {
                            // Becomes the part's running velocity for the notes that follow, also
                            // in later bars.
                            if (const auto velocity = MarkVelocity(reader_.name())) state_.velocity = *velocity;
                            reader_.skipCurrentElement();
                        }
                    } else if (name == u"metronome") {
                        metronome = Metronome();
                    } else if (name == u"bracket" || name == u"dashes") {
                        const QStringView type = reader_.attributes().value(QLatin1String("type"));
                        lineStarts = lineStarts || type == u"start";
                        lineStops = lineStops || type == u"stop";
                        reader_.skipCurrentElement();
                    } else {
                        reader_.skipCurrentElement();
                    }
                }
            } else if (reader_.name() == u"sound") {
                // Asked before Sound, which reads on past the element and with it the attributes.
                tempoSound = reader_.attributes().hasAttribute(QLatin1String("tempo"));
                flowSound = Sound(true);
            } else {
                reader_.skipCurrentElement();
            }
        }
        // A tempo in the sound element is preferred to the printed metronome mark.
        if (metronome && !tempoSound) AddTempo(at, *metronome);
        bool vamp = false;
        for (const std::string& text : words) {
            flow_.words.push_back(text);
            std::string lower = AsciiLower(text);
            // Blanks go, so "D.S. al Coda" is searched as "d.s.alcoda" and differences in spacing
            // do not matter.
            std::erase(lower, ' ');
            flow_.alFine = flow_.alFine || lower.find("alfine") != std::string::npos;
            flow_.alCoda = flow_.alCoda || lower.find("alcoda") != std::string::npos;
            vamp = vamp || IsVampWords(text);
            if (!flowSound) ReadFlowWords(text);
        }
        // A line belongs to a vamp when it starts in the same direction as the vamp words. The
        // open state is kept per part, so the stop may come bars later, and stops of other lines
        // are ignored while no vamp is open.
        if (vamp && lineStarts) {
            flow_.vampStarts = true;
            state_.vampOpen = true;
        } else if (lineStops && state_.vampOpen) {
            flow_.vampEnds = true;
            state_.vampOpen = false;
        }
    }

    // Where a score has only the words, they say the jump.
    void ReadFlowWords(const std::string& text) {
        // Compares without case, blanks or closing dots: "D.C. al Fine" becomes "d.c.alfine" and
        // counts as a D.C., "Fine." becomes "fine". Coda and Fine must be the whole text, so
        // longer phrases holding those words set nothing here.
        std::string words = AsciiLower(text);
        std::erase(words, ' ');
        while (!words.empty() && words.back() == '.') words.pop_back();
        if (words.starts_with("d.c") || words.starts_with("dacapo") || words == "dc" || words.starts_with("dcal")) {
            flow_.daCapo = true;
        } else if (words.starts_with("d.s") || words.starts_with("dalsegno") || words == "ds" || words.starts_with("dsal")) {
            flow_.dalSegno = true;
        } else if (words.starts_with("tocoda")) {
            flow_.toCoda = true;
        } else if (words == "coda") {
            flow_.coda = true;
        } else if (words == "fine") {
            flow_.fine = true;
        }
    }

    // Quarter notes per minute.
    std::optional<double> Metronome() {
        std::optional<double> unit;
        int dots = 0;
        std::optional<double> perMinute;
        while (reader_.readNextStartElement()) {
            const auto name = reader_.name();
            if (name == u"beat-unit") {
                const QString text = reader_.readElementText().trimmed();
                static const std::array<std::pair<const char16_t*, double>, 7> kUnits{
                    {{u"whole", 4}, {u"half", 2}, {u"quarter", 1}, {u"eighth", 0.5}, {u"16th", 0.25}, {u"32nd", 0.125}, {u"breve", 8}}};
                for (const auto& [word, quarters] : kUnits) {
                    // The first beat unit counts.
                    if (text == QStringView(word) && !unit) unit = quarters;
                }
            } else if (name == u"beat-unit-dot") {
                ++dots;
                reader_.skipCurrentElement();
            } else if (name == u"per-minute") {
                perMinute = ElementNumber(reader_);
            } else {
                reader_.skipCurrentElement();
            }
        }
        if (!unit || !perMinute) return std::nullopt;
        // Each dot adds half of the one before: one gives 1.5 and two give 1.75 units. A dotted
        // quarter at 80 is 120 quarters a minute.
        const double dotted = *unit * (2 - std::pow(0.5, dots));
        return *perMinute * dotted;
    }

    void AddTempo(int64_t at, double bpm) {
        // Written as a negated range so that a value that is not a number fails it as well.
        if (!(bpm >= 1 && bpm <= 2000)) return;
        for (const TickedMark& tempo : flow_.tempos) {
            if (tempo.tick == at) return;  // another part's copy of the same mark
        }
        flow_.tempos.push_back({at, 0, "", bpm});
    }

    // A <sound> element's playback: its tempo, dynamics and jumps. Returns
    // whether it names a jump or its target.
    bool Sound(bool inDirection) {
        (void)inDirection;
        const int64_t at = Now();
        if (const auto tempo = AttributeNumber(reader_, "tempo")) AddTempo(at, *tempo);
        if (const auto dynamics = AttributeNumber(reader_, "dynamics")) state_.velocity = SoundVelocity(*dynamics);
        const auto has = [this](const char* name) { return reader_.attributes().hasAttribute(QLatin1String(name)); };
        // The attribute's presence is enough here, whatever its value, and makes Direction leave
        // its words out of the jump reading.
        const bool jump = has("dacapo") || has("dalsegno") || has("tocoda") || has("coda") || has("fine") || has("segno");
        flow_.daCapo = flow_.daCapo || AttributeYes(reader_, "dacapo");
        flow_.dalSegno = flow_.dalSegno || has("dalsegno");
        flow_.toCoda = flow_.toCoda || has("tocoda");
        flow_.coda = flow_.coda || has("coda");
        flow_.fine = flow_.fine || has("fine");
        flow_.segno = flow_.segno || has("segno");
        // Comes last, since the attributes above belong to the element the reader stands on.
        reader_.skipCurrentElement();
        return jump;
    }

    void Barline() {
        // Copied as a string, because the loop below moves the reader on before the value is used.
        const QString location = reader_.attributes().value(QLatin1String("location")).toString();
        while (reader_.readNextStartElement()) {
            const auto name = reader_.name();
            if (name == u"repeat") {
                const QStringView direction = reader_.attributes().value(QLatin1String("direction"));
                if (direction == u"forward") {
                    flow_.forwardRepeat = true;
                } else if (direction == u"backward") {
                    const double times = AttributeNumber(reader_, "times").value_or(2);
                    // Counts all passes, the first included, so the default is 2 and a value of 1
                    // does not go back.
                    flow_.backwardRepeat = static_cast<int>(std::clamp(times, 1.0, 100.0));
                    flow_.repeatAfterJump = AttributeYes(reader_, "after-jump");
                }
                reader_.skipCurrentElement();
            } else if (name == u"ending") {
                const QStringView type = reader_.attributes().value(QLatin1String("type"));
                if (type == u"start") {
                    flow_.endingNumbers = EndingNumbers(AttributeText(reader_, "number"));
                } else if (type == u"stop" || type == u"discontinue") {
                    // A discontinued ending closes its range of bars just like a stopped one.
                    flow_.endingStops = true;
                }
                reader_.skipCurrentElement();
            } else if (name == u"fermata") {
                // Over the bar line: held where the bar ends (its length is
                // known once the bar is read).
                if (location != u"left") flow_.fermatas.push_back({-1, 0, ""});
                reader_.skipCurrentElement();
            } else {
                Sign(name);
                reader_.skipCurrentElement();
            }
        }
    }

    // A segno or coda sign, in a direction or on a bar line.
    bool Sign(QStringView name) {
        flow_.segno = flow_.segno || name == u"segno";
        flow_.coda = flow_.coda || name == u"coda";
        return name == u"segno" || name == u"coda";
    }

    void Print() {
        if (AttributeYes(reader_, "new-page")) flow_.newPage = true;
        reader_.skipCurrentElement();
    }

    QXmlStreamReader& reader_;
    const ScorePart& part_;
    // Borrowed, so what a bar changes here is still in force when the part's next bar is read.
    PartReading& state_;
    BarFlow& flow_;
    BarNotes bar_;
    int64_t base_ = 0;      // ticks before the divisions last changed
    int64_t position_ = 0;  // divisions since then
    int64_t furthest_ = 0;  // ticks
    int64_t onset_ = 0;     // of the chord being read
    int64_t length_ = 0;
    int64_t delay_ = 0;     // of the chord, by its grace notes
    // Starts at 0 in each bar, so a grace that takes from the previous note before the bar's first
    // note gets the shortest step, one tick.
    int64_t previousLength_ = 0;
    std::vector<PendingGrace> graces_;
};

}  // namespace

// Matches the beginning of the text, whatever its case: "Vamp till cue" counts, "end of vamp" does
// not. The flow's layout uses the same test, so bracket marks and vamp ranges agree on the words.
bool IsVampWords(const std::string& words) {
    const std::string lower = AsciiLower(TrimBlanks(words));
    return lower.starts_with("vamp") || lower.starts_with("safety");
}

// The reader must stand on the bar's start element, and it is left at the matching end. The result
// holds this part's notes and length, while marks go into flow and lasting changes into state.
BarNotes ReadBarContent(QXmlStreamReader& reader, const ScorePart& part, PartReading& state, BarFlow& flow) {
    return BarReader(reader, part, state, flow).Read();
}

}  // namespace zarn::packaging
