#pragma once
// Writes a file that arrives from the network: the bytes go to "<target>.tmp",
// which replaces the target only after the last byte was written and the file
// closed cleanly. On any failure the temporary file is removed and an existing
// target keeps its content. The stream throws on failbit and badbit, so a full
// disk fails the command instead of leaving a short file behind.
#include <fstream>
#include <functional>
#include <string>

namespace zarn::networking {

void ReceiveIntoFile(const std::string& target, const std::function<void(std::ofstream&)>& write);

}  // namespace zarn::networking
