// Show data files come from the show service, plain or in the Dovetone
// variant (first input byte: even plain, odd Dovetone). What the reader
// accepts must write out and read back equal.
#include <cstddef>
#include <cstdint>
#include <exception>
#include <optional>
#include <sstream>
#include <string>

#include "core/Sources/showdata/dovetone_show_data.h"
#include "core/Sources/showdata/dovetone_show_data_packager.h"
#include "core/Sources/showdata/show_data.h"
#include "fuzz/support/fuzz_support.h"

namespace {

using zarn::fuzz::Check;

template <class Show>
std::optional<Show> Read(const std::string& bytes) {
    try {
        std::istringstream in(bytes);
        return Show(in);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

// What the writer refuses (a count that does not fit its field) was never
// written, so it cannot fail to read back.
std::optional<std::string> WritePlain(const zarn_midi::ShowData& show) {
    try {
        std::ostringstream out;
        show.WriteBinary(out, show.GetFileVersion());
        return out.str();
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

std::optional<std::string> WriteDovetone(const dt::DovetoneShowData& show) {
    try {
        dt::DovetoneShowDataPackager packager;
        packager = static_cast<const zarn_midi::ShowData&>(show);
        packager.SetTrackOrder(show.GetTrackOrder());
        std::ostringstream out;
        packager.WriteBinary(out, show.GetFileVersion());
        return out.str();
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

void Plain(const std::string& bytes) {
    const auto show = Read<zarn_midi::ShowData>(bytes);
    if (!show) return;
    const auto written = WritePlain(*show);
    if (!written) return;
    const auto again = Read<zarn_midi::ShowData>(*written);
    Check(again.has_value(), "written show data does not read back");
    Check(*again == *show, "show data read back differs");
    Check(WritePlain(*again) == written, "show data written twice differs");
}

void Dovetone(const std::string& bytes) {
    const auto show = Read<dt::DovetoneShowData>(bytes);
    if (!show) return;
    const auto written = WriteDovetone(*show);
    if (!written) return;
    const auto again = Read<dt::DovetoneShowData>(*written);
    Check(again.has_value(), "written Dovetone show data does not read back");
    Check(*again == *show, "Dovetone show data read back differs");
    Check(again->GetOrderedTracks() == show->GetOrderedTracks(), "Dovetone track order read back differs");
    Check(WriteDovetone(*again) == written, "Dovetone show data written twice differs");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    uint8_t selector = 0;
    if (!zarn::fuzz::TakeSelector(data, size, selector)) return 0;
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    if (selector % 2 == 0) {
        Plain(bytes);
    } else {
        Dovetone(bytes);
    }
    return 0;
}
