/*
 * Turns a change log into a pretty-printed JSON document held in memory, then hands the finished
 * bytes to the stream in one go. Write opens the root object and walks the log from its header
 * fields through songs, sound effects, networks and output paths to the stems, and the helper
 * functions append their part to the one Out they are passed. The order of calls is the order of
 * the keys in the text, and a helper that opens an object or array must see it closed. A failed
 * step throws, which leaves the stream untouched because WriteTo comes last.
 */
#include "core/Sources/changelog/change_log_json_output_adapter.h"

#include <cmath>
#include <stdexcept>
#include <string>

#include "core/Sources/changelog/change_log.h"
#include "kit/format.h"
#include "kit/rapidjson.h"

namespace CL {
namespace {

// RapidJSON's pretty writer (four blanks per level, "[]" for an empty array)
// into memory, each call checked.
class Out {
public:
    // Room for the whole document up front spares copies of a growing buffer.
    explicit Out(size_t capacity) : buffer_(nullptr, capacity), writer_(buffer_) {}

    // Used for the root, for array elements and for the value after a bare Key call, so it takes
    // no key itself.
    void StartObject() { Check(writer_.StartObject()); }
    void EndObject() { Check(writer_.EndObject()); }
    void StartArray(const char* key) {
        Key(key);
        Check(writer_.StartArray());
    }
    void EndArray() { Check(writer_.EndArray()); }
    void Key(const char* key) { Check(writer_.Key(key)); }
    // The length is passed along, so text with a zero byte inside is written whole instead of
    // being cut there.
    void String(const char* key, const std::string& value) {
        Key(key);
        Check(writer_.String(value.data(), static_cast<rapidjson::SizeType>(value.size())));
    }
    void Uint(const char* key, uint32_t value) {
        Key(key);
        Check(writer_.Uint(value));
    }
    void Int(const char* key, int32_t value) {
        Key(key);
        Check(writer_.Int(value));
    }
    // JSON has no form for NaN or the infinities.
    void Float(const char* kind, const char* key, float value) {
        // Tested before the key goes out, so that the error can name the field: a NaN volume in a
        // cue gives "JSON SFXProperties field volume is not a finite number". Left to Check, the
        // failure would carry only the general message.
        if (!std::isfinite(value)) {
            throw std::runtime_error(std::string("JSON ") + kind + " field " + key + " is not a finite number");
        }
        Key(key);
        // Widening to double is exact, so the text may show more digits than expected, such as
        // 0.10000000149011612 for 0.1f, but converts back to the same float.
        Check(writer_.Double(static_cast<double>(value)));
    }

    void WriteTo(std::ostream& out) const {
        // The writer is complete only when the root object has been closed, so a missing EndObject
        // or EndArray ends here instead of in a truncated document.
        if (!writer_.IsComplete()) Fail();
        out.write(buffer_.GetString(), static_cast<std::streamsize>(buffer_.GetSize()));
        if (!out) throw std::runtime_error("JSON Changelog could not be written to the stream");
    }

private:
    static void Check(bool ok) {
        if (!ok) Fail();
    }
    [[noreturn]] static void Fail() { throw std::runtime_error("JSON Changelog writer failed"); }

