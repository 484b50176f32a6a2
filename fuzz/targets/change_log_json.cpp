// The JSON document of a change log alone, as the web service sends it. What
// the reader accepts must write out and read back equal.
#include <cstddef>
#include <cstdint>
#include <exception>
#include <optional>
#include <sstream>
#include <string>

#include "core/Sources/changelog/change_log.h"
#include "core/Sources/common/file_version.h"
#include "fuzz/support/fuzz_support.h"

namespace {

using zarn::fuzz::Check;

// The reason of the last refusal, for the report of a finding.
std::string gRefusal;

std::optional<CL::ChangeLog> Read(const std::string& text) {
    try {
        CL::ChangeLog log;
        std::istringstream in(text);
        log.DeserializeJson(in, true);
        return log;
    } catch (const std::exception& e) {
        gRefusal = e.what();
        return std::nullopt;
    }
}

std::optional<std::string> Write(const CL::ChangeLog& log) {
    try {
        std::ostringstream out;
        // As the program saves: the latest version.
        log.WriteJson(out, CL::LatestJsonFileVersion);
        return out.str();
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto log = Read(std::string(reinterpret_cast<const char*>(data), size));
    // A newer document is read but never written: that would drop what this
    // reader did not understand.
    if (!log || log->ReadOnly()) return 0;
    const auto written = Write(*log);
    if (!written) return 0;
    const auto again = Read(*written);
    if (!again) zarn::fuzz::Fail("a written change-log document does not read back: " + gRefusal + "\n" + *written);
    Check(*again == *log, "a change-log document reads back different");
    Check(Write(*again) == written, "a change-log document written twice differs");
    return 0;
}
