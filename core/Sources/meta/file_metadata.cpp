/*
 * Gathers size, modification time and SHA-256 digest of files, either from the local disk or from
 * a server's JSON listing, so that the two can be compared. Local entries carry a name, through
 * which the digest is computed on request; parsed entries carry their name only as the key in the
 * dictionary. A missing digest is an empty vector and never counts as a match. Problems with files
 * and problems with the listing are reported as separate exception types with a common base.
 */
#include "core/Sources/meta/file_metadata.h"

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string_view>
#include <utility>
#include <vector>

#include <cryptopp/sha.h>

#include "core/Sources/common/hex.h"
#include "kit/rapidjson.h"

namespace zarn::meta {

namespace {

// An empty text passes too and stands for an entry without digits. The cast is needed because
// isxdigit is undefined for negative char values.
bool IsHexDigest(std::string_view text) {
    if (text.starts_with("0x") || text.starts_with("0X")) text.remove_prefix(2);
    return std::all_of(text.begin(), text.end(), [](char c) { return std::isxdigit(static_cast<unsigned char>(c)); });
}

}  // namespace

// The full text is joined here, so what() can be noexcept and return a pointer that stays valid as
// long as the exception does.
JsonFileMetadataError::JsonFileMetadataError(const std::string& message_, const std::string& typeName_)
    : message(message_), typeName(typeName_), whatText(typeName_ + message_) {}
JsonFileMetadataError::~JsonFileMetadataError() = default;

JsonFileMetadataIoError::JsonFileMetadataIoError(const std::string& message_)
    : JsonFileMetadataError(message_, "JsonFileMetadataIoError") {}
JsonFileMetadataIoError::~JsonFileMetadataIoError() = default;

JsonFileMetadataBadData::JsonFileMetadataBadData(const std::string& message_)
    : JsonFileMetadataError(message_, "JsonFileMetadataBadData") {}
JsonFileMetadataBadData::~JsonFileMetadataBadData() = default;

double GetModifiedTime(const std::string& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) throw JsonFileMetadataIoError(path + " is not a valid file");
    // Whole seconds only: a file changed at 100.75 reports 100.
    return static_cast<double>(info.st_mtim.tv_sec);
}

FileMetadata::FileMetadata(uint64_t size, double modified, std::vector<uint8_t> checksum)
    : size_(size), modified_(modified), checksum_(std::move(checksum)) {}

FileMetadata::~FileMetadata() = default;

FileMetadata FileMetadata::CreateWithFileName(const std::string& path, bool withChecksum) {
    FileMetadata metadata;
    // Must be set before CreateChecksum, which opens the file by this name.
    metadata.name_ = path;
    try {
        // This exception never leaves the function: the catch below turns it, like any other
        // failure here, into the one I/O error.
        if (!std::filesystem::is_regular_file(path)) throw std::runtime_error("not a file");
        metadata.size_ = std::filesystem::file_size(path);
        metadata.modified_ = GetModifiedTime(path);
    } catch (...) {
        throw JsonFileMetadataIoError(path + " is not a valid file");
    }
    // Without this step the digest stays empty, and GetMatchesChecksum and GetMatchesAll answer
    // false.
    if (withChecksum) metadata.CreateChecksum();
    return metadata;
}

// The result has no file name, so CreateChecksum has nothing to open on it.
FileMetadata FileMetadata::CreateWithMetadata(uint64_t size, double modified, std::vector<uint8_t> checksum) {
    return FileMetadata(size, modified, std::move(checksum));
}

void FileMetadata::CreateChecksum() {
    // Large blocks straight into the hash: close to the in-memory speed, and
    // memory stays flat whatever the file's size.
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(name_.c_str(), "rb"), &std::fclose);
    if (!file) throw JsonFileMetadataIoError(name_ + " is not a valid file");
    CryptoPP::SHA256 hash;
    std::vector<uint8_t> block(1u << 20);
    size_t got = 0;
    while ((got = std::fread(block.data(), 1, block.size(), file.get())) > 0) hash.Update(block.data(), got);
    // fread returns 0 at the end of the file and on a read error alike; without this check a
    // partly read file would get a digest that looks valid.
    if (std::ferror(file.get())) throw JsonFileMetadataIoError(name_ + " is not a valid file");
    std::vector<uint8_t> digest(CryptoPP::SHA256::DIGESTSIZE);
    hash.Final(digest.data());
    // Assigned last, so a failure above leaves an earlier digest in place.
    checksum_ = std::move(digest);
}

bool FileMetadata::GetMatchesChecksum(const FileMetadata& other) const {
    // The emptiness tests keep two entries without digests from counting as equal.
    return !checksum_.empty() && !other.checksum_.empty() && checksum_ == other.checksum_;
}

bool FileMetadata::GetMatchesAll(const FileMetadata& other) const {
    // Times are compared exactly, so even a fraction of a second makes two entries differ.
    return GetMatchesChecksum(other) && size_ == other.size_ && modified_ == other.modified_;
}

std::unique_ptr<ZarnFileMetadataDict> ZarnFileMetadataDict::CreateFromString(const std::string& json) {
    rapidjson::Document document;
    // Iterative: the server's bytes decide the nesting, the call stack must not.
    document.Parse<rapidjson::kParseIterativeFlag>(json.c_str(), json.size());
    if (document.HasParseError()) throw JsonFileMetadataBadData("No JSON object found Data.");
    if (!document.IsObject()) throw JsonFileMetadataBadData("The metadata root is not an object.");

    auto dict = std::make_unique<ZarnFileMetadataDict>();
    // Read through a const view: iterators of one kind compare unambiguously.
    const rapidjson::Value& root = document;
    // If a name occurs twice, the later entry replaces the earlier one. A single bad entry rejects
    // the whole listing.
    for (const auto& member : root.GetObject()) {
        const std::string name(member.name.GetString(), member.name.GetStringLength());
        const auto& value = member.value;
        // The length must be known before the elements are read by index below.
        if (!value.IsArray() || value.Size() != 3) {
            throw JsonFileMetadataBadData(name + ": expected [size, modified, checksum].");
        }
        const auto& size = value[0];
        const auto& modified = value[1];
        const auto& checksum = value[2];
        // The size must be a non-negative integer, while the time may be an integer or a fraction.
        if (!size.IsUint64() || !modified.IsNumber() || !checksum.IsString()) {
            throw JsonFileMetadataBadData(name + ": expected [size, modified, checksum].");
        }
        // Hex digits only (after an optional "0x"): the generic conversion
        // would take a blank or sign inside a pair ("0a-1") as a number.
        const std::string_view digits(checksum.GetString(), checksum.GetStringLength());
        if (!IsHexDigest(digits)) throw JsonFileMetadataBadData(name + ": expected [size, modified, checksum].");
        std::vector<uint8_t> digest = convertHexToVec(std::string(digits));
        (*dict)[name] = FileMetadata::CreateWithMetadata(size.GetUint64(), modified.GetDouble(), std::move(digest));
    }
    return dict;
}

uint64_t ZarnFileMetadataDict::TotalSize() const {
    uint64_t total = 0;
    for (const auto& [name, metadata] : data_) total += metadata.Size();
    return total;
}

}  // namespace zarn::meta
