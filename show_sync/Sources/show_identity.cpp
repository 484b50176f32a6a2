/*
 * Computes SHA-256 digests as lowercase hex with Crypto++ pipelines, for files and for bytes in
 * memory.
 */
#include "show_sync/Sources/show_identity.h"

#include <cryptopp/files.h>
#include <cryptopp/filters.h>
#include <cryptopp/hex.h>
#include <cryptopp/sha.h>

#include <exception>

namespace zarn::sync {

std::string FileHash(const std::string& path) {
    try {
        CryptoPP::SHA256 hash;
        std::string hex;
        // The source owns the chained filters and deletes them. The true argument pumps the whole
        // file inside the constructor, so hex is complete once the statement ends.
        CryptoPP::FileSource(path.c_str(), true,
                             new CryptoPP::HashFilter(hash, new CryptoPP::HexEncoder(new CryptoPP::StringSink(hex), false)));
        return hex;
    } catch (const std::exception&) {
        return "unreadable";
    }
}

std::string BytesHash(std::string_view bytes) {
    CryptoPP::SHA256 hash;
    std::string hex;
    CryptoPP::StringSource(reinterpret_cast<const CryptoPP::byte*>(bytes.data()), bytes.size(), true,
                           new CryptoPP::HashFilter(hash, new CryptoPP::HexEncoder(new CryptoPP::StringSink(hex), false)));
    return hex;
}

ShowIdentity IdentityOf(const std::string& showDataFile, const std::string& changeLogFile) {
    // A file that cannot be read does not throw here but puts "unreadable" in its field.
    return {FileHash(showDataFile), FileHash(changeLogFile)};
}

}  // namespace zarn::sync
