/*
 * Fills a ChangeLog from JSON text. Read takes the rest of the stream, parses it, requires an
 * object and notes the file version; in full mode ReadFull then applies the version gate and reads
 * the show fields and song logs. In both modes the sound effects, network paths, output paths and
 * stems follow. Each song log is built by ReadSequence calls, one per event array, which differ in
 * how they make an event and in how they treat one of zero length. Results go straight into the
 * change log, so a throw partway leaves the earlier parts set.
 */
#include "core/Sources/changelog/change_log_json_input_adapter.h"

#include <limits>
#include <memory>
#include <stdexcept>
#include <string>

#include "core/Sources/changelog/change_log.h"
#include "core/Sources/changelog/change_log_exceptions.h"
#include "core/Sources/changelog/json_fields.h"
#include "core/Sources/common/binary_io.h"
#include "core/Sources/common/number_parse.h"
#include "kit/exceptions.h"
#include "kit/format.h"
#include "kit/json_parse.h"
#include "kit/rapidjson.h"

namespace CL {
namespace {

using json::ObjectReader;

// A "major.minor" text whose two numbers fit a file version's bytes. The
// version type keeps only the low 8 bits, which would let "262.0" pass as 6.0.
cmn::FileVersion ReadVersion(const ObjectReader& reader, const char* key) {
    const std::string text = reader.String(key);
    try {
        const cmn::FileVersion version(text);
        // For "6.12" the dot is at 1 and the parts are "6" and "12". They are parsed again from
        // the text because the version object has already narrowed them to bytes.
        const auto dot = text.find('.');
        const int majorPart = cmn::ParseLeadingInt(text.substr(0, dot));
        const int minorPart = cmn::ParseLeadingInt(text.substr(dot + 1));
        if (majorPart < 0 || majorPart > 255 || minorPart < 0 || minorPart > 255) reader.OutOfRange(key);
        return version;
    } catch (const std::out_of_range&) {
        // There is no value to return on this path, so it relies on OutOfRange not returning.
        reader.OutOfRange(key);
    }
}

// Shared by a song's ambients, a song's sfxs and the log's own sound effects, so a key made
// mandatory here becomes mandatory in all three.
SfxProperties ReadSfxProperties(const rapidjson::Value& object, const char* kind) {
    const ObjectReader reader(object, kind);
    SfxProperties properties;
    properties.setName(reader.String("name"));
    properties.setOutputPath(reader.String("output_path"));
    properties.setEffectId(reader.String("effect_id"));
    properties.setVolume(reader.Float("volume"));
    properties.setReverb(reader.Float("reverb"));
    properties.setPan(reader.Float("pan"));
    properties.setFadeOutMs(reader.U16("fade_out"));
    properties.setFadeInMs(reader.U16("fade_in"));
    // A missing "repeats" leaves the value that SfxProperties was constructed with. The int32
    // bounds keep the cast to int from losing anything.
    if (const rapidjson::Value* repeats = reader.Find("repeats")) {
        properties.setRepeats(static_cast<int>(reader.AsInteger(*repeats, "repeats", std::numeric_limits<int32_t>::min(),
                                                                std::numeric_limits<int32_t>::max())));
    }
    return properties;
}

OscProperties ReadOscProperties(const rapidjson::Value& object) {
    const ObjectReader reader(object, "OSCProperties");
    const std::string networkId = reader.String("network_id");
    const std::string message = reader.String("message");
    // The constructor takes the message first, the reverse of the reading order. Both are strings,
    // so a swap would still compile.
    return OscProperties(message, networkId);
}

// The keys every event object starts with.
struct Head {
    uint32_t start = 0;
    uint32_t end = 0;
    std::string id;
};

// With paired false, end_tick is not looked for and end stays 0. That 0 is a filler, not a
// position, so callers must not compare it with start.
Head ReadHead(const ObjectReader& reader, bool paired) {
    Head head;
    head.start = reader.U32("start_tick");
    if (paired) head.end = reader.U32("end_tick");
    // An event without an id is accepted here and carries an empty one, unlike the entries of
    // ReadSoundEffects, where the key is required.
    head.id = reader.OptionalString("event_id").value_or(std::string());
    return head;
}

// How one array of a song-log object reads.
enum class ZeroLength { notPaired, dropped, kept };

// Reads the array under key, when present, into a new sequence given to set:
// each element through make(reader, head) -> event.
template <class Sequence, class Make, class Set>
void ReadSequence(const ObjectReader& songReader, const char* key, const char* kind, ZeroLength zeroLength, Make make,
                  Set set) {
    // A missing array returns before set is called, so the song log keeps the sequence it was made
    // with. An empty array does reach set, with an empty sequence.
    const rapidjson::Value* array = songReader.OptionalArray(key);
    if (array == nullptr) return;
    auto sequence = std::make_shared<Sequence>();
    sequence->reserve(array->Size());
    for (rapidjson::SizeType i = 0; i < array->Size(); ++i) {
        const ObjectReader reader(songReader.ElementObject(*array, key, i), kind);
        const Head head = ReadHead(reader, zeroLength != ZeroLength::notPaired);
        // The event is made before the zero-length test, so the fields of an event about to be
        // dropped still pass through the reader's checks.
        auto event = make(reader, head);
        // Ticks 480 to 480 are skipped under dropped and stay under kept. The mode has to be
        // tested too: a notPaired event at tick 0 has start and end both 0 and would otherwise be
        // lost.
        if (zeroLength == ZeroLength::dropped && head.start == head.end) continue;
        sequence->push_back(event);
    }
    set(std::move(sequence));
}

// Gives the make function for paired events whose one extra field is a signed 32-bit "value".
// Event needs a constructor taking start, end, id and value in that order.
template <class Event>
auto IntValued() {
    return [](const ObjectReader& reader, const Head& head) {
        return Event(head.start, head.end, head.id, reader.I32("value"));
    };
}

// Builds one song log from its scalar fields, then from one optional array per event kind. The log
// is not yet part of a ChangeLog while this runs, so a throw here adds no half-read song.
std::shared_ptr<SongLog> ReadSongLog(const rapidjson::Value& object) {
    const ObjectReader reader(object, "SongLog");
    auto songLog = std::make_shared<SongLog>();
    songLog->SetSongNumber(reader.String("song_number"));
    songLog->SetSongName(reader.String("song_name"));
    songLog->SetPulsesPerQuarterNote(reader.U16("ppqn"));
    songLog->SetSongLength(reader.U32("song_length"));
    songLog->SetAttaccaState(reader.U8("attacca"));
    // The setters below capture this reference. ReadSequence calls them before it returns, while
    // songLog still owns the object.
    SongLog& log = *songLog;

    ReadSequence<SongLog::SfxAmbientSequence>(
        reader, "ambients", "Ambient", ZeroLength::dropped,
        [](const ObjectReader& r, const Head& h) {
            return SfxAmbient(h.start, h.end, h.id, ReadSfxProperties(r.Object("properties"), "SFXProperties"));
        },
        [&log](auto sequence) { log.SetAmbients(std::move(sequence)); });
    // A caesura sits on a single tick, so no end_tick is read and the zero-length rule does not
    // apply.
    ReadSequence<SongLog::CaesuraSequence>(
        reader, "caesuras", "Caesura", ZeroLength::notPaired,
        [](const ObjectReader& r, const Head& h) { return Caesura(h.start, h.id, r.U32("version_target")); },
        [&log](auto sequence) { log.SetCaesuras(std::move(sequence)); });
    // Clicks are kept even when start and end are equal, so a click from 960 to 960 survives
    // loading; cuts, repeats and vamps of that shape do not.
    ReadSequence<SongLog::ClickSequence>(reader, "clicks", "Clicks", ZeroLength::kept, IntValued<Click>(),
                                         [&log](auto sequence) { log.SetClicks(std::move(sequence)); });
    ReadSequence<SongLog::CutSequence>(reader, "cuts", "Cuts", ZeroLength::dropped, IntValued<Cut>(),
                                       [&log](auto sequence) { log.SetCuts(std::move(sequence)); });
    // Fermatas have no "value" key to read, which is why IntValued cannot serve here; their value
    // is fixed at 0.
    ReadSequence<SongLog::FermataSequence>(
        reader, "fermatas", "Fermatas", ZeroLength::dropped,
        [](const ObjectReader&, const Head& h) { return Fermata(h.start, h.end, h.id, 0); },
        [&log](auto sequence) { log.SetFermatas(std::move(sequence)); });
    // Marker takes its text before its id, while the other events take the id straight after the
    // ticks. Both are strings, so the order needs care.
    ReadSequence<MarkerSequence>(
        reader, "markers", "Markers", ZeroLength::notPaired,
        [](const ObjectReader& r, const Head& h) { return Marker(h.start, r.String("value"), h.id); },
        [&log](auto sequence) { log.SetMarkers(std::move(sequence)); });
    ReadSequence<SongLog::RepeatSequence>(reader, "repeats", "Repeats", ZeroLength::dropped, IntValued<Repeat>(),
                                          [&log](auto sequence) { log.SetRepeats(std::move(sequence)); });
    ReadSequence<SongLog::SfxSequence>(
        reader, "sfxs", "Sfx", ZeroLength::notPaired,
        [](const ObjectReader& r, const Head& h) {
            return Sfx(h.start, h.id, ReadSfxProperties(r.Object("properties"), "SFXProperties"));
        },
        [&log](auto sequence) { log.SetSfxs(std::move(sequence)); });
    ReadSequence<SongLog::TempoScaleSequence>(
        reader, "tempo_scales", "TempoScales", ZeroLength::dropped,
        [](const ObjectReader& r, const Head& h) {
            // The scale is made with 0.0 as a placeholder, and the value read from the document is
            // then set through float_value.
            TempoScale scale(h.start, h.end, h.id, 0.0);
            scale.float_value(r.Float("value"));
            return scale;
        },
        [&log](auto sequence) { log.SetTempoScales(std::move(sequence)); });
    // The array is found by the key "transpositions"; the text after it goes to the ObjectReader
    // as the kind and plays no part in the lookup. Zero-length transpositions are kept, as clicks
    // are.
    ReadSequence<SongLog::TransposeSequence>(reader, "transpositions", "Tranpositions", ZeroLength::kept,
                                             IntValued<Transpose>(),
                                             [&log](auto sequence) { log.SetTranspositions(std::move(sequence)); });
    ReadSequence<SongLog::VampSequence>(reader, "vamps", "Vamps", ZeroLength::dropped, IntValued<Vamp>(),
                                        [&log](auto sequence) { log.SetVamps(std::move(sequence)); });
    ReadSequence<SongLog::OscSequence>(
        reader, "oscs", "Oscs", ZeroLength::notPaired,
        [](const ObjectReader& r, const Head& h) { return Osc(h.start, h.id, ReadOscProperties(r.Object("properties"))); },
        [&log](auto sequence) { log.SetOscs(std::move(sequence)); });
    return songLog;
}

NetworkPath ReadNetworkPath(const rapidjson::Value& object) {
    const ObjectReader reader(object, "NetworkPath");
    const std::string name = reader.String("name");
    const std::string networkId = reader.String("network_id");
    const std::string ipAddress = reader.String("ip_address");
    // The match is exact: "tcp" selects tcp, and any other text, "TCP" included, selects udp
    // rather than failing.
    const NetworkMode mode = reader.String("mode") == "tcp" ? NetworkMode::tcp : NetworkMode::udp;
    const int port = reader.I32("port");
    return NetworkPath(name, networkId, ipAddress, mode, port);
}

// Reads the sound effects that belong to the log as a whole. Both keys are looked up with Find
// first, so that the error for a missing one can give the index of the entry.
void ReadSoundEffects(const ObjectReader& root, ChangeLog& changeLog) {
    const rapidjson::Value* array = root.OptionalArray("sound_effects");
    if (array == nullptr) return;
    for (rapidjson::SizeType i = 0; i < array->Size(); ++i) {
        const ObjectReader reader(root.ElementObject(*array, "sound_effects", i), "Sfx");
        const rapidjson::Value* id = reader.Find("event_id");
        if (id == nullptr) throw std::runtime_error(kit::format("Sfx %u is missing its eventId.", i));
        const rapidjson::Value* properties = reader.Find("properties");
        if (properties == nullptr) throw std::runtime_error(kit::format("Sfx %u is missing its sfx properties.", i));
        const std::string eventId = reader.AsString(*id, "event_id");
        const SfxProperties read = ReadSfxProperties(reader.AsObject(*properties, "properties"), "Sound Effect");
        // These effects have no place in a song, so their start tick is 0. The change log takes
        // over ownership of each one.
        changeLog.AddSoundEffect(std::make_unique<Sfx>(0, eventId, read));
    }
}

// Appends to the networks already in the log. If the list is still empty after the load,
// ChangeLog::InitializeOSCSettings fills in the default peers, so a missing array needs no
// handling here.
void ReadNetworkPaths(const ObjectReader& root, ChangeLog& changeLog) {
    const rapidjson::Value* array = root.OptionalArray("network_paths");
    if (array == nullptr) return;
    for (rapidjson::SizeType i = 0; i < array->Size(); ++i) {
        changeLog.GetNetworks().push_back(ReadNetworkPath(root.ElementObject(*array, "network_paths", i)));
    }
}

void ReadOutputPaths(const ObjectReader& root, ChangeLog& changeLog) {
    const rapidjson::Value* array = root.OptionalArray("outputpaths");
    if (array == nullptr) return;
    for (rapidjson::SizeType i = 0; i < array->Size(); ++i) {
        const ObjectReader reader(root.ElementObject(*array, "outputpaths", i), "OutputPath");
        const rapidjson::Value* id = reader.Find("id");
        if (id == nullptr) throw std::runtime_error(kit::format("Path %u is missing an id.", i));
        const rapidjson::Value* name = reader.Find("name");
        if (name == nullptr) throw std::runtime_error(kit::format("Path %u is missing a name.", i));
        const std::string idText = reader.AsString(*id, "id");
        // Entries are stored by id, so a repeated id replaces the earlier path and the last name
        // wins.
        changeLog.GetOutputPaths()[idText] = OutputPath(idText, reader.AsString(*name, "name"));
    }
}

// Stems made by name, then the tracks moved into stems; a log from before
// stems has neither and keeps every track in its default stem. A name that
// could not be made in the window, or a track moved to no stem, is refused.
void ReadStems(const ObjectReader& root, ChangeLog& changeLog) {
    // Collected locally and handed over at the end, so a refused name or move leaves the log's
    // stems as they were.
    StemAssignment stems;
    if (const rapidjson::Value* added = root.OptionalArray("added_stems")) {
        for (rapidjson::SizeType i = 0; i < added->Size(); ++i) {
            const ObjectReader reader(root.ElementObject(*added, "added_stems", i), "Stem");
            const std::string name = reader.String("name");
            // The check is given the stems accepted so far, which is why each name is added before
            // the next one is tested.
            if (const std::string problem = NewStemProblem(stems, name); !problem.empty()) {
                throw std::runtime_error("JSON Changelog stem " + std::to_string(i) + ": " + problem);
            }
            stems.addedStems.push_back(name);
        }
    }
    // Must come after added_stems: HasStem is asked about the collected stems, and a track may
    // move to one that this same document adds.
    if (const rapidjson::Value* moved = root.OptionalArray("stem_tracks")) {
        for (rapidjson::SizeType i = 0; i < moved->Size(); ++i) {
            const ObjectReader reader(root.ElementObject(*moved, "stem_tracks", i), "StemTrack");
            const std::uint16_t track = reader.U16("track");
            const std::string stem = reader.String("stem");
            if (!stems.HasStem(stem)) {
                throw std::runtime_error("JSON Changelog moves track " + std::to_string(track) +
                                         " to the stem \"" + stem + "\", which it does not have");
            }
            // A track listed twice ends up in the stem of its last entry.
            stems.movedTracks[track] = stem;
        }
    }
    // Reached even when both arrays are missing, so the log then gets a StemAssignment with
    // nothing added or moved.
    changeLog.SetStems(stems);
}

kit::UUID ReadLicenseId(const ObjectReader& reader) {
    // The id ends up in file names: only the exact 16-byte id text is taken.
    const std::string text = reader.String("license_id");
    // Just the conversion is guarded, so errors from reading the field itself pass through
    // unchanged, while a bad id is reported under its field name.
    try {
        return kit::UUID(text);
    } catch (const kit::RuntimeError&) {
        throw std::runtime_error("JSON Changelog field license_id is not a valid id");
    }
}

cmn::ZARNVersion ReadLogVersion(const ObjectReader& reader) {
    const std::string text = reader.String("log_version");
    cmn::ZARNVersion version;
    try {
        version.SetWithString(text);
    } catch (const std::out_of_range&) {
        throw std::runtime_error("JSON Changelog field log_version is not a version");
    }
    return version;
}

// The version gate comes before the show fields and songs, so a refused document has put none of
// its content into the log, merely its version numbers.
void ReadFull(const rapidjson::Value& document, const cmn::FileVersion& version, ChangeLog& changeLog) {
    const ObjectReader root(document, "Changelog");
    const ObjectReader required(document, "Changelog", "Full JSON Changelog");

    // Without min_read_version the document's own version is the minimum, so any document newer
    // than LatestJsonFileVersion is refused unless it states a lower one.
    cmn::FileVersion minimumReader = version;
    if (root.Find("min_read_version") != nullptr) {
        minimumReader = ReadVersion(root, "min_read_version");
        changeLog.SetMinReadFileVersion(minimumReader);
    }
    // A newer document that says older readers may open it is read but not
    // edited; one that needs a newer reader is refused.
    if (minimumReader > LatestJsonFileVersion) {
        throw ChangeLogVersionError("Unable to read Unsupported File Version in JSON Read");
    }
    // If the latest version were 6.0, a 7.0 document with a minimum of 6.0 would load read-only,
    // and Save and SaveToVector would then throw; a 6.0 document would stay editable.
    changeLog.SetReadOnly(version > LatestJsonFileVersion);

    changeLog.SetVersion(ReadLogVersion(required));
    changeLog.SetShowName(required.String("show_name"));
    changeLog.SetCustomerName(required.String("customer_name"));
    changeLog.SetLicenseId(ReadLicenseId(required));
    const rapidjson::Value& songLogs = required.Array("song_logs");
    for (rapidjson::SizeType i = 0; i < songLogs.Size(); ++i) {
        // The song must be complete before it is added, its number above all, since the change log
        // holds its songs by number.
        changeLog.AddSongLog(ReadSongLog(root.ElementObject(songLogs, "song_logs", i)));
    }
}

// Everything from the stream's position to its end, in room reserved once
// when the stream can tell how much is left.
std::string ReadRest(std::istream& in) {
    std::string text;
    text.reserve(zarn::BytesLeft(in));
    // Reading from the buffer directly leaves the stream's state bits alone.
    // ChangeLog::Deserialize may have turned on exceptions for failbit, and a short istream::read
    // at the end would set that bit and throw.
    std::streambuf* buffer = in.rdbuf();
    if (buffer == nullptr) return text;
    char chunk[1 << 16];
    // The loop ends when sgetn delivers nothing more. With 150000 bytes left and a buffer that
    // fills each request, it appends 65536, 65536 and 18928.
    for (std::streamsize n; (n = buffer->sgetn(chunk, sizeof chunk)) > 0;) {
        text.append(chunk, static_cast<size_t>(n));
    }
    return text;
}

}  // namespace

// The adapter works on the caller's change log, which has to outlive it.
ChangeLogJsonInputAdapter::ChangeLogJsonInputAdapter(ChangeLog& changeLog) : changeLog_(changeLog) {}
ChangeLogJsonInputAdapter::~ChangeLogJsonInputAdapter() = default;

// With full false, the text is the JSON tail of a binary file: the show fields and songs have
// already come from the binary part, and the tail adds the show-wide lists. The stream must stand
// at the start of the JSON, because everything after that point is parsed as one document.
void ChangeLogJsonInputAdapter::Read(std::istream& in, bool full) {
    const std::string text = ReadRest(in);
    rapidjson::Document document;
    // Numbers correctly rounded: the default parse can land one step beyond
    // the double the writer wrote, and ±FLT_MAX then fails the range check of
    // its own save.
    const rapidjson::ParseResult parsed = kit::ParseJson(text, document);
    if (parsed.IsError()) {
        throw std::runtime_error(kit::format("JSON Changelog is not valid JSON: %s (at offset %zu)",
                                             rapidjson::GetParseError_En(parsed.Code()), parsed.Offset()));
    }
    // Texts such as [] or 3 are valid JSON and get past the parse check, but the member lookups
    // below need an object.
    if (!document.IsObject()) throw std::runtime_error("JSON Changelog is not an object");

    const ObjectReader root(document, "Changelog");
    const cmn::FileVersion version = ReadVersion(root, "version");
    // Set in both modes, so after a binary file with a JSON tail the log holds the tail's version
    // instead of the one in the binary header. The binary songs were read before this, under the
    // header's version.
    changeLog_.SetFileVersion(version);
    if (full) ReadFull(document, version, changeLog_);
    ReadSoundEffects(root, changeLog_);
    ReadNetworkPaths(root, changeLog_);
    ReadOutputPaths(root, changeLog_);
    ReadStems(root, changeLog_);
}

}  // namespace CL
