/*
 * Turns a SyncMessage into a signed OSC bundle and back. kForms gives each kind its address and
 * type tags, while WriteFields and ReadFields walk the same fields in the same order, so a change
 * to a field has to be made in all three. Decoding goes from the outside in: bundle framing,
 * signature over the raw bytes, address and tags, then field values, which are parsed only after
 * the signature has matched. The reader and the small field helpers report bad input by throwing,
 * and DecodeMessage turns that into a status.
 */
#include "show_sync/Sources/sync_codec.h"

#include <cmath>
#include <exception>
#include <string_view>

#include "show_sync/Sources/log_transfer.h"
#include "show_sync/Sources/osc_wire.h"

namespace zarn::sync {

namespace {

// The explicit length keeps the terminating zero in the view; built from the literal alone, it
// would end after seven characters.
constexpr std::string_view kBundle{"#bundle\0", 8};
constexpr std::string_view kSignatureAddress = "/zarn/sync/signature";
// The fields every kind begins with: seq, epoch, sender, role, whether it
// leads by an automatic takeover, the show's identity.
constexpr std::string_view kHeaderTags = "hhhiiss";
// Names, songs and hashes are short; anything longer is not ours.
constexpr std::size_t kMaxText = 256;

// One row per message kind, searched by kind when encoding and by address when decoding.
struct KindForm {
    MessageKind kind;
    std::string_view address;
    std::string_view tags;  // after the header's
};

// One letter per field, in the order WriteFields and ReadFields use. With the header's tags in
// front, a ping's full tag string is ",hhhiissh".
constexpr KindForm kForms[] = {
    {MessageKind::Heartbeat, "/zarn/sync/heartbeat", "sihisiiddidhdds"},
    {MessageKind::Command, "/zarn/sync/command", "isiddisihs"},
    {MessageKind::Ping, "/zarn/sync/ping", "h"},
    {MessageKind::Pong, "/zarn/sync/pong", "hh"},
    {MessageKind::Cue, "/zarn/sync/cue", "h"},
    {MessageKind::LogPart, "/zarn/sync/logpart", "siib"},
    {MessageKind::LogRequest, "/zarn/sync/logrequest", "s"},
};

const KindForm* FormOf(MessageKind kind) {
    for (const KindForm& form : kForms) {
        if (form.kind == kind) return &form;
    }
    return nullptr;
}

// Null for an address that is not in the table, which DecodeMessage reports as Malformed.
const KindForm* FormAt(std::string_view address) {
    for (const KindForm& form : kForms) {
        if (form.address == address) return &form;
    }
    return nullptr;
}

// The type tags of a kind's message: ",", the header's, the kind's own.
std::string TagsOf(const KindForm& form) {
    std::string tags(1, ',');
    tags.append(kHeaderTags);
    tags.append(form.tags);
    return tags;
}

// Derives from std::runtime_error like the reader's own errors, so the single catch in
// DecodeMessage covers both.
struct Malformed : std::runtime_error {
    using std::runtime_error::runtime_error;
};

std::string Text(OscReader& in) {
    std::string text = in.String();
    if (text.size() > kMaxText) throw Malformed("text too long");
    return text;
}

// Strict on purpose: a 2 is refused rather than read as true, so each flag has one form on the
// wire.
bool Flag(OscReader& in) {
    const std::int32_t value = in.Int32();
    if (value != 0 && value != 1) throw Malformed("flag neither 0 nor 1");
    return value == 1;
}

// A NaN makes ordinary comparisons false and would slip through later range and error checks, so
// it is stopped here together with infinities.
double Finite(OscReader& in) {
    const double value = in.Double();
    if (!std::isfinite(value)) throw Malformed("number not finite");
    return value;
}

// Writes the header's fields, then the kind's own. The order and types must match kHeaderTags and
// the kind's row in kForms, since nothing here compares them.
void WriteFields(OscWriter& out, const SyncMessage& message) {
    out.UInt64(message.seq);
    out.UInt64(message.epoch);
    out.UInt64(message.sender);
    out.Int32(static_cast<std::int32_t>(message.role));
    out.Int32(message.autoLead ? 1 : 0);
    out.String(message.show.showData);
    out.String(message.show.changeLog);
    switch (message.kind) {
        case MessageKind::Heartbeat: {
            const PlayState& s = message.state;
            out.String(s.song);
            // OSC's 'i' is signed, so the unsigned tick travels as its bit pattern; ReadFields
            // casts it back, and ticks above 2^31 - 1 survive the round trip.
            out.Int32(static_cast<std::int32_t>(s.tick));
            out.Int64(s.tickNs);
            out.Int32(s.transport);
            out.String(s.flowStatus);
            out.Int32(s.flowCount);
            out.Int32(s.hold ? 1 : 0);
            out.Double(s.fadeGain);
            out.Double(s.tempoScale);
            out.Int32(s.transposition);
            out.Double(s.volume);
            out.UInt64(s.lastCue);
            out.Double(s.ticksPerSecond);
            out.Double(s.stepErrorMs);
            out.String(s.logHash);
            break;
        }
        case MessageKind::Command: {
            const PlayerCommand& c = message.command;
            out.Int32(static_cast<std::int32_t>(c.kind));
            out.String(c.song);
            out.Int32(static_cast<std::int32_t>(c.tick));
            out.Double(c.value);
            out.Double(c.seconds);
            out.Int32(c.flag ? 1 : 0);
            out.String(c.at.song);
            out.Int32(static_cast<std::int32_t>(c.at.tick));
            out.Int64(c.at.ns);
            out.String(message.logHash);
            break;
        }
        case MessageKind::Ping: out.Int64(message.t1); break;
        case MessageKind::Cue: out.UInt64(message.cue); break;
        case MessageKind::LogPart:
            out.String(message.logHash);
            out.Int32(message.part);
            out.Int32(message.parts);
            out.Blob(message.bytes);
            break;
        case MessageKind::LogRequest: out.String(message.logHash); break;
        case MessageKind::Pong:
            out.Int64(message.t1);
            out.Int64(message.t2);
            break;
    }
}

// Expects message.kind and message.sentNs to be set already: the kind selects the fields, and a
// pong takes a time from sentNs. Throws at the first field that is short or out of range, leaving
// the message partly filled.
void ReadFields(OscReader& in, SyncMessage& message) {
    message.seq = in.UInt64();
    message.epoch = in.UInt64();
    message.sender = in.UInt64();
    // Checked as a number before the cast, so role holds one of its two named values.
    const std::int32_t role = in.Int32();
    if (role != 0 && role != 1) throw Malformed("unknown role");
    message.role = static_cast<Role>(role);
    message.autoLead = Flag(in);
    message.show.showData = Text(in);
    message.show.changeLog = Text(in);
    switch (message.kind) {
        case MessageKind::Heartbeat: {
            PlayState& s = message.state;
            s.song = Text(in);
            s.tick = static_cast<std::uint32_t>(in.Int32());
            s.tickNs = in.Int64();
            s.transport = in.Int32();
            s.flowStatus = Text(in);
            s.flowCount = in.Int32();
            s.hold = Flag(in);
            s.fadeGain = Finite(in);
            s.tempoScale = Finite(in);
            s.transposition = in.Int32();
            s.volume = Finite(in);
            s.lastCue = in.UInt64();
            s.ticksPerSecond = Finite(in);
            s.stepErrorMs = Finite(in);
            s.logHash = Text(in);
            break;
        }
        case MessageKind::Command: {
            PlayerCommand& c = message.command;
            const std::int32_t kind = in.Int32();
            if (kind < 1 || kind > static_cast<std::int32_t>(kLastCommandKind)) throw Malformed("unknown command");
            c.kind = static_cast<CommandKind>(kind);
            c.song = Text(in);
            c.tick = static_cast<std::uint32_t>(in.Int32());
            c.value = Finite(in);
            c.seconds = Finite(in);
            c.flag = Flag(in);
            c.at.song = Text(in);
            c.at.tick = static_cast<std::uint32_t>(in.Int32());
            c.at.ns = in.Int64();
            message.logHash = Text(in);
            break;
        }
        case MessageKind::Ping: message.t1 = in.Int64(); break;
        case MessageKind::Cue: message.cue = in.UInt64(); break;
        case MessageKind::LogPart:
            message.logHash = Text(in);
            message.part = in.Int32();
            message.parts = in.Int32();
            // Part numbers count from 0: with parts = 3, parts 0 to 2 pass and 3 is refused. The
            // upper limit on parts bounds how much a receiver is asked to collect.
            if (message.parts < 1 || message.parts > kMaxLogParts || message.part < 0 || message.part >= message.parts) {
                throw Malformed("change-log part out of range");
            }
            message.bytes = in.Blob();
            if (message.bytes.size() > kLogPartBytes) throw Malformed("change-log part too long");
            break;
        case MessageKind::LogRequest: message.logHash = Text(in); break;
        case MessageKind::Pong:
            message.t1 = in.Int64();
            message.t2 = in.Int64();
            // The answer's send time is not a field of its own; it is the bundle's time tag, which
            // DecodeMessage has put in sentNs before calling this.
            message.t3 = message.sentNs;
            break;
    }
}

}  // namespace

std::string EncodeMessage(const SyncMessage& message, const MessageSigner& signer) {
    const KindForm* form = FormOf(message.kind);
    OscWriter out;
    // Only the seven visible characters go in, because an OSC string gets its terminating zero
    // from the writer, which makes the eight bytes kBundle expects.
    out.String(kBundle.substr(0, 7));
    out.UInt64(TimeTagFromNs(message.sentNs));
    const std::size_t element = out.OpenElement();
    out.String(form->address);
    out.String(TagsOf(*form));
    WriteFields(out, message);
    out.CloseElement(element);
    // Signed after CloseElement, when the message's size word has its final value. The signature
    // covers the bundle's head, the time tag and the whole message element.
    const std::string signature = signer.Sign(out.Bytes());
    const std::size_t signatureElement = out.OpenElement();
    out.String(kSignatureAddress);
    out.String(",b");
    out.Blob(signature);
    out.CloseElement(signatureElement);
    return out.Take();
}

// The status starts as Malformed, so each plain early return below reports that; Ok is set only
// after the last check.
Decoded DecodeMessage(const char* data, std::size_t size, const MessageSigner& signer) {
    Decoded decoded;
    try {
        OscReader in(data, size);
        in.Expect(kBundle);
        decoded.message.sentNs = NsFromTimeTag(in.UInt64());
        const std::size_t messageSize = in.Element();
        const std::size_t messageStart = in.Offset();
        in.Skip(messageSize);
        // The end of the message element, and so the length EncodeMessage had written when it
        // signed.
        const std::size_t signedSize = in.Offset();
        if (in.Left() == 0) {
            decoded.status = DecodeStatus::Unsigned;
            return decoded;
        }
        const std::size_t signatureSize = in.Element();
        // A separate reader keeps the signature's fields within their element's declared size,
        // while the outer one still stands at its start.
        OscReader signatureIn(in.Here(), signatureSize);
        if (signatureIn.String() != kSignatureAddress || signatureIn.String() != ",b") {
            decoded.status = DecodeStatus::Unsigned;
            return decoded;
        }
        const std::string signature = signatureIn.Blob();
        // Verified over the received bytes as they are, not over a re-encoded message, and before
        // the address, tags or fields are looked at.
        if (!signer.Verify(std::string_view(data, signedSize), signature)) {
            decoded.status = DecodeStatus::BadSignature;
            return decoded;
        }
        in.Skip(signatureSize);
        if (in.Left() != 0) return decoded;  // more than one message and its signature

        OscReader body(data + messageStart, messageSize);
        const KindForm* form = FormAt(body.String());
        if (form == nullptr) return decoded;
        // An exact match of the tags lets ReadFields read by position without checking each
        // field's type.
        if (body.String() != TagsOf(*form)) return decoded;
        decoded.message.kind = form->kind;
        ReadFields(body, decoded.message);
        // Bytes left after the last field mean the message does not have its kind's form.
        if (body.Left() != 0) return decoded;
        decoded.status = DecodeStatus::Ok;
    } catch (const std::exception&) {
        decoded.status = DecodeStatus::Malformed;
    }
    return decoded;
}

}  // namespace zarn::sync
