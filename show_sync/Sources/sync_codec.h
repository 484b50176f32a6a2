#pragma once
// The sync messages on the wire: one OSC bundle whose time tag is the
// sender's clock when it sent, holding the message and, last, its HMAC-SHA256
// signature over every byte before the signature's element.
//
//   #bundle <time tag> [size /zarn/sync/<kind> ,<tags> header... fields...]
//                      [size /zarn/sync/signature ,b <32 bytes>]
#include <cstddef>
#include <optional>
#include <string>

#include "show_sync/Sources/message_signer.h"
#include "show_sync/Sources/sync_message.h"

namespace zarn::sync {

std::string EncodeMessage(const SyncMessage& message, const MessageSigner& signer);

enum class DecodeStatus {
    Ok,
    // Not a sync bundle, a field cut short or out of range.
    Malformed,
    // No signature element.
    Unsigned,
    // A signature that the shared key did not make.
    BadSignature,
};

struct Decoded {
    DecodeStatus status = DecodeStatus::Malformed;
    SyncMessage message;  // valid with Ok
};

// Never throws: whatever the bytes, a status.
Decoded DecodeMessage(const char* data, std::size_t size, const MessageSigner& signer);

}  // namespace zarn::sync
