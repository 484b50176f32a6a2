#include <memory>
#include <sstream>

#include "core/Sources/changelog/active_change_log.h"
#include "core/Sources/changelog/copy_zarn_event.h"
#include "core/Sources/changelog/editor.h"
#include "core/Sources/showdata/show_data.h"

namespace CL {
namespace {

// The first event of the sequence whose start lies after its end.
template <class Sequence>
std::shared_ptr<cmn::ZarnEvent> FirstInverted(const Sequence& sequence) {
    for (const auto& event : sequence) {
        if (event.start() > event.end()) return CopyZarnEvent(event);
    }
    return nullptr;
}

}  // namespace

uint32_t FixInvertedPairedEvents(const zarn_midi::ShowData& show, std::string* history) {
    Editor editor(show);
    uint32_t repaired = 0;
    ActiveChangeLogExclusive lock;
    ChangeLog& changeLog = lock.Get();
    for (const auto& entry : changeLog.GetSongLogs()) {
        // Named, not a structured binding: the lambda below captures them.
        const std::string& number = entry.first;
        const auto& songLog = entry.second;
        // Without the song's timeline there is no beat grid to select; the
        // player never plays a song the show does not have.
        if (!show.SongExists(number)) continue;
        editor.DoSelectSongLogForEditing_(number, *songLog);
        const auto repair = [&](const auto& sequence) {
            while (const std::shared_ptr<cmn::ZarnEvent> inverted = FirstInverted(sequence)) {
                editor.TrimEventWithoutValidation_(*songLog, *inverted, inverted->end(), inverted->start());
                ++repaired;
            }
        };
        repair(songLog->GetCuts());
        repair(songLog->GetVamps());
        repair(songLog->GetRepeats());
        repair(songLog->GetTranspositions());
        repair(songLog->GetTempoScales());
        repair(songLog->GetClicks());
        repair(songLog->GetFermatas());
    }
    if (history != nullptr) {
        std::ostringstream text;
        editor.WriteHistory(text);
        *history += text.str();
    }
    return repaired;
}

}  // namespace CL
