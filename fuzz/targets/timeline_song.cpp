// The blocks inside show data and change-log files, read on their own: a
// timeline, a song record, or a song log. The first input byte picks the
// block and the format version; what the reader accepts must write out and
// read back equal.
#include <cstddef>
#include <cstdint>
#include <exception>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>

#include "core/Sources/changelog/song_log.h"
#include "core/Sources/common/file_version.h"
#include "core/Sources/showdata/song_data.h"
#include "core/Sources/timeline/timeline.h"
#include "fuzz/support/fuzz_support.h"
#include "fuzz/support/stored_song_log.h"

namespace {

using zarn::fuzz::Check;

// Versions the writers produce: show data (plain and Dovetone) for the first
// two blocks, binary change logs for song logs.
constexpr cmn::FileVersion kShowVersions[] = {{1, 0}, {2, 0}, {3, 0}, {3, 1}};
constexpr cmn::FileVersion kLogVersions[] = {{1, 1}, {2, 0}, {3, 0}, {4, 0}, {5, 0}, {5, 1}, {6, 0}};

template <class Block>
std::optional<Block> Read(const std::string& bytes, const cmn::FileVersion& version) {
    try {
        std::istringstream in(bytes);
        // As the file readers set it: a block cut short raises.
        in.exceptions(std::ios::failbit | std::ios::badbit);
        return Block(in, version);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

template <class Block>
std::optional<std::string> Write(const Block& block, const cmn::FileVersion& version) {
    try {
        std::ostringstream out;
        block.WriteBinary(out, version);
        return out.str();
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

// What the block's binary form of the version keeps of it.
template <class Block>
const Block& Stored(const Block& block, const cmn::FileVersion&) {
    return block;
}
CL::SongLog Stored(const CL::SongLog& log, const cmn::FileVersion& version) {
    return zarn::fuzz::StoredInBinary(log, version);
}

template <class Block>
void RoundTrip(const std::string& bytes, const cmn::FileVersion& version) {
    const auto block = Read<Block>(bytes, version);
    if (!block) return;
    const auto written = Write(*block, version);
    if (!written) return;
    const auto again = Read<Block>(*written, version);
    Check(again.has_value(), "a written block does not read back");
    Check(*again == Stored(*block, version), "a block reads back different");
    Check(Write(*again, version) == written, "a block written twice differs");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    uint8_t selector = 0;
    if (!zarn::fuzz::TakeSelector(data, size, selector)) return 0;
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const unsigned kind = selector % 3;
    const unsigned pick = selector / 3;
    if (kind == 0) {
        RoundTrip<TL::Timeline>(bytes, kShowVersions[pick % std::size(kShowVersions)]);
    } else if (kind == 1) {
        RoundTrip<zarn_midi::SongData>(bytes, kShowVersions[pick % std::size(kShowVersions)]);
    } else {
        RoundTrip<CL::SongLog>(bytes, kLogVersions[pick % std::size(kLogVersions)]);
    }
    return 0;
}
