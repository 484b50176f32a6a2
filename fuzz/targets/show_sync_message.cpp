// The backup link's datagrams arrive from anyone on the show network. Any
// bytes decode to a status, never a crash; a message that decodes encodes
// again to the same message. The first byte chooses: the bytes as they
// come (nearly all refused at the signature), or the bytes as a bundle's
// message element signed with the key, so the field reader is reached.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/support/fuzz_support.h"
#include "show_sync/Sources/osc_wire.h"
#include "show_sync/Sources/sync_codec.h"

namespace {

using zarn::fuzz::Check;
using zarn::sync::DecodeMessage;
using zarn::sync::DecodeStatus;
using zarn::sync::MessageSigner;

const MessageSigner& Signer() {
    static const MessageSigner signer("fuzz key");
    return signer;
}

// "#bundle", a time tag, the element, and a signature over them.
std::string SignedBundle(const uint8_t* data, size_t size) {
    zarn::sync::OscWriter out;
    out.String("#bundle");
    out.UInt64(0x0000000100000000ull);
    std::string element(reinterpret_cast<const char*>(data), size);
    element.append((4 - element.size() % 4) % 4, '\0');
    out.Int32(static_cast<int32_t>(element.size()));
    std::string bytes = out.Take() + element;
    zarn::sync::OscWriter signature;
    const std::size_t at = signature.OpenElement();
    signature.String("/zarn/sync/signature");
    signature.String(",b");
    signature.Blob(Signer().Sign(bytes));
    signature.CloseElement(at);
    return bytes + signature.Take();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    uint8_t selector = 0;
    if (!zarn::fuzz::TakeSelector(data, size, selector)) return 0;
    const std::string bytes =
        selector % 2 == 0 ? std::string(reinterpret_cast<const char*>(data), size) : SignedBundle(data, size);
    const zarn::sync::Decoded decoded = DecodeMessage(bytes.data(), bytes.size(), Signer());
    if (decoded.status != DecodeStatus::Ok) return 0;
    const std::string again = zarn::sync::EncodeMessage(decoded.message, Signer());
    const zarn::sync::Decoded back = DecodeMessage(again.data(), again.size(), Signer());
    Check(back.status == DecodeStatus::Ok, "a decoded message encodes to one that decodes");
    Check(back.message == decoded.message, "a decoded message comes back the same");
    return 0;
}
