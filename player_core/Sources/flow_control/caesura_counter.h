#pragma once
// One CountdownCaesura per caesura of a song, in the order of the song log's
// caesura sequence, prepared when the song is loaded. Caesuras of the ignored
// version target are left out.
#include <functional>
#include <vector>

#include "core/Sources/changelog/song_log.h"
#include "core/Sources/timeline/timeline.h"
#include "kit/cout_buffer.h"
#include "player_core/Sources/flow_control/countdown_caesura.h"
#include "zarn_player_core_export.h"

class ZARN_PLAYER_CORE_API CaesuraCounter {
public:
    CaesuraCounter();
    // The countdowns run over the song's beats, click subdivisions included;
    // a subdivision that falls on a beat counts once. Each caesura's tick
    // goes through `align` first (an empty function leaves it unchanged).
    CaesuraCounter(const CL::SongLog& log, const TL::Timeline& timeline, unsigned int ppqn,
                   std::function<unsigned int(unsigned int)> align);
    CaesuraCounter(const CaesuraCounter&);
    CaesuraCounter(CaesuraCounter&&) noexcept;
    CaesuraCounter& operator=(const CaesuraCounter&);
    CaesuraCounter& operator=(CaesuraCounter&&) noexcept;
    ~CaesuraCounter();

    std::vector<CountdownCaesura>& GetCountdownCaesuras() { return caesuras_; }
    const std::vector<CountdownCaesura>& GetCountdownCaesuras() const { return caesuras_; }

    bool HasCaesuraAtTickIndex(unsigned int tick) const;
    // The first caesura at the tick; std::logic_error "There is no
    // CountdownCaesura at requested tick index." when there is none.
    const CountdownCaesura& GetCountdownCaesuraAtTickIndex(unsigned int tick) const;
    // Whether some caesura has the tick within its countdown range.
    bool HasCaesuraWithinCountdownRange(unsigned int tick) const;

    // "CaesuraCounter", then each caesura's text, "  at " and its address;
    // to standard output or the given buffer.
    void PrintCaesuras() const;
    void PrintCaesuras(kit::CoutBuffer& out) const;

private:
    std::vector<CountdownCaesura> caesuras_;
};
