#pragma once
// A show file's size, modification time and SHA-256 digest, for comparing a
// local copy with a server's file by file.
#include <cstdint>
#include <exception>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "zarn_core_export.h"

namespace zarn::meta {

struct ZARN_CORE_API JsonFileMetadataError : public std::exception {
    JsonFileMetadataError(const std::string& message, const std::string& typeName);
    ~JsonFileMetadataError() override;
    const char* what() const noexcept override { return whatText.c_str(); }

    std::string message;
    std::string typeName;
    std::string whatText;
};

struct ZARN_CORE_API JsonFileMetadataIoError : public JsonFileMetadataError {
    explicit JsonFileMetadataIoError(const std::string& message);
    ~JsonFileMetadataIoError() override;
};

struct ZARN_CORE_API JsonFileMetadataBadData : public JsonFileMetadataError {
    explicit JsonFileMetadataBadData(const std::string& message);
    ~JsonFileMetadataBadData() override;
};

// Seconds since 1970-01-01 UTC of the file's last modification.
ZARN_CORE_API double GetModifiedTime(const std::string& path);

class ZARN_CORE_API FileMetadata {
public:
    FileMetadata() = default;
    FileMetadata(uint64_t size, double modified, std::vector<uint8_t> checksum);
    FileMetadata(const FileMetadata&) = default;
    FileMetadata& operator=(const FileMetadata&) = default;
    virtual ~FileMetadata();

    // Throws JsonFileMetadataIoError "<path> is not a valid file" when the
    // path cannot be examined.
    static FileMetadata CreateWithFileName(const std::string& path, bool withChecksum);
    static FileMetadata CreateWithMetadata(uint64_t size, double modified, std::vector<uint8_t> checksum);

    // Streams the named file through SHA-256 in fixed-size blocks.
    void CreateChecksum();
    // Both digests present and equal.
    bool GetMatchesChecksum(const FileMetadata& other) const;
    bool GetMatchesAll(const FileMetadata& other) const;

    const std::string& FileName() const { return name_; }
    uint64_t Size() const { return size_; }
    double Modified() const { return modified_; }
    std::vector<uint8_t> Checksum() const { return checksum_; }

private:
    std::string name_;
    uint64_t size_ = 0;
    double modified_ = 0;
    std::vector<uint8_t> checksum_;
};

// File name -> metadata, as a server sends it:
// {"name": [size, modified, "hex digest"], ...}
class ZARN_CORE_API ZarnFileMetadataDict {
public:
    using Map = std::unordered_map<std::string, FileMetadata>;

    // Invalid JSON or another layout: JsonFileMetadataBadData.
    static std::unique_ptr<ZarnFileMetadataDict> CreateFromString(const std::string& json);

    FileMetadata& operator[](const std::string& name) { return data_[name]; }
    const Map& Data() const { return data_; }
    uint64_t TotalSize() const;

private:
    Map data_;
};

}  // namespace zarn::meta
