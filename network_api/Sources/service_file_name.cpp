#include "network_api/Sources/service_file_name.h"

#include <stdexcept>

#include "kit/format.h"

namespace zarn::networking {

bool IsSingleFileName(const std::string& name) {
    return !name.empty() && name != "." && name != ".." &&
           name.find_first_of(std::string("/\\\0", 3)) == std::string::npos;
}

void RequireServiceFileName(const std::string& name) {
    if (IsSingleFileName(name)) return;
    std::string shown;
    for (const char c : name) {
        const auto byte = static_cast<unsigned char>(c);
        shown += byte < 0x20 || byte == 0x7F ? kit::format("\\x%02X", unsigned{byte}) : std::string(1, c);
    }
    throw std::runtime_error("Unsafe file name from the service: \"" + shown + "\"");
}

}  // namespace zarn::networking
