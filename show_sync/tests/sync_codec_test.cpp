// The sync messages on the wire: each kind comes back as it was sent, and
// whatever else arrives (cut short, altered, unsigned, signed with another
// key, a plain OSC message) is refused with its reason, never a crash.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "show_sync/Sources/log_transfer.h"
#include "show_sync/Sources/osc_wire.h"
#include "show_sync/Sources/sync_codec.h"

namespace zarn::sync {
namespace {

// Gives each kind the same header, then sets the fields under that kind's case and leaves the rest
// at their defaults. EachKindComesBackAsSent compares the whole message, so a value set here has
// to survive the wire.
SyncMessage Sample(MessageKind kind) {
    SyncMessage message;
    message.kind = kind;
    // All eight bytes differ, so a swapped byte order or a lost half shows in the comparison. The
    // sender below also has its top bit set, beyond what a signed 64-bit number holds.
    message.seq = 0x0102030405060708ull;
    message.epoch = 3;
    message.sender = 0xFEDCBA9876543210ull;
    message.role = Role::Leader;
    message.autoLead = true;
    message.show = {"a1b2c3", "d4e5f6"};
    message.sentNs = 123'456'789'012'345;
    switch (kind) {
        case MessageKind::Heartbeat:
            message.state = {"12", 1920, 123'456'000'000'000, 1, "Vamp", 2, true, 0.5, 1.02, -3, 0.8, 77, 960.5, 1.5, "0f1e2d"};
            break;
        case MessageKind::Command:
            message.command = PlayerCommand::Of(CommandKind::FadeTo).WithSong("3").WithTick(7).WithValue(40.0)
                                  .WithSeconds(2.5).WithFlag(true);
            message.command.at = {"3", 4800, 99'000'000};
            message.logHash = "0f1e2d";
            break;
        case MessageKind::Ping: message.t1 = 42; break;
        case MessageKind::Pong:
            message.t1 = 42;
            message.t2 = 50;
            // A pong's t3 equals its send time here, so the round trip does not cover a pong in
            // which the two differ.
            message.t3 = message.sentNs;
            break;
        case MessageKind::Cue: message.cue = 0xABCDEF; break;
        case MessageKind::LogPart:
            message.logHash = "0f1e2d";
            message.part = 2;
            message.parts = 3;
            // The length keeps the zero in the middle, where a C string would end after 9 bytes.
            // 14 is the 13 characters written plus the literal's own terminator, so the bytes also
            // end in a zero.
            message.bytes = std::string("{\"songs\":\0[]}", 14);
            break;
        case MessageKind::LogRequest: message.logHash = "0f1e2d"; break;
    }
    return message;
}

// The list of kinds is kept by hand: a new kind is covered once it is added here and given its
// case in Sample.
TEST(SyncCodec, EachKindComesBackAsSent) {
    const MessageSigner signer("shared key");
    for (const MessageKind kind :
         {MessageKind::Heartbeat, MessageKind::Command, MessageKind::Ping, MessageKind::Pong, MessageKind::Cue,
          MessageKind::LogPart, MessageKind::LogRequest}) {
        const SyncMessage sent = Sample(kind);
        const std::string bytes = EncodeMessage(sent, signer);
        EXPECT_EQ(bytes.substr(0, 8), std::string("#bundle\0", 8));
        const Decoded decoded = DecodeMessage(bytes.data(), bytes.size(), signer);
        ASSERT_EQ(decoded.status, DecodeStatus::Ok) << static_cast<int>(kind);
        EXPECT_EQ(decoded.message, sent) << static_cast<int>(kind);
    }
}

TEST(SyncCodec, TimeTagRoundTripIsExact) {
    for (const std::int64_t ns : {std::int64_t{0}, std::int64_t{1}, std::int64_t{999'999'999},
                                  std::int64_t{1'000'000'000}, std::int64_t{123'456'789'012'345}}) {
        // A time tag counts fractions of 2^-32 s, about 4.29 to a nanosecond. Cut down both ways,
        // 1 ns would become 4 units, then 0.93 ns, then 0; the conversions have to round so that
        // this comes back as 1.
        EXPECT_EQ(NsFromTimeTag(TimeTagFromNs(ns)), ns);
    }
}

// Works on its own copy, so the good message stays intact for the next case. Toggling a bit
// changes the byte whatever its value; at must lie within the bytes.
std::string Flip(std::string bytes, std::size_t at) {
    bytes[at] = static_cast<char>(bytes[at] ^ 0x01);
    return bytes;
}

TEST(SyncCodec, RefusesWhatIsNotASignedMessageOfOurs) {
    const MessageSigner signer("shared key");
    const std::string good = EncodeMessage(Sample(MessageKind::Heartbeat), signer);
    // The message element alone: everything before the signature's element
    // (its size, address, tags, the blob's size and 32 bytes).
    const std::size_t signatureElement = good.size() - 4 - 24 - 4 - 4 - 32;
    struct Case {
        const char* what;
        std::string bytes;
        DecodeStatus expected;
    };
    // The bundle's header is 16 bytes, so 12 ends inside the time tag and 40 inside the message
    // element. Cutting the last 68 bytes leaves a well-formed bundle, hence Unsigned and not
    // Malformed. The four zeros at the end keep the length a multiple of four, so alignment alone
    // cannot refuse them.
    const std::vector<Case> cases = {
        {"empty", "", DecodeStatus::Malformed},
        {"a plain OSC message", std::string("/zarn/play\0\0,\0\0\0", 16), DecodeStatus::Malformed},
        {"cut in the header", good.substr(0, 12), DecodeStatus::Malformed},
        {"cut in the message", good.substr(0, 40), DecodeStatus::Malformed},
        {"without its signature", good.substr(0, signatureElement), DecodeStatus::Unsigned},
        {"cut in the signature", good.substr(0, good.size() - 4), DecodeStatus::Malformed},
        {"a field altered", Flip(good, 60), DecodeStatus::BadSignature},
        {"the time tag altered", Flip(good, 10), DecodeStatus::BadSignature},
        {"the signature altered", Flip(good, good.size() - 1), DecodeStatus::BadSignature},
        {"bytes after the signature", good + std::string(4, '\0'), DecodeStatus::Malformed},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DecodeMessage(c.bytes.data(), c.bytes.size(), signer).status, c.expected) << c.what;
    }
    // Correct in shape and properly signed, only with another key, so nothing but the comparison
    // of digests can refuse it.
    const std::string otherKey = EncodeMessage(Sample(MessageKind::Heartbeat), MessageSigner("another key"));
    EXPECT_EQ(DecodeMessage(otherKey.data(), otherKey.size(), signer).status, DecodeStatus::BadSignature);
}

// Each message is a Sample with one thing put out of range and is signed with the key that reads
// it, so the signature holds and the refusal has to come from the checks on the fields.
TEST(SyncCodec, SignedButOutOfRangeFieldsAreMalformed) {
    const MessageSigner signer("k");
    SyncMessage command = Sample(MessageKind::Command);
    command.command.kind = static_cast<CommandKind>(99);
    SyncMessage heartbeat = Sample(MessageKind::Heartbeat);
    // Comparisons with NaN are false, so a check written as "below the minimum or above the
    // maximum" would let it through.
    heartbeat.state.volume = 1.0 / 0.0 * 0.0;  // not a number
    SyncMessage longSong = Sample(MessageKind::Heartbeat);
    longSong.state.song = std::string(300, 'x');
    SyncMessage partBeyond = Sample(MessageKind::LogPart);
    // Parts count from 0, so part 3 of 3 is the first one past the end.
    partBeyond.part = partBeyond.parts;
    SyncMessage noParts = Sample(MessageKind::LogPart);
    noParts.parts = 0;
    noParts.part = 0;
    SyncMessage longPart = Sample(MessageKind::LogPart);
    longPart.bytes = std::string(kLogPartBytes + 1, 'x');
    for (const SyncMessage& message : {command, heartbeat, longSong, partBeyond, noParts, longPart}) {
        const std::string bytes = EncodeMessage(message, signer);
        EXPECT_EQ(DecodeMessage(bytes.data(), bytes.size(), signer).status, DecodeStatus::Malformed);
    }
}

// The other tests would pass with any digest that agrees with itself; a published vector shows
// that this one is standard HMAC-SHA256.
TEST(MessageSigner, MatchesTheHmacSha256TestVector) {
    // RFC 4231, test case 2.
    const MessageSigner signer("Jefe");
    const std::string digest = signer.Sign("what do ya want for nothing?");
    std::string hex;
    // Unsigned, because a signed 0xdc would shift to a negative index into the digits.
    for (const unsigned char byte : digest) {
        static const char* const digits = "0123456789abcdef";
        hex += digits[byte >> 4];
        hex += digits[byte & 15];
    }
    EXPECT_EQ(hex, "5bdcc146bf60754e6a042426089575c75a003f089d2739839dec58b964ec3843");
    EXPECT_TRUE(signer.Verify("what do ya want for nothing?", digest));
    EXPECT_FALSE(signer.Verify("what do ya want for nothing!", digest));
    // The 31 bytes left are all from the right digest; the length alone has to refuse them.
    EXPECT_FALSE(signer.Verify("what do ya want for nothing?", digest.substr(1)));
}

}  // namespace
}  // namespace zarn::sync
