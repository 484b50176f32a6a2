#include <cmath>
#include <set>
#include <sstream>
#include <string_view>

#include "core/Sources/changelog/attacca.h"
#include "core/Sources/changelog/caesura_version_target.h"
#include "core/Sources/changelog/song_log.h"

namespace CL {
namespace {

// Calls visit(sequence, id word) for the twelve sequences in their fixed order.
template <class Log, class Visit>
void ForEachSequence(Log& log, Visit visit) {
    visit(log.GetVamps(), "vamp");
    visit(log.GetRepeats(), "repeat");
    visit(log.GetCuts(), "cut");
    visit(log.GetTranspositions(), "transpose");
    visit(log.GetTempoScales(), "temposcale");
    visit(log.GetMarkers(), "marker");
    visit(log.GetClicks(), "click");
    visit(log.GetCaesuras(), "caesura");
    visit(log.GetFermatas(), "skip");
    visit(log.GetSfxs(), "sfx");
    visit(log.GetSfxAmbients(), "ambient");
    visit(log.GetOscs(), "osc");
}

bool IsShownCaesura(const Caesura& caesura) { return caesura.VersionTarget() != GetCaesuraIgnoredVersionTarget(); }

// The level in decibels after a volume or fade address, when one can be read.
bool ReadLevel(const std::string& message, double& level) {
    static constexpr std::string_view kVolume = "/zarn/volume ";
    static constexpr std::string_view kFadeTo = "/zarn/fadeto ";
    const std::string_view text(message);
    if (!text.starts_with(kVolume) && !text.starts_with(kFadeTo)) return false;
    std::istringstream in(message.substr(kVolume.size()));
    double value = 0.0;
    if (!(in >> value)) return false;
    level = value;
    return true;
}

}  // namespace

void SongLog::CreateEventIdsForAllSequences(bool onlyMissing) {
    // Ids already carried anywhere in the song: a new id never repeats one,
    // or a lookup by id would find only one of the two events.
    std::set<std::string> used;
    if (onlyMissing) {
        ForEachSequence(*this, [&used](const auto& sequence, const char*) {
            for (const auto& event : sequence) {
                if (!event.EventId().empty()) used.insert(event.EventId());
            }
        });
    }
    ForEachSequence(*this, [&](auto& sequence, const char* word) {
        const std::string prefix = songNumber_ + "." + word + ".";
        size_t n = 0;
        if (onlyMissing) {
            for (const auto& event : sequence) {
                if (!event.EventId().empty()) ++n;
            }
        }
        for (auto& event : sequence) {
            if (onlyMissing && !event.EventId().empty()) continue;
            std::string id;
            do {
                id = prefix + std::to_string(++n);
            } while (onlyMissing && used.count(id) != 0);
            if (onlyMissing) used.insert(id);
            event.EventId(id);
        }
    });
}

SongLog::CaesuraSequence SongLog::GetDisplayCaesuras() const {
    CaesuraSequence shown;
    for (const Caesura& caesura : *caesuras_) {
        if (IsShownCaesura(caesura)) shown.push_back(caesura);
    }
    return shown;
}

std::vector<std::reference_wrapper<const Caesura>> SongLog::GetDisplayCaesurasRef() const {
    std::vector<std::reference_wrapper<const Caesura>> shown;
    for (const Caesura& caesura : *caesuras_) {
        if (IsShownCaesura(caesura)) shown.emplace_back(caesura);
    }
    return shown;
}

std::map<std::string, const cmn::ZarnEvent*> SongLog::GetEventsByEventId() const {
    std::map<std::string, const cmn::ZarnEvent*> byId;
    ForEachSequence(*this, [&byId](const auto& sequence, const char*) {
        for (const auto& event : sequence) byId[event.EventId()] = &event;
    });
    return byId;
}

bool SongLog::HasAdvancedFeatures() const {
    const bool anyId = vamps_->HasEventIds() || repeats_->HasEventIds() || cuts_->HasEventIds() ||
                       transpositions_->HasEventIds() || tempoScales_->HasEventIds() || markers_->HasEventIds() ||
                       clicks_->HasEventIds() || caesuras_->HasEventIds() || fermatas_->HasEventIds() ||
                       sfxs_->HasEventIds() || sfxAmbients_->HasEventIds();
    return anyId || sfxs_->size() != 0 || sfxAmbients_->size() != 0 || oscs_->size() != 0;
}

double SongLog::VolumeAtTick(uint32_t tick) const {
    double volume = 1.0;
    for (const Osc& cue : *oscs_) {
        if (cue.abs_time() > tick) continue;
        double level = 0.0;
        if (ReadLevel(cue.osc_properties().Message(), level)) volume = std::pow(10.0, level / 20.0);
    }
    return volume;
}

void SongLog::WriteString(std::ostream& out) const {
    out << "SongLog(" << "song_number=" << songNumber_ << ", " << "song_name=" << songName_ << ", "
        << "ppqn=" << ppqn_ << ", " << "song_length=" << songLength_ << ", " << "attacca_state=";
    const auto name = attacca::names.find(attaccaState_);
    if (name != attacca::names.end()) out << name->second;
    out << ")";
}

void SongLog::WriteStringDetailed(std::ostream& out, int depth) const {
    for (int i = 0; i < depth; ++i) out << '\t';
    WriteString(out);
    out << std::endl;
    for (const auto& sequence : allSequences_) sequence->WriteStringEvents(out, depth + 1);
}

}  // namespace CL
