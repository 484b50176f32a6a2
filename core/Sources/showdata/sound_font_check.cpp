// SoundFontFileProblem: the file read the way FluidSynth 2.3 reads it, so a
// file is taken exactly when the synthesizer will load it. FluidSynth reads
// the three lists of a SoundFont one after the other with no RIFF pad byte
// between them (an SF3's compressed samples may end on an odd byte and are
// written so), wants the RIFF size to be the file's size, and reads each part
// of the presets in a fixed order with whole records.
#include "core/Sources/showdata/show_sound_font.h"

#include <array>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string_view>
#include <system_error>

namespace zarn_midi {
namespace fs = std::filesystem;
namespace {

// The bytes are read as unsigned so that values from 0x80 up do not extend their sign, and widened
// before the shift so the top byte fits. The bytes 10 27 00 00 (hex) give 0x2710, which is 10000.
uint32_t LittleEndian32(const char* bytes) {
    const auto* b = reinterpret_cast<const unsigned char*>(bytes);
    return uint32_t{b[0]} | uint32_t{b[1]} << 8 | uint32_t{b[2]} << 16 | uint32_t{b[3]} << 24;
}

uint16_t LittleEndian16(const char* bytes) {
    const auto* b = reinterpret_cast<const unsigned char*>(bytes);
    return static_cast<uint16_t>(b[0] | b[1] << 8);
}

std::string Bytes(uint64_t count) { return std::to_string(count) + (count == 1 ? " byte" : " bytes"); }

// The size is the one stored in the file and leaves out the 8 header bytes. A chunk at byte 12
// with size 100 has its data at byte 20, and the next chunk begins at byte 120.
struct Chunk {
    std::string id;
    uint32_t size = 0;
    uint64_t at = 0;  // where its header begins
    uint64_t DataAt() const { return at + 8; }
};

// Reads chunk headers at given places; past the file's end it says so.
class ChunkReader {
public:
    // Keeps a reference to the stream, which must outlive the reader and is moved by each read.
    // The size is the file's length in bytes and the limit for all reads.
    ChunkReader(std::ifstream& in, uint64_t size) : in_(in), size_(size) {}

