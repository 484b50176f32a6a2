#pragma once
// Small builders shared by the timeline tests.
#include <cstdint>
#include <sstream>
#include <string>

#include "core/Sources/common/file_version.h"
#include "core/Sources/timeline/timeline.h"

namespace timeline_test {

inline const cmn::FileVersion kV1{1, 0};
inline const cmn::FileVersion kV2{2, 0};

// A block of any writable object at `version`, as bytes.
template <class T>
std::string Bytes(const T& object, const cmn::FileVersion& version) {
    std::ostringstream out;
    object.WriteBinary(out, version);
    return out.str();
}

// Four 4/4 beats of 480 ticks per bar, bar names "1", "2", ...
inline void FillBars(TL::Timeline& timeline, uint32_t bars) {
    for (uint32_t bar = 0; bar < bars; ++bar) {
        for (uint32_t beat = 1; beat <= 4; ++beat) {
            timeline.GetBarsBeats().push_back(
                TL::BarsBeats(bar * 1920 + (beat - 1) * 480, static_cast<int>(bar + 1), beat));
        }
    }
}

// Something in every sequence and in every tick.
inline TL::Timeline Populated() {
    TL::Timeline timeline;
    timeline.SetMidiStartTicks(1920);
    timeline.SetMidiEndTicks(7680);
    timeline.SetAudioStartTicks(1000);
    timeline.SetAudioEndTicks(9000);
    timeline.GetTempos().push_back(TL::Tempo(0, 500000));
    timeline.GetTempos().push_back(TL::Tempo(3840, 400000));
    FillBars(timeline, 4);
    timeline.GetKeys().push_back(TL::Key(0, -3, 1));
    timeline.GetPageNums().push_back(TL::PageNum(0, 1));
    timeline.GetPageNums().push_back(TL::PageNum(5760, 2));
    timeline.GetMeters().push_back(TL::Meter(0, 4, 4, 24, 8));
    timeline.GetMeters().push_back(TL::Meter(5760, 6, 8, 36, 8));
    return timeline;
}

}  // namespace timeline_test
