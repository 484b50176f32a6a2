#include "core/Sources/common/file_header.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "core/Sources/common/exceptions.h"

namespace cmn {
namespace {

using HeaderBytes = std::array<char, 10>;

HeaderBytes ReadHeaderBytes(std::istream& in) {
    HeaderBytes bytes{};
    in.read(bytes.data(), bytes.size());
    return bytes;
}

bool FieldIs(const HeaderBytes& bytes, size_t offset, const std::string& text) {
    return text.size() == 4 && std::memcmp(bytes.data() + offset, text.data(), 4) == 0;
}

FileVersion VersionOf(const HeaderBytes& bytes) {
    return {static_cast<uint8_t>(bytes[8]), static_cast<uint8_t>(bytes[9])};
}

FileVersion CheckedVersion(std::istream& in, const std::string& magic, const std::string& type) {
    const HeaderBytes bytes = ReadHeaderBytes(in);
    if (!FieldIs(bytes, 0, magic)) throw FileHeaderError("Not a valid " + magic + " file.");
    if (!FieldIs(bytes, 4, type)) throw FileHeaderError("Not a valid " + type + " file.");
    return VersionOf(bytes);
}

void CopyField(char (&field)[4], const std::string& text) {
    std::memset(field, 0, sizeof field);
    std::memcpy(field, text.data(), std::min<size_t>(4, text.size()));
}

}  // namespace

ZARNFileHeader::ZARNFileHeader(const std::string& vendorId, const std::string& fileType, uint8_t major,
                               uint8_t minor)
    : majorFileVersion_(major), minorFileVersion_(minor) {
    CopyField(vendorId_, vendorId);
    CopyField(fileType_, fileType);
}

void ZARNFileHeader::SetVendorId(const std::string& vendorId) { CopyField(vendorId_, vendorId); }
void ZARNFileHeader::SetFileType(const std::string& fileType) { CopyField(fileType_, fileType); }

bool CheckFileHeader(std::istream& in, const std::string& magic, const std::string& type,
                     const FileVersion& minimum, const FileVersion& next, FileVersion& version) {
    version = CheckedVersion(in, magic, type);
    return minimum <= version && version < next;
}

bool CheckFileHeaderCurrent(std::istream& in, const std::string& magic, const std::string& type,
                            const FileVersion& minimum, const FileVersion& latest, FileVersion& version) {
    version = CheckedVersion(in, magic, type);
    return minimum <= version && version <= latest;
}

FileVersion get_logdata_version(std::istream& in) {
    const HeaderBytes bytes = ReadHeaderBytes(in);
    return FieldIs(bytes, 4, "CHLG") ? VersionOf(bytes) : FileVersion{};
}

FileVersion get_showdata_version(std::istream& in) {
    const HeaderBytes bytes = ReadHeaderBytes(in);
    return FieldIs(bytes, 0, "ZARN") && FieldIs(bytes, 4, "SDAT") ? VersionOf(bytes) : FileVersion{};
}

}  // namespace cmn