    bool Read(uint64_t at, char* out, size_t count) {
        // Tested before the stream is touched: reading past the end would set its fail bit, and
        // later reads at valid places would then fail too.
        if (at + count > size_) return false;
        in_.seekg(static_cast<std::streamoff>(at));
        return static_cast<bool>(in_.read(out, static_cast<std::streamsize>(count)));
    }
    uint64_t Size() const { return size_; }
    // Needs only the 8 header bytes to lie inside the file. The data may still run past the end,
    // which callers must find out themselves.
    std::optional<Chunk> ChunkAt(uint64_t at) {
        std::array<char, 8> header{};
        if (!Read(at, header.data(), header.size())) return std::nullopt;
        return Chunk{std::string(header.data(), 4), LittleEndian32(header.data() + 4), at};
    }

private:
    std::ifstream& in_;
    uint64_t size_;
};

// A LIST's content, after its type.
struct List {
    // Content starts after the 8 header bytes and the 4 type bytes, and size leaves out the type
    // as well, so End() is the first byte after the whole list.
    uint64_t contentAt = 0;
    uint32_t size = 0;
    uint64_t End() const { return contentAt + size; }
};

// The LIST of the given type at `at`; else why not.
struct ListResult {
    // Either list is set and problem is empty, or list is empty and problem holds the text.
    std::optional<List> list;
    std::string problem;
};

// The words in what and where are pieces of the sentence built on failure, such as "its samples"
// and "do not follow its names". They have no effect on the test.
ListResult ListAt(ChunkReader& reader, uint64_t at, const char* type, const std::string& what,
                  const std::string& where) {
    const std::optional<Chunk> chunk = reader.ChunkAt(at);
    std::array<char, 4> listType{};
    // The size must cover the type, or chunk->size - 4 below would wrap round to a huge value. A
    // LIST at byte 12 with size 104 gives content at byte 24 of size 100, ending at byte 124.
    if (chunk && chunk->id == "LIST" && chunk->size >= 4 && reader.Read(at + 8, listType.data(), 4) &&
        std::string_view(listType.data(), 4) == type) {
        return {List{at + 12, chunk->size - 4}, {}};
    }
    std::string problem = "is damaged: " + what + " (a LIST of type " + type + ") " + where + " at byte " +
                          std::to_string(at);
    // What an editor writing RIFF pad bytes leaves there; FluidSynth reads none.
    std::array<char, 5> padded{};
    // Tells a shifted list from a missing one: a zero byte followed by LIST means the list begins
    // one byte later than expected. The file is refused either way; only the message gains a hint.
    if (reader.Read(at, padded.data(), padded.size()) && padded[0] == '\0' &&
        std::string_view(padded.data() + 1, 4) == "LIST") {
        problem += ", where a pad byte stands before it";
    }
    return {std::nullopt, problem};
}

// The ids FluidSynth knows; in the names an entry of another id is an error.
bool IsKnownId(const std::string& id) {
    static constexpr std::array<std::string_view, 29> kKnown = {
        "RIFF", "LIST", "sfbk", "INFO", "sdta", "pdta", "ifil", "isng", "INAM", "irom",
        "iver", "ICRD", "IENG", "IPRD", "ICOP", "ICMT", "ISFT", "snam", "smpl", "phdr",
        "pbag", "pmod", "pgen", "inst", "ibag", "imod", "igen", "shdr", "sm24"};
    for (std::string_view known : kKnown) {
        if (known == id) return true;
    }
    return false;
}

// Walks the entries of the INFO list one after the other and returns the first problem, or an
// empty string. An empty list passes, as the loop then has nothing to visit.
std::string NamesProblem(ChunkReader& reader, const List& info) {
    const std::string damaged = "is damaged: its names (INFO) ";
    // Signed, so that an entry larger than the rest of the list shows as a negative value. With 20
    // bytes left, an entry of size 16 takes 24 and leaves -4, which ends the loop and is reported
    // after it.
    int64_t left = info.size;
    for (uint64_t at = info.contentAt; left > 0;) {
        const std::optional<Chunk> entry = reader.ChunkAt(at);
        if (!entry) return damaged + "run past the end of the file at byte " + std::to_string(at);
        left -= 8 + int64_t{entry->size};
        if (entry->id == "ifil" || entry->id == "iver") {
            std::array<char, 4> version{};
            // A version is two 16-bit numbers, major then minor, so any size but 4 is refused
            // before its bytes are used.
            if (entry->size != 4 || !reader.Read(entry->DataAt(), version.data(), version.size())) {
                return damaged + "hold a version of " + Bytes(entry->size) + " at byte " + std::to_string(at);
            }
            const uint16_t major = LittleEndian16(version.data());
            // Only ifil, the version of the format, is limited; iver may hold any number. The
            // bytes 04 00 01 00 in ifil are reported as version 4.1.
            if (entry->id == "ifil" && (major < 2 || major > 3)) {
                return "is of SoundFont version " + std::to_string(major) + "." +
                       std::to_string(LittleEndian16(version.data() + 2)) +
                       ", which FluidSynth does not load (it loads versions 2 and 3)";
            }
        } else if (!IsKnownId(entry->id)) {
            return damaged + "hold an entry of no known kind at byte " + std::to_string(at);
        } else if ((entry->id != "ICMT" && entry->size > 256) || entry->size > 65536 || entry->size % 2 != 0) {
            // ICMT may take up to 65536 bytes, the other names up to 256, and an odd length is
            // refused for both. So 256 passes, 255 fails, and 258 passes for ICMT alone.
            return damaged + "hold the entry \"" + entry->id + "\" of " + Bytes(entry->size) +
                   " (a name has an even length of at most 256 bytes)";
        }
        // The next header follows directly, which works without padding because every accepted
        // entry has an even size.
        at = entry->DataAt() + entry->size;
    }
    if (left < 0) return damaged + "are longer than their list says";
    return {};
}

std::string SamplesProblem(ChunkReader& reader, const List& sdta) {
    // A list without content is accepted, so a file may come without sample data.
    if (sdta.size == 0) return {};
    const std::optional<Chunk> smpl = reader.ChunkAt(sdta.contentAt);
    if (!smpl || smpl->id != "smpl") {
        return "is damaged: its samples (sdta) do not begin with their sample data (smpl) at byte " +
               std::to_string(sdta.contentAt);
    }
    // Widened to 64 bits so that adding the header cannot wrap for sizes near 4 GiB. Sample data
    // of 100 bytes needs a list of at least 108; what follows it in the list is not examined.
    if (uint64_t{smpl->size} + 8 > sdta.size) {
        return "is damaged: its sample data (smpl, " + Bytes(smpl->size) + ") is larger than its samples list";
    }
    return {};
}

// The parts of the presets, in the order FluidSynth reads them, with the
// size of one record of each.
struct PresetPart {
    const char* id;
    uint32_t record;
};
// The order is part of the check, since PresetsProblem expects each entry right after the one
// before. A phdr of 76 bytes holds two records of 38, while one of 80 is refused.
constexpr std::array<PresetPart, 9> kPresetParts = {{{"phdr", 38},
                                                     {"pbag", 4},
                                                     {"pmod", 10},
                                                     {"pgen", 4},
                                                     {"inst", 22},
                                                     {"ibag", 4},
                                                     {"imod", 10},
                                                     {"igen", 4},
                                                     {"shdr", 46}}};

// Steps through kPresetParts and the file together, so a part that is missing, repeated or out of
// place is reported as the lack of the part expected at that byte.
std::string PresetsProblem(ChunkReader& reader, const List& pdta) {
    const std::string damaged = "is damaged: its presets (pdta) ";
    int64_t left = pdta.size;
    uint64_t at = pdta.contentAt;
    for (const PresetPart& part : kPresetParts) {
        const std::optional<Chunk> chunk = reader.ChunkAt(at);
        const std::string name = std::string("\"") + part.id + "\"";
        if (!chunk || chunk->id != part.id) return damaged + "lack their part " + name + " at byte " + std::to_string(at);
        if (chunk->size % part.record != 0) {
            return damaged + "hold their part " + name + " of " + Bytes(chunk->size) + ", no whole number of " +
                   std::to_string(part.record) + "-byte records";
        }
        left -= 8 + int64_t{chunk->size};
        // left counts down the bytes of the list and is signed for the same reason as in
        // NamesProblem: a part larger than the rest makes it negative.
        if (left < 0) {
            return damaged + "hold their part " + name + " of " + Bytes(chunk->size) + ", which runs past their end";
        }
        // The list's own size is not compared with the file's, so a part can fit its list and
        // still reach past the last byte.
        if (chunk->DataAt() + chunk->size > reader.Size()) {
            return damaged + "hold their part " + name + " of " + Bytes(chunk->size) +
                   ", which runs past the end of the file";
        }
        // Zero passes the test for whole records, so an empty phdr needs its own refusal; the
        // other parts may be empty.
        if (std::string_view(part.id) == "phdr" && chunk->size == 0) return damaged + "have no preset headers";
        at = chunk->DataAt() + chunk->size;
    }
    return {};
}

}  // namespace

std::string SoundFontFileProblem(const std::string& path) {
    std::error_code error;
    // Comes first because a folder may also be named like a SoundFont. A path that does not exist
    // is no directory either and is reported when the stream fails to open.
    if (fs::is_directory(path, error)) return "cannot be read: it is a folder";
    if (!IsSoundFontFileName(path)) return "is no SoundFont file: its name ends in neither .sf2 nor .sf3";
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::string("cannot be read: ") + std::strerror(errno);
    const uintmax_t size = fs::file_size(path, error);
    if (error) return "cannot be read: " + error.message();
    std::array<char, 12> header{};
    // A file shorter than 12 bytes fails the read and gets the same answer as one with other tags.
    if (!in.read(header.data(), header.size()) || std::memcmp(header.data(), "RIFF", 4) != 0 ||
        std::memcmp(header.data() + 8, "sfbk", 4) != 0) {
        return "is no SoundFont (an SF2 or SF3 file begins with RIFF and sfbk)";
    }
    // The stored size counts what follows the first 8 bytes, so a whole file of 1000 bytes stores
    // 992. With 990 bytes present it is cut short, with 1003 it is 3 bytes too long.
    const uint64_t riffEnd = 8 + uint64_t{LittleEndian32(header.data() + 4)};
    if (size < riffEnd) {
        return "is cut short: it has " + std::to_string(size) + " of its " + std::to_string(riffEnd) + " bytes";
    }
    if (size > riffEnd) {
        return "is damaged: it is " + Bytes(size - riffEnd) + " longer than its header says (" +
               std::to_string(size) + " bytes, not " + std::to_string(riffEnd) + ")";
    }
    ChunkReader reader(in, size);
    // The first list starts right after the 12-byte header, and each later one exactly at the
    // End() of the one before. The order matters, as each position rests on the sizes checked up
    // to then.
    const ListResult names = ListAt(reader, 12, "INFO", "its names", "do not begin");
    if (!names.list) return names.problem;
    if (std::string problem = NamesProblem(reader, *names.list); !problem.empty()) return problem;
    const ListResult samples = ListAt(reader, names.list->End(), "sdta", "its samples", "do not follow its names");
    if (!samples.list) return samples.problem;
    if (std::string problem = SamplesProblem(reader, *samples.list); !problem.empty()) return problem;
    const ListResult presets = ListAt(reader, samples.list->End(), "pdta", "its presets", "do not follow its samples");
    if (!presets.list) return presets.problem;
    return PresetsProblem(reader, *presets.list);
}

}  // namespace zarn_midi
