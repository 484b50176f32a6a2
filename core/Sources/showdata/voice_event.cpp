/*
 * Validates and prints one timed voice event; a status kind passes only if the shared status table
 * lists it and both data bytes fit in seven bits.
 */
#include "core/Sources/showdata/voice_event.h"

#include "core/Sources/std_midi/status_names.h"

namespace zarn_midi {

bool VoiceEvent::IsValidVoiceEvent() const {
    return std_midi::sb::voice_status_bytes.contains(GetStatusType()) && GetData1() < 0x80 && GetData2() < 0x80;
}

void VoiceEvent::WriteString(std::ostream& out) const {
    out << tick_ << ": ";
    message_.WriteString(out);
}

std::ostream& operator<<(std::ostream& out, const VoiceEvent& event) {
    event.WriteString(out);
    return out;
}

}  // namespace zarn_midi
