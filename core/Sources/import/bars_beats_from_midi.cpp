#include "core/Sources/import/bars_beats_from_midi.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/Sources/changelog/change_log_exceptions.h"
#include "core/Sources/changelog/custom_bar.h"
#include "core/Sources/common/string_utils.h"
#include "core/Sources/common/trim_spaces.h"
#include "core/Sources/import/marker_directives.h"
#include "core/Sources/timeline/timeline_errors.h"
#include "kit/format.h"
#include "kit/strings.h"

namespace TL {
namespace {

constexpr uint8_t kMarker = 0x06;
// Far beyond any song (a four-hour song at 240 clicks a minute has 57600),
// small enough that a hostile file cannot exhaust memory (64 MiB of entries).
constexpr size_t kMaxBeats = size_t{1} << 22;
// Past 4096 beats (17 minutes at 240 clicks a minute) a song must bring
// bytes for its beats, at least one per 16 beats, where real songs have
// several per beat and even one whose music is its audio part has its tempo
// map and page changes: the layout's work is bounded by the file, not by what
// a few bytes of delta time declare.
constexpr size_t kBeatsWithoutBytes = size_t{1} << 12;
constexpr size_t kBeatsPerByte = 16;

size_t BeatBudget(const std_midi::MIDIFile& file) {
    const uint64_t byBytes = file.GetByteCount() * kBeatsPerByte;
    return static_cast<size_t>(std::min<uint64_t>(kMaxBeats, std::max<uint64_t>(kBeatsWithoutBytes, byBytes)));
}

[[noreturn]] void InvalidMeter(uint32_t tick, const std::string& path) {
    throw TimelineException(kit::format("Invalid time signature at %u in %s", tick, path.c_str()));
}

// Whether the layout can advance on this meter at all.
void CheckMeter(const Meter& meter, const std::string& path) {
    if (meter.numerator() == 0 || meter.denominator() == 0 || meter.denominator() > 32 ||
        meter.clocks_per_click() == 0 || meter.notated_32_per_quarter() == 0) {
        InvalidMeter(meter.abs_time(), path);
    }
}

// The bars one meter lays out from `start`: `bars` bars of W whole beats of
// P ticks each and, when R is not 0, a last part beat of R ticks.
struct MeterSpan {
    uint64_t start;
    uint64_t bars;
    uint32_t P;
    uint32_t W;
    uint32_t R;
};

void LayOut(const std_midi::MIDIFile& file, const TimelineSequence<Meter>& meters, TimelineSequence<BarsBeats>& out) {
    const uint16_t ppqn = file.GetDivision();
    const std::string& path = file.GetFilename();
    const size_t budget = BeatBudget(file);
    // Every meter is counted before any beat is added, so a hostile file
    // allocates nothing and the beats are reserved once: reserving meter by
    // meter would copy all earlier beats again at every meter change.
    std::vector<MeterSpan> spans;
    uint64_t t = meters.front().abs_time();
    uint64_t beats = out.size();
    for (size_t i = 0; i < meters.size(); ++i) {
        const Meter& meter = meters[i];
        const uint32_t P = meter.ticks_per_beat(ppqn);
        const double B = meter.beats_per_measure();
        const auto W = static_cast<uint32_t>(std::floor(B));
        const auto R = static_cast<uint32_t>((B - std::floor(B)) * P);
        if (P == 0 || !std::isfinite(B) || (W == 0 && R == 0)) InvalidMeter(meter.abs_time(), path);
        const uint64_t E = i + 1 < meters.size() ? uint64_t{meters[i + 1].abs_time()} : uint64_t{file.GetLength()} + 1;
        if (t >= E) continue;
        const uint64_t barTicks = uint64_t{W} * P + R;
        const uint64_t bars = (E - t + barTicks - 1) / barTicks;
        beats += bars * (W + (R != 0 ? 1 : 0));
        if (beats > budget) {
            throw TimelineException(kit::format("%s would need more than %zu beats", path.c_str(), budget));
        }
        if (t + bars * barTicks > uint64_t{std::numeric_limits<uint32_t>::max()} + 1) {
            throw TimelineException(kit::format("The bars of %s run past the last tick", path.c_str()));
        }
        spans.push_back(MeterSpan{t, bars, P, W, R});
        t += bars * barTicks;
    }
    out.reserve(static_cast<size_t>(beats));
    int bar = 0;
    for (const MeterSpan& span : spans) {
        t = span.start;
        for (uint64_t b = 0; b < span.bars; ++b) {
            // The bar's name is written once and its beats are copies of it.
            BarsBeats beat(static_cast<uint32_t>(t), bar, 1);
            for (uint32_t k = 1; k <= span.W; ++k) {
                beat.abs_time(static_cast<uint32_t>(t));
                beat.beat_number(k);
                out.push_back(beat);
                t += span.P;
            }
            if (span.R != 0) {
                beat.abs_time(static_cast<uint32_t>(t));
                beat.beat_number(span.W + 1);
                out.push_back(beat);
                t += span.R;
            }
            ++bar;
        }
    }
}

// The pieces of a marker text split at every directive symbol, each symbol a
// piece of its own, trimmed: a text that begins with a symbol alternates
// symbol, text, symbol, text.
std::vector<std::string> SymbolPieces(const std::string& text) {
    std::vector<std::string> pieces{text};
    for (const std::string& symbol : CL::markerSymbols) {
        std::vector<std::string> next;
        for (const std::string& piece : pieces) {
            size_t from = 0;
            for (size_t found; (found = piece.find(symbol, from)) != std::string::npos; from = found + symbol.size()) {
                if (found > from) next.push_back(piece.substr(from, found - from));
                next.push_back(symbol);
            }
            if (from == 0) {
                next.push_back(piece);
            } else {
                next.push_back(piece.substr(from));
            }
        }
        pieces = std::move(next);
    }
    for (std::string& piece : pieces) piece = cmn::trim_spaces(piece);
    return pieces;
}

}  // namespace

std::optional<CL::CustomBar> ReadCustomBar(uint32_t tick, const std::string& text,
                                           const CL::CLGenerationProperties& properties) {
    const std::set<std::string>& barTokens = CL::tokensByEventCode.at(CL::CustomBar::evt_code);
    const std::vector<std::string> pieces = SymbolPieces(text);
    const bool hasBar =
        std::any_of(pieces.begin(), pieces.end(), [&](const std::string& piece) { return barTokens.contains(piece); });
    if (!hasBar) return std::nullopt;
    // Such a text would break the symbol and text pairs; the directive reader
    // refuses it the same way.
    if (!CL::markerSymbols.contains(pieces.front())) throw CL::ArgError("Marker must start with symbol: " + text);
    for (size_t i = 0; i < pieces.size(); i += 2) {
        if (!barTokens.contains(pieces[i])) continue;
        const std::string argument = i + 1 < pieces.size() ? pieces[i + 1] : std::string();
        try {
            const auto event = CL::generateEventFuncByToken.at(pieces[i])(tick, argument, properties);
            return CL::CustomBar(tick, event->value());
        } catch (const CL::ArgError& error) {
            throw CL::ArgError(kit::format("%s at %u", error.what(), tick));
        }
    }
    return std::nullopt;
}

namespace {

std::vector<CL::CustomBar> CollectCustomBars(const std_midi::MIDIFile& file,
                                             const CL::CLGenerationProperties& properties) {
    std::vector<CL::CustomBar> bars;
    uint32_t tick = 0;
    for (const std_midi::MIDIPacket& packet : file.GetConductorPackets()) {
        tick += packet.delta_time();
        if (const auto marker = packet.meta_filter(kMarker)) {
            if (auto bar = ReadCustomBar(tick, marker->message(), properties)) bars.push_back(std::move(*bar));
        }
    }
    return bars;
}

// The index of the entry at the custom bar's tick, searched from `from`; it
// must be a bar's first beat.
size_t FindBarStart(const TimelineSequence<BarsBeats>& beats, size_t from, const CL::CustomBar& custom,
                    const std::string& path) {
    const auto first = beats.begin() + static_cast<std::ptrdiff_t>(from);
    const auto found = std::lower_bound(first, beats.end(), custom.abs_time(),
                                        [](const BarsBeats& entry, uint32_t tick) { return entry.abs_time() < tick; });
    if (found == beats.end() || found->abs_time() != custom.abs_time() || found->beat_number() != 1) {
        throw CustomBarError(kit::format("CustomBar %s at %d in %s does not align with measure boundary",
                                         custom.value().c_str(), static_cast<int>(custom.abs_time()), path.c_str()));
    }
    return static_cast<size_t>(found - beats.begin());
}

// Names the bar that starts at `start`; returns the index after it.
size_t NameBar(TimelineSequence<BarsBeats>& beats, size_t start, const std::string& name) {
    size_t i = start;
    do {
        beats[i].bar_number(name);
        ++i;
    } while (i < beats.size() && beats[i].beat_number() != 1);
    return i;
}

// Numbers the bars of [from, to) on from `previous`.
void NumberBars(TimelineSequence<BarsBeats>& beats, size_t from, size_t to, int previous) {
    int number = previous;
    // The name is written once per bar and copied to its beats.
    BarsBeats named;
    std::optional<int> namedNumber;
    for (size_t i = from; i < to; ++i) {
        if (beats[i].beat_number() == 1) ++number;
        if (namedNumber != number) {
            named.bar_number(number);
            namedNumber = number;
        }
        named.abs_time(beats[i].abs_time());
        named.beat_number(beats[i].beat_number());
        beats[i] = named;
    }
}

void RenameBars(TimelineSequence<BarsBeats>& beats, const std::vector<CL::CustomBar>& customs,
                const std::string& path) {
    if (customs.empty()) return;
    size_t after = NameBar(beats, FindBarStart(beats, 0, customs.front(), path), customs.front().value());
    for (size_t c = 1; c < customs.size(); ++c) {
        const CL::CustomBar& previous = customs[c - 1];
        const CL::CustomBar& custom = customs[c];
        const size_t start = FindBarStart(beats, after, custom, path);
        if (start > after) {
            if (!kit::StringIsInteger(previous.value())) {
                throw CustomBarError(kit::format("%s %s at %d in %s. Next CustomBar: %s at %u",
                                                 "Expected CustomBar not found following", previous.value().c_str(),
                                                 static_cast<int>(beats[after].abs_time()), path.c_str(),
                                                 custom.value().c_str(), beats[start].abs_time()));
            }
            NumberBars(beats, after, start, convertStringToInt(previous.value()));
        }
        after = NameBar(beats, start, custom.value());
    }
    if (after < beats.size()) {
        const CL::CustomBar& last = customs.back();
        if (!kit::StringIsInteger(last.value())) {
            throw CustomBarError(kit::format("Expected CustomBar not found following %s at %d in %s",
                                             last.value().c_str(), static_cast<int>(beats[after].abs_time()),
                                             path.c_str()));
        }
        NumberBars(beats, after, beats.size(), convertStringToInt(last.value()));
    }
}

}  // namespace

void create_bars_beats(const std_midi::MIDIFile& file, std::shared_ptr<TimelineSequence<Meter>> meters,
                       std::shared_ptr<TimelineSequence<BarsBeats>> bars_beats,
                       const CL::CLGenerationProperties& properties) {
    if (!meters || !bars_beats || meters->size() == 0) {
        throw std::invalid_argument("create_bars_beats needs a meter sequence with a meter and a bars sequence");
    }
    for (const Meter& meter : *meters) CheckMeter(meter, file.GetFilename());
    LayOut(file, *meters, *bars_beats);
    RenameBars(*bars_beats, CollectCustomBars(file, properties), file.GetFilename());
}

void read_pdf_track(const std_midi::MIDIFile& file, std::shared_ptr<TimelineSequence<PageNum>> pages,
                    uint32_t& audioStartTicks, uint32_t& audioEndTicks) {
    if (!pages) throw std::invalid_argument("read_pdf_track needs a page sequence");
    const std::string& path = file.GetFilename();
    const std_midi::MIDITrack* track = nullptr;
    for (const auto& candidate : file.GetTracks()) {
        if (candidate->GetTrackName() == "PDF" || candidate->GetTrackName() == "pdf") {
            track = candidate.get();
            break;
        }
    }
    if (track == nullptr) throw PageNumberError("Missing pdf track in " + path);

    constexpr uint32_t kPageOffsets[] = {0, 127, 254, 381};
    int audioMarks = 0;
    uint32_t tick = 0;
    for (const std_midi::MIDIPacket& packet : track->GetPackets()) {
        tick += packet.delta_time();
        const auto changes = packet.voice_filter(0xB0);
        if (changes.empty()) continue;
        std::map<uint8_t, uint8_t> pageValues;
        bool ended = false;
        for (const std_midi::VoiceMessage& change : changes) {
            const uint8_t controller = change.GetData1();
            if (controller >= 20 && controller <= 23) {
                pageValues[controller] = change.GetData2();
            } else if (controller == 25) {
                if (audioMarks == 0) {
                    audioStartTicks = tick;
                } else if (audioMarks == 1) {
                    audioEndTicks = tick;
                    ended = true;
                }
                ++audioMarks;
            } else {
                throw PageNumberError(kit::format("Invalid CC %d encountered at %d in PDF track of %s", int{controller},
                                                  static_cast<int>(tick), path.c_str()));
            }
        }
        if (ended) return;
        if (pageValues.empty()) continue;
        std::optional<uint32_t> page;
        for (const auto& [controller, value] : pageValues) {
            if (value == 0) continue;
            if (page) {
                throw PageNumberError(
                    kit::format("Multiple page number ccs found at %d in %s", static_cast<int>(tick), path.c_str()));
            }
            page = kPageOffsets[controller - 20] + value;
        }
        if (!page) {
            throw PageNumberError(kit::format("cc messages at %d in %s specify invalid page number (0)",
                                              static_cast<int>(tick), path.c_str()));
        }
        pages->push_back(PageNum(tick, *page));
    }
}

}  // namespace TL
