#include "networking/Sources/received_file.h"

#include <filesystem>

namespace zarn::networking {

void ReceiveIntoFile(const std::string& target, const std::function<void(std::ofstream&)>& write) {
    const std::filesystem::path temp = target + ".tmp";
    try {
        std::ofstream out;
        out.exceptions(std::ios::failbit | std::ios::badbit);
        out.open(temp, std::ios::binary | std::ios::trunc);
        write(out);
        out.close();
        std::filesystem::rename(temp, target);
    } catch (...) {
        std::error_code ignored;
        std::filesystem::remove(temp, ignored);
        throw;
    }
}

}  // namespace zarn::networking
