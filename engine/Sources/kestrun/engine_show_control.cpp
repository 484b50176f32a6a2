#include "engine/Sources/kestrun/engine_show_control.h"

namespace ke2 {

EngineShowControl::EngineShowControl(ActiveSongNumber& songNumber, const zarn_midi::ShowData& show,
                                     UserControls& controls)
    : ShowControl(songNumber, show), howToPlay_(controls) {}

EngineShowControl::~EngineShowControl() = default;

}  // namespace ke2
