#pragma once
// Texts inside event records. A record cut short by the end of the stream
// leaves the stream failed instead of throwing, so the block reader can stop
// at the record that failed; writers check every text before writing a byte.
#include <istream>
#include <string>

namespace CL {

// A str8; empty, with the stream failed, when no length byte is left.
std::string ReadRecordText(std::istream& in);

// Refuses a text that a str8 cannot hold, with WriteString8's error.
void CheckRecordText(const std::string& text);

}  // namespace CL
