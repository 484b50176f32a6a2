#pragma once
// Signs and checks the sync messages with HMAC-SHA256 under the key both
// machines share. The key stays in this object: it is never printed.
#include <string>
#include <string_view>

namespace zarn::sync {

class MessageSigner {
public:
    static constexpr std::size_t kSignatureSize = 32;
    // An empty key signs too, but every machine on the network knows it:
    // the settings refuse to run a link without one.
    explicit MessageSigner(std::string key) : key_(std::move(key)) {}
    std::string Sign(std::string_view bytes) const;
    // Compared in constant time.
    bool Verify(std::string_view bytes, std::string_view signature) const;

private:
    std::string key_;
};

}  // namespace zarn::sync
