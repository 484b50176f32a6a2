#include "core/Sources/std_midi/voice_message.h"

#include <ios>

#include "core/Sources/std_midi/status_names.h"

namespace std_midi {

void VoiceMessage::WriteString(std::ostream& out) const {
    const auto name = sb::status_names.find(GetCode());
    if (name != sb::status_names.end()) out << name->second;
    const auto flags = out.flags();
    out << "(" << "status=" << "0x" << std::hex << static_cast<unsigned>(status_) << std::dec << ", "
        << "data1=" << static_cast<unsigned>(data1_) << ", " << "data2=" << static_cast<unsigned>(data2_) << ")";
    out.flags(flags);
}

}  // namespace std_midi
