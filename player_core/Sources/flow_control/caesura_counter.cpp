/*
 * Builds one countdown per caesura from a single beat list shared by the whole song, then answers
 * tick queries by walking the resulting vector from the front. The order of the song log's
 * caesuras is kept, and the range query depends on it to stop early.
 */
#include "player_core/Sources/flow_control/caesura_counter.h"

#include <list>
#include <sstream>
#include <stdexcept>

#include "core/Sources/changelog/caesura_version_target.h"
#include "core/Sources/timeline/tick_lists.h"

CaesuraCounter::CaesuraCounter() = default;

CaesuraCounter::CaesuraCounter(const CL::SongLog& log, const TL::Timeline& timeline, unsigned int ppqn,
                               std::function<unsigned int(unsigned int)> align) {
    const uint32_t ignored = CL::GetCaesuraIgnoredVersionTarget();
    std::list<uint32_t> beats = TL::CreateBeatTicks(timeline.GetBarsBeats(), log.GetClicks(), timeline.GetMeters(),
                                                    timeline.GetMidiEndTicks(), ppqn);
    // A click subdivision on a beat is listed twice; counted twice it would
    // make the countdown skip a number.
    beats.unique();
    for (const CL::Caesura& caesura : log.GetCaesuras()) {
        // Skipped before anything is stored, so the queries and the printout know nothing of these
        // caesuras.
        if (caesura.VersionTarget() == ignored) continue;
        // Calling an empty std::function would throw, hence the test. The aligned tick is the one
        // stored, so queries must ask with aligned ticks too.
        const unsigned int tick = align ? align(caesura.abs_time()) : caesura.abs_time();
        caesuras_.emplace_back(tick, beats);
    }
}

CaesuraCounter::CaesuraCounter(const CaesuraCounter&) = default;
CaesuraCounter::CaesuraCounter(CaesuraCounter&&) noexcept = default;
CaesuraCounter& CaesuraCounter::operator=(const CaesuraCounter&) = default;
CaesuraCounter& CaesuraCounter::operator=(CaesuraCounter&&) noexcept = default;
CaesuraCounter::~CaesuraCounter() = default;

bool CaesuraCounter::HasCaesuraAtTickIndex(unsigned int tick) const {
    for (const CountdownCaesura& caesura : caesuras_) {
        if (caesura.GetTickIndex() == tick) return true;
    }
    return false;
}

// The reference points into the vector, so it lasts only until the vector is changed or the
// counter is assigned to or destroyed.
const CountdownCaesura& CaesuraCounter::GetCountdownCaesuraAtTickIndex(unsigned int tick) const {
    for (const CountdownCaesura& caesura : caesuras_) {
        if (caesura.GetTickIndex() == tick) return caesura;
    }
    throw std::logic_error("There is no CountdownCaesura at requested tick index.");
}

bool CaesuraCounter::HasCaesuraWithinCountdownRange(unsigned int tick) const {
    // Later caesuras have later countdowns: past the first one beyond the
    // tick, none can hold it.
    for (const CountdownCaesura& caesura : caesuras_) {
        // This test must come before the early exit: a caesura whose range holds the tick also
        // lies after that tick, so the exit would otherwise hide it.
        if (caesura.WithinCountdownRange(tick)) return true;
        if (caesura.GetTickIndex() > tick) return false;
    }
    return false;
}

void CaesuraCounter::PrintCaesuras() const {
    kit::CoutBuffer out;
    PrintCaesuras(out);
}

void CaesuraCounter::PrintCaesuras(kit::CoutBuffer& out) const {
    out << "CaesuraCounter" << kit::endl;
    for (const CountdownCaesura& caesura : caesuras_) {
        std::ostringstream text;
        caesura.WriteString(text);
        out << text.str() << "  at " << static_cast<const void*>(&caesura) << kit::endl;
    }
}