    // Must stay declared before writer_, which is constructed on it and keeps writing into it.
    rapidjson::StringBuffer buffer_;
    rapidjson::PrettyWriter<rapidjson::StringBuffer> writer_;
};

// Both parts are plain decimal numbers without padding: major 5 and minor 12 give "5.12", which is
// a later version than "5.2".
std::string VersionText(const cmn::FileVersion& version) {
    return kit::format("%u.%u", static_cast<unsigned>(version.majorVersion), static_cast<unsigned>(version.minorVersion));
}

// Adds a nested "properties" object to the object the caller has open. The kind never reaches the
// document; it only names the object in the error for a volume, pan or reverb that is not finite.
void WriteSfxProperties(Out& out, const char* kind, const SfxProperties& properties) {
    out.Key("properties");
    out.StartObject();
    out.String("name", properties.name());
    out.String("output_path", properties.outputPath());
    out.String("effect_id", properties.effectId());
    out.Float(kind, "volume", properties.volume());
    out.Int("repeats", properties.repeats());
    out.Float(kind, "pan", properties.pan());
    out.Float(kind, "reverb", properties.reverb());
    out.Uint("fade_out", properties.fadeOutMs());
    out.Uint("fade_in", properties.fadeInMs());
    out.EndObject();
}

void WriteOscProperties(Out& out, const OscProperties& properties) {
    out.Key("properties");
    out.StartObject();
    out.String("network_id", properties.NetworkId());
    out.String("message", properties.Message());
    out.EndObject();
}

// Starts an event object: its ticks and, when it has one, its id.
void StartEvent(Out& out, const cmn::ZarnEvent& event) {
    // The object is left open for the event's own keys, and WriteSequence closes it. A paired
    // event from 960 to 1920 gets both ticks, while an event on a single tick gets start_tick 960
    // and no end_tick.
    out.StartObject();
    out.Uint("start_tick", event.start());
    if (event.IsPairedEvent()) out.Uint("end_tick", event.end());
    const std::string id = event.EventId();
    if (!id.empty()) out.String("event_id", id);
}

// Writes the sequence under key when it holds events, each event's own keys
// written by more(out, event).
template <class Sequence, class More>
void WriteSequence(Out& out, const char* key, const Sequence& sequence, More more) {
    // An empty sequence leaves out its key altogether, unlike the top-level arrays in Write, which
    // appear as "[]".
    if (sequence.size() == 0) return;
    out.StartArray(key);
    for (const auto& event : sequence) {
        StartEvent(out, event);
        more(out, event);
        out.EndObject();
    }
    out.EndArray();
}

// Takes the base event, so one function serves every sequence whose only extra key is an integer.
void WriteIntValue(Out& out, const cmn::ZarnEvent& event) { out.Int("value", event.int_value()); }
// For events that are fully described by what StartEvent writes.
void WriteNothing(Out&, const cmn::ZarnEvent&) {}

// Writes one element of "song_logs". The key strings are part of the file format, and the lambdas
// choose the extra keys of each kind of event.
void WriteSongLog(Out& out, const SongLog& songLog) {
    out.StartObject();
    out.String("song_number", songLog.GetSongNumber());
    out.String("song_name", songLog.GetSongName());
    out.Uint("ppqn", songLog.GetPulsesPerQuarterNote());
    out.Uint("song_length", songLog.GetSongLength());
    out.Uint("attacca", songLog.GetAttaccaState());
    WriteSequence(out, "ambients", songLog.GetSfxAmbients(), [](Out& o, const SfxAmbient& event) {
        WriteSfxProperties(o, "SFXProperties", event.sfx_properties());
    });
    WriteSequence(out, "caesuras", songLog.GetCaesuras(),
                  [](Out& o, const Caesura& event) { o.Uint("version_target", event.VersionTarget()); });
    WriteSequence(out, "clicks", songLog.GetClicks(), WriteIntValue);
    WriteSequence(out, "cuts", songLog.GetCuts(), WriteIntValue);
    WriteSequence(out, "fermatas", songLog.GetFermatas(), WriteNothing);
    WriteSequence(out, "markers", songLog.GetMarkers(),
                  [](Out& o, const Marker& event) { o.String("value", event.value()); });
    WriteSequence(out, "oscs", songLog.GetOscs(),
                  [](Out& o, const Osc& event) { WriteOscProperties(o, event.osc_properties()); });
    WriteSequence(out, "repeats", songLog.GetRepeats(), WriteIntValue);
    WriteSequence(out, "sfxs", songLog.GetSfxs(),
                  [](Out& o, const Sfx& event) { WriteSfxProperties(o, "SFXProperties", event.sfx_properties()); });
    // One scale that is not finite stops the whole document, not just this event.
    WriteSequence(out, "tempo_scales", songLog.GetTempoScales(),
                  [](Out& o, const TempoScale& event) { o.Float("TempoScales", "value", event.float_value()); });
    WriteSequence(out, "transpositions", songLog.GetTranspositions(), WriteIntValue);
    WriteSequence(out, "vamps", songLog.GetVamps(), WriteIntValue);
    out.EndObject();
}

void WriteNetworkPath(Out& out, const NetworkPath& path) {
    out.StartObject();
    out.String("name", path.Name());
    out.String("network_id", path.NetworkId());
    out.String("ip_address", path.IpAddress());
    // Any mode other than tcp is written as "udp".
    out.String("mode", path.Mode() == NetworkMode::tcp ? "tcp" : "udp");
    out.Int("port", path.Port());
    out.EndObject();
}

// Only a log whose stems were changed has them: a log left as it came is
// written as before stems.
void WriteStems(Out& out, const StemAssignment& stems) {
    // Past this test both arrays are written, so a log with added stems but no moved tracks still
    // gets "stem_tracks": [].
    if (stems.Empty()) return;
    out.StartArray("added_stems");
    for (const std::string& name : stems.addedStems) {
        out.StartObject();
        out.String("name", name);
        out.EndObject();
    }
    out.EndArray();
    out.StartArray("stem_tracks");
    for (const auto& [track, stem] : stems.movedTracks) {
        out.StartObject();
        out.Uint("track", track);
        out.String("stem", stem);
        out.EndObject();
    }
    out.EndArray();
}

// A little more than a pretty-printed document of the log takes: an event
// object with its indentation is about 200 bytes, one with properties 400.
size_t EstimatedBytes(const ChangeLog& changeLog) {
    // Only a starting capacity, since the buffer grows when a document needs more. Two sound
    // effects, one network and one output path, without stems or songs, give 4096 + 1024 + 256 +
    // 128 = 5504 bytes.
    size_t bytes = 4096 + 512 * changeLog.GetSoundEffects().size() + 256 * changeLog.GetNetworks().size() +
                   128 * changeLog.GetOutputPaths().size() +
                   128 * (changeLog.GetStems().addedStems.size() + changeLog.GetStems().movedTracks.size());
    for (const auto& [number, songLog] : changeLog.GetSongLogs()) {
        bytes += 512;
        for (const auto& sequence : songLog->GetAllSequences()) bytes += 240 * sequence->Size();
        // A further share for the nested properties object that cues and ambients carry.
        bytes += 240 * (songLog->GetSfxs().size() + songLog->GetSfxAmbients().size());
    }
    return bytes;
}

}  // namespace

// Only a reference is kept, so the log must outlive the adapter.
ChangeLogJsonOutputAdapter::ChangeLogJsonOutputAdapter(const ChangeLog& changeLog) : changeLog_(changeLog) {}
ChangeLogJsonOutputAdapter::~ChangeLogJsonOutputAdapter() = default;

void ChangeLogJsonOutputAdapter::Write(std::ostream& stream, const cmn::FileVersion& version) {
    Out out(EstimatedBytes(changeLog_));
    out.StartObject();
    out.String("version", VersionText(version));
    out.String("min_read_version", VersionText(version));
    out.String("log_version", changeLog_.GetVersion().GetAsString());
    out.String("show_name", changeLog_.GetShowName());
    out.String("customer_name", changeLog_.GetCustomerName());
    out.String("license_id", changeLog_.GetLicenseId().uuid_string());

    out.StartArray("song_logs");
    // The map key is not written; "song_number" comes from the song log itself.
    for (const auto& [number, songLog] : changeLog_.GetSongLogs()) WriteSongLog(out, *songLog);
    out.EndArray();

    out.StartArray("sound_effects");
    for (const auto& effect : changeLog_.GetSoundEffects()) {
        out.StartObject();
        out.String("event_id", effect->EventId());
        WriteSfxProperties(out, "Sound Effect", effect->sfx_properties());
        out.EndObject();
    }
    out.EndArray();

    out.StartArray("network_paths");
    for (const NetworkPath& path : changeLog_.GetNetworks()) WriteNetworkPath(out, path);
    out.EndArray();

    out.StartArray("outputpaths");
    // Here the id is the container's key, and the path supplies only the name.
    for (const auto& [id, path] : changeLog_.GetOutputPaths()) {
        out.StartObject();
        out.String("id", id);
        out.String("name", path.GetName());
        out.EndObject();
    }
    out.EndArray();
    WriteStems(out, changeLog_.GetStems());
    out.EndObject();

    // Has to follow the closing of the root object, or WriteTo rejects the document as incomplete.
    out.WriteTo(stream);
}

}  // namespace CL
