// A song log from the marker directives of a song's MIDI file.
#include <cstdint>
#include <string>

#include "core/Sources/changelog/caesura.h"
#include "core/Sources/changelog/change_log_exceptions.h"
#include "core/Sources/changelog/in_point.h"
#include "core/Sources/changelog/marker.h"
#include "core/Sources/changelog/osc.h"
#include "core/Sources/changelog/out_point.h"
#include "core/Sources/changelog/sfx.h"
#include "core/Sources/changelog/song_log.h"
#include "core/Sources/common/file_names.h"
#include "core/Sources/import/marker_directives.h"
#include "core/Sources/import/warnings.h"
#include "core/Sources/sequences/sequence_template.h"
#include "core/Sources/std_midi/midi_file.h"
#include "kit/format.h"

namespace CL {
namespace {

constexpr uint8_t kMarkerType = 0x06;
constexpr uint32_t kUnset = PairedEvent::kUnsetTick;

struct PairTexts {
    const char* endWhileClosed;
    const char* startWhileOpen;
    const char* stillOpen;
};

constexpr PairTexts kVampTexts{"Found @ve at %d. Expected @vs", "Found @vs at %d. Expected @ve",
                               "Found @vs at %d without corresponding @ve"};
constexpr PairTexts kRepeatTexts{"Found @re at %d. Expected @rs", "Found @rs at %d. Expected @re",
                                 "Found @rs at %d without corresponding @re"};
constexpr PairTexts kFermataTexts{"Found @j at %d. Expected @f", "Found @f at %d. Expected @j",
                                  "Found @f at %d without corresponding @j"};
constexpr PairTexts kAmbientTexts{"Found @ambe at %d. Expected @ambs", "Found @ambs at %d. Expected @ambe",
                                  "Found @ambs at %d without corresponding @ambe"};

[[noreturn]] void LoopError(const char* text, uint32_t tick) {
    throw MIDIFileLoopError(kit::format(text, static_cast<int>(tick)));
}

// Appends a single-tick event unless the change-log reader would leave it
// out (one on the first tick): saved and opened again, the show would lose it
// without a word. What is left out gets one warning line for the packager.
// (Regions cannot end where they start here: two markers never share a tick.)
template <class Event>
void AppendIfStorable(const Event& event, const char* kind, ChangeLogSequence<Event>& sequence) {
    if (!cmn::DroppedWhenRead(event)) {
        sequence.push_back(event);
        return;
    }
    warnings << kind << " at " << event.abs_time()
             << " left out: a change log cannot keep it on the first tick of the song; place it later." << std::endl;
}

// The region of a kind being built from its halves: open from a start half
// until the matching end half closes it into the sequence.
template <class Event>
class Pending {
public:
    explicit Pending(const PairTexts& texts) : texts_(texts) {}

    void Take(const cmn::ZarnEvent& half, uint32_t tick, ChangeLogSequence<Event>& sequence) {
        const auto& event = dynamic_cast<const Event&>(half);
        if (!open()) {
            if (!event.is_start()) LoopError(texts_.endWhileClosed, tick);
            region_ = event;
            return;
        }
        if (!event.is_end()) LoopError(texts_.startWhileOpen, tick);
        region_.end(event.end());
        sequence.push_back(region_);
        region_.start(0);
        region_.end(0);
    }

    void CheckClosed() const {
        if (open()) LoopError(texts_.stillOpen, region_.start());
    }

private:
    bool open() const { return region_.end() == kUnset; }

    const PairTexts& texts_;
    Event region_;
};

}  // namespace

SongLog::SongLog(const std_midi::MIDIFile& file, const CLGenerationProperties& properties) : SongLog() {
    cmn::parse_filename(file.GetFilename(), songNumber_, songName_, attaccaState_);
    ppqn_ = file.GetDivision();
    songLength_ = file.GetLength();

    Pending<Vamp> vamp(kVampTexts);
    Pending<Repeat> repeat(kRepeatTexts);
    Pending<Fermata> fermata(kFermataTexts);
    Pending<SfxAmbient> ambient(kAmbientTexts);

    uint32_t tick = 0;
    for (const std_midi::MIDIPacket& packet : file.GetTracks().at(0)->GetPackets()) {
        tick += packet.delta_time();
        const auto message = packet.meta_filter(kMarkerType);
        if (!message) continue;
        const auto* marker = dynamic_cast<const std_midi::Marker*>(message.get());
        if (marker == nullptr) continue;
        for (const auto& event : read_marker(tick, *marker, properties)) {
            switch (event->code()) {
                case Vamp::evt_code: vamp.Take(*event, tick, *vamps_); break;
                case Repeat::evt_code: repeat.Take(*event, tick, *repeats_); break;
                case Fermata::evt_code: fermata.Take(*event, tick, *fermatas_); break;
                case SfxAmbient::evt_code: ambient.Take(*event, tick, *sfxAmbients_); break;
                case Marker::evt_code: markers_->push_back(Marker(*event)); break;
                case Caesura::evt_code: AppendIfStorable(Caesura(*event), "Caesura", *caesuras_); break;
                case Sfx::evt_code: AppendIfStorable(Sfx(*event), "Sound effect", *sfxs_); break;
                case Osc::evt_code: oscs_->push_back(Osc(*event)); break;
                case InPoint::evtCode: {
                    const uint32_t target = event->VersionTarget();
                    if (target != 2) SetParluneStartTicks(tick);
                    if (target != 1) SetDovetoneStartTicks(tick);
                    break;
                }
                case OutPoint::evtCode: {
                    const uint32_t target = event->VersionTarget();
                    if (target != 2) SetParluneEndTicks(tick);
                    if (target != 1) SetDovetoneEndTicks(tick);
                    break;
                }
                default: break;  // custom bars name the timeline's bars
            }
        }
    }
    vamp.CheckClosed();
    repeat.CheckClosed();
    fermata.CheckClosed();
    // An ambient effect left playing to the end of the song would be lost
    // without a word; it is an error like the other open regions.
    ambient.CheckClosed();

    MakeAllSequences_();
    if (properties.advancedFeatures) CreateEventIdsForAllSequences(false);
}

}  // namespace CL
