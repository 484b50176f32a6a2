// Change-log files come from the show service and from our own saves, in the
// binary or the JSON form. What the reader accepts must save and reopen equal.
#include <cstddef>
#include <cstdint>
#include <exception>
#include <optional>
#include <vector>

#include "core/Sources/changelog/change_log.h"
#include "fuzz/support/fuzz_support.h"

namespace {

using zarn::fuzz::Check;

std::optional<CL::ChangeLog> Read(const std::vector<uint8_t>& bytes) {
    try {
        return CL::ChangeLog(bytes);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

// A read-only log, or a value the writer refuses, is never written.
std::optional<std::vector<uint8_t>> Save(const CL::ChangeLog& log) {
    try {
        return log.SaveToVector();
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

// The stored values of fermatas and ambient sounds have no field in the JSON
// form: a save as JSON resets them to 0 (the program makes them 0 anyway),
// and playback never reads them.
void DropJsonlessValues(CL::ChangeLog& log) {
    for (const auto& entry : log.GetSongLogs()) {
        for (auto& fermata : entry.second->GetFermatas()) fermata.int_value(0);
        for (auto& ambient : entry.second->GetSfxAmbients()) ambient.int_value(0);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto log = Read(std::vector<uint8_t>(data, data + size));
    if (!log) return 0;
    const auto saved = Save(*log);
    if (!saved) return 0;
    const auto again = Read(*saved);
    Check(again.has_value(), "a saved change log does not reopen");
    if (!saved->empty() && saved->front() == '{') DropJsonlessValues(*log);
    Check(*again == *log, "a saved change log reopens different");
    Check(Save(*again) == saved, "a change log saved twice differs");
    return 0;
}
