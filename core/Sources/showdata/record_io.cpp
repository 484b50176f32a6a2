#include "core/Sources/showdata/record_io.h"

#include <array>
#include <ios>

#include "core/Sources/common/binary_io.h"
#include "core/Sources/showdata/showdata_errors.h"

namespace zarn_midi::detail {

std::string ReadTag(std::istream& in) {
    std::array<char, 4> tag{};
    in.read(tag.data(), tag.size());
    return std::string(tag.data(), tag.size());
}

void WriteTag(std::ostream& out, const char (&tag)[5]) { out.write(tag, 4); }

void RaiseStreamFailures(std::istream& in) {
    in.exceptions(std::ios::failbit | std::ios::badbit | std::ios::eofbit);
}

bool CountFits(std::istream& in, uint64_t count, uint64_t recordBytes, const std::string& what) {
    if (count == 0) return true;
    if (in.tellg() < 0) return false;
    const uint64_t left = zarn::BytesLeft(in);
    if (count <= left / recordBytes) return true;
    const std::string message =
        kit::format("%s counts %llu, more than the %llu bytes left can hold", what.c_str(),
                    static_cast<unsigned long long>(count), static_cast<unsigned long long>(left));
    if (in.exceptions() & std::ios::failbit) throw std::ios_base::failure(message);
    in.setstate(std::ios::failbit);
    throw ShowDataError(message);
}

void CheckString8(const std::string& text) {
    if (text.size() > 255) throw std::length_error("String length is limited to 256 characters");
}

bool HasLabels(const cmn::FileVersion& version) { return version >= cmn::FileVersion(3, 1); }

}  // namespace zarn_midi::detail
