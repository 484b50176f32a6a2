/*
 * Builds the display text of wrapped timeline entries anew on each call, reading through the
 * stored pointers. No text is cached here, so a change to an entry shows in the next text.
 */
#include "player_core/Sources/gui_update/gui_values.h"

#include "core/Sources/timeline/display_strings.h"

namespace gui {

BarsBeats::~BarsBeats() = default;
std::string BarsBeats::value() const { return as_string(*entry_); }

Key::~Key() = default;
std::string Key::value() const { return as_string(*entry_); }

Meter::~Meter() = default;
std::string Meter::value() const { return as_string(*entry_); }

PageNum::~PageNum() = default;
std::string PageNum::value() const { return std::to_string(entry_->page_number()); }

Tempo::~Tempo() = default;
std::string Tempo::value() const { return meter_ != nullptr ? as_string(*entry_, *meter_) : as_string(*entry_); }

}  // namespace gui
