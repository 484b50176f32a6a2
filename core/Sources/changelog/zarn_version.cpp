#include "core/Sources/changelog/zarn_version.h"

#include <sstream>
#include <stdexcept>
#include <vector>

#include "core/Sources/common/binary_io.h"
#include "core/Sources/common/string_utils.h"
#include "kit/format.h"

namespace cmn {
namespace {

uint16_t PartNumber(const std::string& part) {
    const auto first = part.find_first_not_of(' ');
    const auto last = part.find_last_not_of(' ');
    std::istringstream in(first == std::string::npos ? std::string() : part.substr(first, last - first + 1));
    uint16_t value = 0;
    in >> value;
    return value;
}

}  // namespace

ZARNVersion::ZARNVersion(const std::string& text) { SetWithString(text); }

ZARNVersion::ZARNVersion(std::istream& in) {
    major_ = ReadUInt16(in);
    minor_ = ReadUInt16(in);
}

ZARNVersion::ZARNVersion(std::istream& in, const FileVersion&) : ZARNVersion(in) {}

std::string ZARNVersion::GetAsString() const {
    return kit::format("%u.%u", static_cast<unsigned>(major_), static_cast<unsigned>(minor_));
}

void ZARNVersion::SetWithString(const std::string& text) {
    const std::vector<std::string> parts = SplitString(text, '.', -1);
    if (!parts.empty()) major_ = PartNumber(parts[0]);
    if (parts.size() < 2) throw std::out_of_range("invalid vector subscript");
    minor_ = PartNumber(parts[1]);
}

void ZARNVersion::WriteBinary(std::ostream& out) const {
    WriteUInt16(out, major_);
    WriteUInt16(out, minor_);
}

void ZARNVersion::WriteBinary(std::ostream& out, const FileVersion&) const { WriteBinary(out); }

void ZARNVersion::WriteString(std::ostream& out) const {
    out << "ZARNVersion(" << major_ << ", " << minor_ << ")";
}

std::ostream& operator<<(std::ostream& out, const ZARNVersion& version) {
    version.WriteString(out);
    return out;
}

}  // namespace cmn
