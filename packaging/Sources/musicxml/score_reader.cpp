/*
 * Walks a MusicXML document once from front to back and builds a Score from it. ReadScore hands
 * the text to a DocumentReader, whose Read looks at the root's children in turn; scores laid out
 * part by part and bar by bar both end in ReadInto, which adds one part's notes for one bar. The
 * part list has to come before the music, since it fills the id index and the reading states that
 * the later lookups use. ReadScore then pads the parts to one common number of bars and refuses a
 * score without notes.
 */
#include "packaging/Sources/musicxml/score_reader.h"

#include <QXmlStreamReader>
#include <algorithm>
#include <map>

#include "packaging/Sources/musicxml/score_notes.h"
#include "packaging/Sources/musicxml/score_parts.h"
#include "packaging/Sources/musicxml/score_xml.h"
#include "packaging/Sources/normalise/name_text.h"
#include "packaging/Sources/normalise/normalised_song.h"

namespace zarn::packaging {
namespace {

constexpr size_t kMaxScoreTitleBytes = 120;
// More bars than any score has; a file past it is damaged or hostile.
constexpr size_t kMaxScoreBars = 100000;

// Holds the state of one pass over one document. Read moves the finished score out at its end, so
// an object serves for a single call.
class DocumentReader {
public:
    explicit DocumentReader(const ScoreText& text) : member_(text.member) {
        ReadUtf8(reader_, text.xml);
        // An entity that expands past this is refused rather than grown.
        reader_.setEntityExpansionLimit(1 << 16);
    }

    Score Read() {
        if (!reader_.readNextStartElement()) Fail();
        const bool timewise = reader_.name() == u"score-timewise";
        if (!timewise && reader_.name() != u"score-partwise") {
            if (reader_.hasError()) Fail();
            throw SongRefused("it is no MusicXML score: its document is <" + OneLine(reader_.name().toString().toStdString()) + ">");
        }
        std::string work;
        std::string movement;
        while (reader_.readNextStartElement()) {
            const auto name = reader_.name();
            if (name == u"work") {
                while (reader_.readNextStartElement()) {
                    if (reader_.name() == u"work-title") work = ElementText(reader_);
                    else reader_.skipCurrentElement();
                }
            } else if (name == u"movement-title") {
                movement = ElementText(reader_);
            } else if (name == u"part-list") {
                score_.parts = ReadPartList(reader_, score_.warnings);
                // The position in the part list becomes the part's index. emplace keeps the first
                // entry for an id, so where two entries share one, the music goes to the earlier.
                for (size_t i = 0; i < score_.parts.size(); ++i) partIndex_.emplace(score_.parts[i].id, i);
                states_.resize(score_.parts.size());
            } else if (name == u"part" && !timewise) {
                Part();
            } else if (name == u"measure" && timewise) {
                TimewiseMeasure();
            } else {
                reader_.skipCurrentElement();
            }
        }
        if (reader_.hasError()) Fail();
        // The work's title wins; the movement's title is used only where the work's is missing or
        // blank.
        score_.title = CleanName(TrimBlanks(work).empty() ? movement : work, kMaxScoreTitleBytes);
        return std::move(score_);
    }

private:
    // Without a reader error the input simply ended before an element was found, so there is no
    // line or column to name.
    [[noreturn]] void Fail() const {
        const std::string where = member_.empty() ? "" : " in \"" + OneLine(member_) + "\"";
        if (!reader_.hasError()) throw SongRefused("it holds no XML element" + where);
        throw SongRefused("it is not well-formed XML" + where + ": " + XmlErrorPlace(reader_));
    }

    // Returns a pointer into score_.parts, or null after adding a warning; the caller must then
    // skip the element. In a timewise score an unknown id is looked up, and warned about, once for
    // every bar it appears in.
    ScorePart* PartOf(const std::string& id) {
        const auto found = partIndex_.find(id);
        if (found == partIndex_.end()) {
            score_.warnings.push_back("A part with the id \"" + OneLine(id, 60) +
                                      "\" is not in the part list: it was left out");
            return nullptr;
        }
        return &score_.parts[found->second];
    }

    void Part() {
        ScorePart* part = PartOf(AttributeText(reader_, "id"));
        if (part == nullptr) {
            reader_.skipCurrentElement();
            return;
        }
        // states_ runs parallel to score_.parts, so the pointer's distance from the first part is
        // also the index of its state.
        PartReading& state = states_[static_cast<size_t>(part - score_.parts.data())];
        size_t bar = 0;
        while (reader_.readNextStartElement()) {
            // Bars are matched across parts by position, not by their number attribute: the third
            // measure of each part is bar 2.
            if (reader_.name() == u"measure") Bar(*part, state, bar++);
            else reader_.skipCurrentElement();
        }
    }

    void TimewiseMeasure() {
        const size_t bar = timewiseBars_++;
        // Called before stepping inside, while the reader still stands on the measure, because the
        // number is taken from the current element's attributes.
        BarFlow& flow = FlowOf(bar);
        while (reader_.readNextStartElement()) {
            ScorePart* part = reader_.name() == u"part" ? PartOf(AttributeText(reader_, "id")) : nullptr;
            if (part == nullptr) {
                reader_.skipCurrentElement();
                continue;
            }
            (void)flow;
            ReadInto(*part, states_[static_cast<size_t>(part - score_.parts.data())], bar);
        }
    }

    // Grows the bar list as needed and gives the bar's flow. The number is kept from the first
    // part that has one; later parts leave it alone. The reference holds only until the list grows
    // again.
    BarFlow& FlowOf(size_t bar) {
        if (bar >= kMaxScoreBars) throw SongRefused("it has more than " + std::to_string(kMaxScoreBars) + " bars");
        if (score_.bars.size() <= bar) score_.bars.resize(bar + 1);
        BarFlow& flow = score_.bars[bar];
        if (flow.number.empty()) {
            flow.number = OneLine(AttributeText(reader_, "number"), 20);
            flow.implicit = AttributeYes(reader_, "implicit");
        }
        return flow;
    }

    void Bar(ScorePart& part, PartReading& state, size_t bar) {
        FlowOf(bar);
        ReadInto(part, state, bar);
    }

    void ReadInto(ScorePart& part, PartReading& state, size_t bar) {
        BarNotes notes = ReadBarContent(reader_, part, state, FlowOf(bar));
        if (part.bars.size() <= bar) {
            part.bars.resize(bar + 1);
            part.barLengths.resize(bar + 1, 0);
        }
        // Added to what is there rather than replacing it, so a part whose music comes in two
        // elements with one id is merged bar by bar, and the longer length counts.
        part.bars[bar].insert(part.bars[bar].end(), notes.notes.begin(), notes.notes.end());
        part.barLengths[bar] = std::max(part.barLengths[bar], notes.length);
    }

    QXmlStreamReader reader_;
    std::string member_;
    Score score_;
    std::map<std::string, size_t> partIndex_;
    // One per part, kept from bar to bar so that reading a bar can build on the ones before it.
    std::vector<PartReading> states_;
    size_t timewiseBars_ = 0;
};

}  // namespace

Score ReadScore(const ScoreText& text) {
    Score score = DocumentReader(text).Read();
    size_t notes = 0;
    for (ScorePart& part : score.parts) {
        // A part that stops early gets empty bars of length 0, so one bar index is valid in every
        // part and in score.bars.
        part.bars.resize(score.bars.size());
        part.barLengths.resize(score.bars.size(), 0);
        for (const auto& bar : part.bars) notes += bar.size();
    }
    if (notes == 0) throw SongRefused("the score has no notes");
    return score;
}

}  // namespace zarn::packaging
