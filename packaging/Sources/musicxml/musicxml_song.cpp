#include "packaging/Sources/musicxml/musicxml_song.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <set>

#include "packaging/Sources/musicxml/score_container.h"
#include "packaging/Sources/musicxml/score_flow.h"
#include "packaging/Sources/musicxml/score_parts.h"
#include "packaging/Sources/musicxml/score_reader.h"
#include "packaging/Sources/normalise/name_text.h"
#include "packaging/Sources/normalise/track_ports.h"
#include "packaging/Sources/smf/smf_writer.h"

namespace zarn::packaging {
namespace {

// The longest song the written file may hold, well inside a MIDI file's
// time steps and the import's bar grid.
constexpr int64_t kMaxSongTicks = int64_t{1} << 27;
constexpr size_t kMaxBarNameBytes = 7;  // as the show names a bar
constexpr double kDefaultTempo = 120;
constexpr int kShortestBeatType = 32;

// The directives of one tick, written as one marker: the import reads one a tick.
struct TickDirectives {
    std::vector<std::string> ends;    // "@ve", "@re", "@j"
    std::vector<std::string> starts;  // "@vs", "@rs 2", "@f", "@c"
    std::string bar;                  // "@b" name
    std::vector<std::string> names;   // "@m" names
    std::string Text() const {
        std::string text;
        const auto add = [&text](const std::string& word) { text += (text.empty() ? "" : " ") + word; };
        for (const std::string& end : ends) add(end);
        for (const std::string& start : starts) add(start);
        if (!bar.empty()) add("@b " + bar);
        std::string joined;
        for (const std::string& name : names) joined += (joined.empty() ? "" : " / ") + name;
        if (!joined.empty()) add("@m " + joined);
        return text;
    }
};

std::string MarkerName(const std::string& text) {
    std::string name = WithoutAt(text);
    std::replace_if(name.begin(), name.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20; }, ' ');
    return CleanName(name, 80);
}

bool IsCount(const std::string& name) {
    return !name.empty() && name.size() < 10 && std::all_of(name.begin(), name.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The meter whose bar comes nearest to `ticks`: exact where a meter of at
// most 255 beats of a 32nd note or longer (the shortest the show's timeline
// lays out) can be, else the nearest of them, so the show's bars fall where
// the score's do.
ScoreMeter MeterOfLength(int64_t ticks) {
    for (int type = 1; type <= kShortestBeatType; type *= 2) {
        if ((ticks * type) % (4 * kScorePpq) == 0 && ticks * type / (4 * kScorePpq) <= 255) {
            return {static_cast<uint8_t>(ticks * type / (4 * kScorePpq)), static_cast<uint8_t>(type)};
        }
    }
    for (int type = kShortestBeatType; type >= 1; type /= 2) {
        const int64_t unit = 4 * kScorePpq / type;
        const int64_t beats = std::max<int64_t>(1, (ticks + unit / 2) / unit);
        if (beats <= 255) return {static_cast<uint8_t>(beats), static_cast<uint8_t>(type)};
    }
    return {255, 1};
}

uint8_t Log2(uint8_t value) {
    uint8_t power = 0;
    while ((1u << power) < value) ++power;
    return power;
}

class SongWriter {
public:
    explicit SongWriter(Score score) : score_(std::move(score)) {}

    MusicXmlSong Write() {
        AssignInstruments(score_.parts);
        song_.warnings = score_.warnings;
        EffectiveMarks();
        BarLengths();
        const ScoreLayout layout = LayOutScore(score_);
        song_.warnings.insert(song_.warnings.end(), layout.warnings.begin(), layout.warnings.end());
        song_.flow = layout.summary;
        Place(layout);
        SmfWriter writer(kScorePpq, 1);
        Conductor(writer.AddTrack(), layout);
        for (const ScorePart& part : score_.parts) Voice(writer.AddTrack(), part, layout);
        PageTurns(layout);
        FlowSummary(layout);
        song_.smf = writer.GetBytes();
        song_.title = score_.title;
        return std::move(song_);
    }

private:
    // The meter, key and tempo in force at each bar, in score order.
    void EffectiveMarks() {
        ScoreMeter meter;
        ScoreKey key;
        double tempo = kDefaultTempo;
        for (const BarFlow& bar : score_.bars) {
            if (bar.meter) meter = *bar.meter;
            if (bar.key) key = *bar.key;
            meterAt_.push_back(meter);
            keyAt_.push_back(key);
            tempoAt_.push_back(tempo);
            for (const TickedMark& mark : bar.tempos) tempo = mark.value;
        }
    }

    std::string PartBar(const ScorePart& part, size_t bar) const {
        return "Part \"" + part.name + "\", bar " + (score_.bars[bar].number.empty() ? std::to_string(bar + 1) : score_.bars[bar].number);
    }

    // Each bar as long as its notes say; a pickup keeps a whole bar, its
    // notes at the bar's end, so the show's beats fall where the score's do.
    void BarLengths() {
        for (size_t b = 0; b < score_.bars.size(); ++b) {
            BarFlow& bar = score_.bars[b];
            const int64_t nominal = meterAt_[b].BarTicks();
            int64_t length = 0;
            for (const ScorePart& part : score_.parts) length = std::max(length, part.barLengths[b]);
            if (length == 0) length = nominal;
            for (const ScorePart& part : score_.parts) {
                const int64_t own = part.barLengths[b];
                if (own == 0 || own == nominal || bar.implicit) continue;
                song_.warnings.push_back(PartBar(part, b) + ": its notes " +
                                         (own < nominal ? "do not fill" : "overfill") + " the bar's " +
                                         std::to_string(meterAt_[b].beats) + "/" + std::to_string(meterAt_[b].beatType) +
                                         "; it is laid out as they say");
            }
            int64_t shift = 0;
            if (b == 0 && bar.implicit && length < nominal) {
                shift = nominal - length;
                length = nominal;
            }
            bar.length = MeterOfLength(length).BarTicks();
            shift_.push_back(shift);
        }
    }

    void Place(const ScoreLayout& layout) {
        layoutBars_ = &layout.bars;
        int64_t tick = 0;
        for (const size_t bar : layout.bars) {
            start_.push_back(tick);
            tick += score_.bars[bar].length;
            if (tick > kMaxSongTicks) throw SongRefused("it is too long to play: its bars as laid out pass " +
                                                        std::to_string(kMaxSongTicks) + " ticks");
        }
        end_ = tick;
    }

    uint32_t At(size_t laidOut, int64_t tickInBar) const {
        return static_cast<uint32_t>(start_[laidOut] + shift_[layoutBars_->at(laidOut)] + tickInBar);
    }

    void Conductor(SmfTrack& track, const ScoreLayout& layout) {
        track.TrackName(score_.title);
        std::optional<ScoreMeter> meter;
        std::optional<ScoreKey> key;
        double tempo = -1;
        std::string expected = "1";
        std::map<uint32_t, TickDirectives> directives;
        for (size_t i = 0; i < layout.bars.size(); ++i) {
            const size_t b = layout.bars[i];
            const BarFlow& bar = score_.bars[b];
            const auto startTick = static_cast<uint32_t>(start_[i]);
            const ScoreMeter barMeter = bar.length == meterAt_[b].BarTicks() ? meterAt_[b] : MeterOfLength(bar.length);
            if (meter != barMeter) {
                track.TimeSignature(startTick, barMeter.beats, Log2(barMeter.beatType), 24, 8);
                meter = barMeter;
            }
            if (key != keyAt_[b]) {
                track.KeySignature(startTick, keyAt_[b].fifths, keyAt_[b].minor ? 1 : 0);
                key = keyAt_[b];
            }
            const bool ownTempoAtStart = std::any_of(bar.tempos.begin(), bar.tempos.end(),
                                                     [&](const TickedMark& mark) { return mark.tick + shift_[b] == 0; });
            if (tempo != tempoAt_[b] && !ownTempoAtStart) {
                track.Tempo(startTick, static_cast<uint32_t>(std::lround(60000000.0 / tempoAt_[b])));
                tempo = tempoAt_[b];
            }
            for (const TickedMark& mark : bar.tempos) {
                tempo = mark.value;
                track.Tempo(At(i, mark.tick), static_cast<uint32_t>(std::lround(60000000.0 / tempo)));
            }
            // The score's own numbers where they are no plain count.
            std::string name = bar.number;
            std::erase_if(name, [](char c) { return c == '@' || static_cast<unsigned char>(c) <= ' '; });
            name = CutUtf8(name, kMaxBarNameBytes);
            // A bar without a number counts on; after one named otherwise than
            // by a count, it is named by its place in the score.
            if (name.empty()) name = expected.empty() ? CutUtf8(std::to_string(b + 1), kMaxBarNameBytes) : expected;
            if (name != expected) {
                directives[startTick].bar = name;
                if (std::find(customBars_.begin(), customBars_.end(), name) == customBars_.end()) customBars_.push_back(name);
            }
            expected = IsCount(name) ? std::to_string(std::stoull(name) + 1) : "";
            // A count past the longest bar name names no bar: the next is named by its own.
            if (expected.size() > kMaxBarNameBytes) expected.clear();
            BarMarks(i, bar, directives);
        }
        // The show's timeline has a bar after the song's last; after a bar
        // named otherwise than by a count it needs a name of its own.
        if (expected.empty()) directives[static_cast<uint32_t>(end_)].bar = "End";
        for (const FlowRegion& region : layout.regions) {
            const auto first = static_cast<uint32_t>(start_[region.first]);
            const auto last = static_cast<uint32_t>(start_[region.last] + score_.bars[layout.bars[region.last]].length);
            directives[first].starts.push_back(region.vamp ? "@vs" : "@rs " + std::to_string(region.passes));
            directives[last].ends.push_back(region.vamp ? "@ve" : "@re");
        }
        for (const auto& [tick, marks] : directives) track.Marker(tick, marks.Text());
        track.EndOfTrack(static_cast<uint32_t>(end_));
    }

    // Rehearsal marks, fermatas, caesuras and breath marks of a bar, each
    // time the bar is played.
    void BarMarks(size_t i, const BarFlow& bar, std::map<uint32_t, TickDirectives>& directives) {
        const size_t b = layoutBars_->at(i);
        for (const TickedMark& mark : bar.rehearsals) {
            directives[At(i, mark.tick)].names.push_back(MarkerName(mark.text));
            if (std::find(rehearsals_.begin(), rehearsals_.end(), mark.text) == rehearsals_.end()) rehearsals_.push_back(mark.text);
        }
        // One fermata a tick, however many parts hold it; none inside another.
        std::map<int64_t, int64_t> fermatas;
        const int64_t beat = 4 * kScorePpq / meterAt_[b].beatType;
        for (const TickedMark& mark : bar.fermatas) {
            const bool onBarLine = mark.tick < 0;
            const int64_t at = onBarLine ? std::max<int64_t>(0, bar.length - shift_[b] - beat) : mark.tick;
            const int64_t length = std::max<int64_t>(onBarLine ? beat : mark.length, 1);
            fermatas[at] = std::max(fermatas[at], length);
        }
        int64_t heldTo = -1;
        for (const auto& [at, length] : fermatas) {
            if (at < heldTo) continue;
            directives[At(i, at)].starts.push_back("@f");
            directives[At(i, at + length)].ends.push_back("@j");
            heldTo = at + length;
            fermataBars_.insert(b);
        }
        for (const int64_t at : std::set<int64_t>(bar.caesuras.begin(), bar.caesuras.end())) {
            if (At(i, at) >= end_) continue;  // nothing follows to hold back
            directives[At(i, at)].starts.push_back("@c");
            caesuraBars_.insert(b);
        }
        for (const int64_t at : std::set<int64_t>(bar.breaths.begin(), bar.breaths.end())) {
            directives[At(i, at)].names.push_back("Breath");
            breathBars_.insert(b);
        }
    }

    void Voice(SmfTrack& track, const ScorePart& part, const ScoreLayout& layout) {
        const uint8_t channel = *part.channel;
        track.TrackName(part.name);
        track.Meta(0, kMidiPortMeta, Bytes{*part.port});
        if (!part.percussion) track.ProgramChange(0, channel, part.program.value_or(0));
        if (part.volume) track.ControlChange(0, channel, 7, *part.volume);
        if (part.pan) track.ControlChange(0, channel, 10, *part.pan);
        struct Sounding {
            int64_t start, end;
            uint8_t key, velocity;
        };
        std::vector<Sounding> notes;
        std::map<uint8_t, size_t> tied;  // a note a later one continues, by key
        for (size_t i = 0; i < layout.bars.size(); ++i) {
            std::vector<ScoreNote> bar = part.bars[layout.bars[i]];
            std::stable_sort(bar.begin(), bar.end(), [](const ScoreNote& a, const ScoreNote& b) { return a.onset < b.onset; });
            for (const ScoreNote& note : bar) {
                const int64_t start = At(i, note.onset);
                const auto open = tied.find(note.key);
                if (note.tieStop && open != tied.end() && notes[open->second].end == start) {
                    notes[open->second].end = start + note.duration;
                    if (!note.tieStart) tied.erase(open);
                    continue;
                }
                notes.push_back({start, start + note.duration, note.key, note.velocity});
                if (note.tieStart) tied[note.key] = notes.size() - 1;
                else if (open != tied.end()) tied.erase(open);
            }
        }
        struct Message {
            int64_t tick;
            bool on;
            uint8_t key, velocity;
        };
        std::vector<Message> messages;
        for (const Sounding& note : notes) {
            messages.push_back({note.start, true, note.key, note.velocity});
            messages.push_back({std::min(note.end, end_), false, note.key, 0});
        }
        // A note that ends where the next of its key begins ends first.
        std::stable_sort(messages.begin(), messages.end(), [](const Message& a, const Message& b) {
            return a.tick != b.tick ? a.tick < b.tick : !a.on && b.on;
        });
        for (const Message& message : messages) {
            const auto tick = static_cast<uint32_t>(message.tick);
            if (message.on) track.NoteOn(tick, channel, message.key, message.velocity);
            else track.NoteOff(tick, channel, message.key);
        }
        track.EndOfTrack(static_cast<uint32_t>(end_));
    }

    void PageTurns(const ScoreLayout& layout) {
        std::vector<uint32_t> pageOf;
        uint32_t page = 1;
        bool breaks = false;
        for (size_t b = 0; b < score_.bars.size(); ++b) {
            if (b > 0 && score_.bars[b].newPage) {
                ++page;
                breaks = true;
            }
            pageOf.push_back(std::min(page, kMaxTurnablePage));
        }
        if (!breaks) return;
        std::vector<PageAtBar> turns;
        uint32_t shown = 0;
        for (size_t i = 0; i < layout.bars.size(); ++i) {
            const uint32_t barPage = pageOf[layout.bars[i]];
            if (barPage == shown) continue;
            turns.push_back({static_cast<uint32_t>(i + 1), barPage});
            shown = barPage;
        }
        song_.pageTurns = turns;
    }

    std::string BarList(const std::set<size_t>& bars) const {
        std::string list;
        for (const size_t bar : bars) {
            list += (list.empty() ? "" : ", ") + (score_.bars[bar].number.empty() ? std::to_string(bar + 1) : score_.bars[bar].number);
        }
        return list;
    }

    void FlowSummary(const ScoreLayout& layout) {
        (void)layout;
        if (!rehearsals_.empty()) {
            std::string list;
            for (const std::string& mark : rehearsals_) list += (list.empty() ? "\"" : ", \"") + MarkerName(mark) + "\"";
            song_.flow.push_back("Rehearsal marks " + list + " -> markers");
        }
        if (!fermataBars_.empty()) song_.flow.push_back("Fermatas in bars " + BarList(fermataBars_) + " -> fermatas");
        if (!caesuraBars_.empty()) song_.flow.push_back("Caesuras in bars " + BarList(caesuraBars_) + " -> caesuras");
        if (!breathBars_.empty()) song_.flow.push_back("Breath marks in bars " + BarList(breathBars_) + " -> markers");
        if (!customBars_.empty()) {
            std::string list;
            for (const std::string& name : customBars_) list += (list.empty() ? "" : ", ") + name;
            song_.flow.push_back("Bar numbers " + list + " -> custom bars");
        }
    }

    Score score_;
    MusicXmlSong song_;
    std::vector<ScoreMeter> meterAt_;
    std::vector<ScoreKey> keyAt_;
    std::vector<double> tempoAt_;
    std::vector<int64_t> shift_;  // of a pickup's notes
    std::vector<int64_t> start_;  // of each laid-out bar
    int64_t end_ = 0;
    const std::vector<size_t>* layoutBars_ = nullptr;
    std::vector<std::string> rehearsals_;
    std::set<size_t> fermataBars_, caesuraBars_, breathBars_;
    std::vector<std::string> customBars_;  // in the order they are first played
};

}  // namespace

bool IsMusicXmlPath(const std::string& path) {
    const std::string extension = AsciiLower(std::filesystem::path(path).extension().string());
    return extension == ".musicxml" || extension == ".xml" || extension == ".mxl";
}

MusicXmlSong ConvertMusicXml(const std::vector<uint8_t>& bytes) {
    return SongWriter(ReadScore(ReadScoreText(bytes))).Write();
}

}  // namespace zarn::packaging
