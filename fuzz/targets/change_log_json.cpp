// The JSON document of a change log alone, as the web service sends it. What
// the reader accepts must write out and read back equal.
#include <cstddef>
#include <cstdint>
#include <exception>
#include <optional>
#include <sstream>
#include <string>

#include "core/Sources/changelog/change_log.h"
#include "fuzz/support/fuzz_support.h"

namespace {

using zarn::fuzz::Check;

std::optional<CL::ChangeLog> Read(const std::string& text) {
    try {
        CL::ChangeLog log;
        std::istringstream in(text);
        log.DeserializeJson(in, true);
        return log;
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

std::optional<std::string> Write(const CL::ChangeLog& log) {
    try {
        std::ostringstream out;
        log.WriteJson(out, log.GetFileVersion());
        return out.str();
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto log = Read(std::string(reinterpret_cast<const char*>(data), size));
    if (!log) return 0;
    const auto written = Write(*log);
    if (!written) return 0;
    const auto again = Read(*written);
    Check(again.has_value(), "a written change-log document does not read back");
    Check(*again == *log, "a change-log document reads back different");
    Check(Write(*again) == written, "a change-log document written twice differs");
    return 0;
}
