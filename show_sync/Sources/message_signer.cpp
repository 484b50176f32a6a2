#include "show_sync/Sources/message_signer.h"

#include <cryptopp/hmac.h>
#include <cryptopp/sha.h>

namespace zarn::sync {

namespace {
using Hmac = CryptoPP::HMAC<CryptoPP::SHA256>;

Hmac MakeHmac(const std::string& key) {
    return Hmac(reinterpret_cast<const CryptoPP::byte*>(key.data()), key.size());
}
}  // namespace

std::string MessageSigner::Sign(std::string_view bytes) const {
    Hmac hmac = MakeHmac(key_);
    std::string digest(kSignatureSize, '\0');
    hmac.Update(reinterpret_cast<const CryptoPP::byte*>(bytes.data()), bytes.size());
    hmac.Final(reinterpret_cast<CryptoPP::byte*>(digest.data()));
    return digest;
}

bool MessageSigner::Verify(std::string_view bytes, std::string_view signature) const {
    if (signature.size() != kSignatureSize) return false;
    Hmac hmac = MakeHmac(key_);
    hmac.Update(reinterpret_cast<const CryptoPP::byte*>(bytes.data()), bytes.size());
    return hmac.Verify(reinterpret_cast<const CryptoPP::byte*>(signature.data()));
}

}  // namespace zarn::sync
