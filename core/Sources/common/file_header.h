#pragma once
// The 10-byte header of every binary file: "ZARN", a type tag, major, minor.
#include <istream>
#include <string>

#include "core/Sources/common/file_version.h"
#include "zarn_core_export.h"

namespace cmn {

// Mirrors the header bytes; the readers and writers use the bytes directly.
class ZARN_CORE_API ZARNFileHeader {
public:
    ZARNFileHeader() = default;
    ZARNFileHeader(const std::string& vendorId, const std::string& fileType, uint8_t major, uint8_t minor);

    std::string GetVendorId() const { return std::string(vendorId_, 4); }
    std::string GetFileType() const { return std::string(fileType_, 4); }
    FileVersion GetFileVersion() const { return {majorFileVersion_, minorFileVersion_}; }
    uint8_t GetMajorFileVersion() const { return majorFileVersion_; }
    uint8_t GetMinorFileVersion() const { return minorFileVersion_; }
    // Texts shorter than four characters are padded with zero bytes.
    void SetVendorId(const std::string& vendorId);
    void SetFileType(const std::string& fileType);
    void SetMajorFileVersion(uint8_t value) { majorFileVersion_ = value; }
    void SetMinorFileVersion(uint8_t value) { minorFileVersion_ = value; }

private:
    char vendorId_[4]{};
    char fileType_[4]{};
    uint8_t majorFileVersion_ = 0;
    uint8_t minorFileVersion_ = 0;
};

// Reads the header, throws FileHeaderError on a wrong magic or tag, stores the
// version (also when the range test fails) and returns minimum <= v < next.
ZARN_CORE_API bool CheckFileHeader(std::istream& in, const std::string& magic, const std::string& type,
                                   const FileVersion& minimum, const FileVersion& next, FileVersion& version);
// The same, returning minimum <= v <= latest.
ZARN_CORE_API bool CheckFileHeaderCurrent(std::istream& in, const std::string& magic, const std::string& type,
                                          const FileVersion& minimum, const FileVersion& latest,
                                          FileVersion& version);

// Version sniffers: consume 10 bytes, never throw, 0.0 for another format.
ZARN_CORE_API FileVersion get_logdata_version(std::istream& in);
ZARN_CORE_API FileVersion get_showdata_version(std::istream& in);

}  // namespace cmn
