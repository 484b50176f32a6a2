#include "musical_ui/controllers/Sources/show_read_failure.h"

#include <filesystem>
#include <ios>

#include "midi/Sources/midi_errors.h"
#include "player_core/Sources/interface/interface_errors.h"

namespace zarn::qt {

bool IsShowReadFailure(const std::exception& error) {
    // The facade wraps whatever its readers throw into these, naming the
    // file: a damaged file may fail in any way, a reader's own logic error
    // included.
    if (dynamic_cast<const NoShowData*>(&error) || dynamic_cast<const NoChangeLog*>(&error) ||
        dynamic_cast<const ShowDataUnreadable*>(&error)) {
        return true;
    }
    // The show folder itself, listed or opened.
    if (dynamic_cast<const std::filesystem::filesystem_error*>(&error) ||
        dynamic_cast<const std::ios_base::failure*>(&error)) {
        return true;
    }
    // The output device (or the WAV file) the engine plays through.
    return dynamic_cast<const MidiDeviceUnavailable*>(&error) != nullptr;
}

}  // namespace zarn::qt
