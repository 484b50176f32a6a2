#include "core/Sources/showdata/show_data.h"

#include <fstream>
#include <stdexcept>

#include "core/Sources/common/binary_io.h"
#include "core/Sources/common/file_header.h"
#include "core/Sources/common/file_names.h"
#include "core/Sources/showdata/indenting_ostreambuf.h"
#include "core/Sources/showdata/record_io.h"
#include "core/Sources/showdata/showdata_errors.h"

namespace zarn_midi {
namespace {

constexpr char kMagic[] = "ZARN";
constexpr char kType[] = "SDAT";
constexpr int kTextIndent = 4;

[[noreturn]] void NotImplemented() { throw ShowDataError("Not Implemented"); }

// The smallest song record: two empty texts, ppqn, length, a timeline block
// without sequences (with its four ticks from major 2) and empty voice data.
uint64_t SmallestSongBytes(const cmn::FileVersion& version) {
    return 1 + 1 + 2 + 4 + (version.majorVersion >= 2 ? 16 : 0) + 1 + 4 + 1 + 2;
}

}  // namespace

ShowData::ShowData() = default;

ShowData::ShowData(const std::string& showName) : name_(showName), fileVersion_(LatestFileVersion) {}

ShowData::ShowData(std::istream& in) { LoadFromIstream(in); }

ShowData::ShowData(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) throw std::ios_base::failure("Cannot open show data file " + path.string());
    LoadFromIstream(file);
}

ShowData::~ShowData() = default;

TrackIdList ShowData::GetOrderedTracks() const { NotImplemented(); }
TracksByGroup ShowData::GetOrderedTracksByGroup() const { NotImplemented(); }
TrackNamesByGroup ShowData::GetOrderedTrackNamesByGroup() const { NotImplemented(); }
std::vector<std::string> ShowData::GetOrderedTrackNames() const { NotImplemented(); }
const Groups& ShowData::GetMasterGroups() const { NotImplemented(); }
const TrackNameMap& ShowData::GetTrackNameByTrackId() const { NotImplemented(); }
TrackIdList ShowData::GetOrderedTrackIdsForGroup(uint8_t) const { NotImplemented(); }

void ShowData::LoadFromIstream(std::istream& in) {
    detail::RaiseStreamFailures(in);
    cmn::FileVersion version;
    if (!cmn::CheckFileHeaderCurrent(in, kMagic, kType, MinimumFileVersion, LatestFileVersion, version)) {
        throw ShowDataVersionError("Unsupported ShowData Version");
    }
    std::string name = ReadString8(in);
    SongMap songs;
    SongNameMap names;
    ReadSongs(in, version, songs, names);
    name_ = std::move(name);
    songs_ = std::move(songs);
    songNames_ = std::move(names);
    fileVersion_ = version;
}

void ShowData::ReadSongs(std::istream& in, const cmn::FileVersion& version, SongMap& songs, SongNameMap& names) {
    const uint16_t count = ReadUInt16(in);
    if (!in) return;
    detail::CountFits(in, count, SmallestSongBytes(version), "Show data");
    for (uint16_t i = 0; i < count && in; ++i) {
        auto song = std::make_shared<SongData>(in, version);
        if (!in) break;
        const std::string number = song->GetSongNumber();
        const std::string songName = song->GetSongName();
        if (songs.emplace(number, std::move(song)).second) names.emplace(number, songName);
    }
}

void ShowData::AddSongData(std::shared_ptr<SongData> song) {
    if (!song) throw std::invalid_argument("ShowData::AddSongData without a song");
    const std::string number = song->GetSongNumber();
    songs_.erase(number);
    songNames_.erase(number);
    songNames_.emplace(number, song->GetSongName());
    songs_.emplace(number, std::move(song));
}

std::string ShowData::GetActualSongNumber(const std::string& number) const {
    const auto found = songs_.find(number);
    if (found == songs_.end()) throw std::runtime_error("Song does not exist.");
    return found->first;
}

std::vector<std::string> ShowData::GetSongNumbers() const {
    std::vector<std::string> numbers;
    numbers.reserve(songs_.size());
    for (const auto& entry : songs_) numbers.push_back(entry.first);
    return numbers;
}

std::string ShowData::pl_file_name() const { return cmn::filter_filename(name_) + ".showdata"; }
std::string ShowData::dt_file_name() const { return cmn::filter_filename(name_) + "-dt" + ".showdata"; }

void ShowData::WriteHeader(std::ostream& out, const std::string& showName, const cmn::FileVersion& version) {
    out.write(kMagic, 4);
    out.write(kType, 4);
    out.put(static_cast<char>(version.majorVersion));
    out.put(static_cast<char>(version.minorVersion));
    WriteString8(out, showName);
}

void ShowData::CheckSongsWritable(const cmn::FileVersion& version) const {
    detail::CheckedCount<uint16_t>(songs_.size(), "songs of a show");
    for (const auto& entry : songs_) entry.second->CheckWritable(version);
}

void ShowData::WriteSongs(std::ostream& out, const cmn::FileVersion& version) const {
    WriteUInt16(out, static_cast<uint16_t>(songs_.size()));
    for (const auto& entry : songs_) entry.second->WriteBinary(out, version);
}

void ShowData::WriteBinary(std::ostream& out, const cmn::FileVersion& version) const {
    if (version < MinimumFileVersion || version > LatestFileVersion) {
        throw ShowDataVersionError("Unsupported ShowData Version");
    }
    detail::CheckString8(name_);
    CheckSongsWritable(version);
    WriteHeader(out, name_, version);
    WriteSongs(out, version);
}

void ShowData::WriteString(std::ostream& out) const {
    out << "ShowData(" << name_ << ")";
    for (const auto& [number, name] : songNames_) out << '\t' << number << ": " << name << std::endl;
}

void ShowData::WriteStringExt(std::ostream& out) const {
    out << "Show Name: " << name_ << "\n";
    out << "ShowData File Version: " << unsigned{fileVersion_.majorVersion} << "."
        << unsigned{fileVersion_.minorVersion} << "\n";
    out << "PL Filename: " << pl_file_name() << "\n";
    out << "Songs: \n";
    {
        IndentingOStreambuf indent(out, kTextIndent);
        for (const auto& [number, name] : songNames_) out << number << ": " << name << "\n";
    }
    out << "Track Order: ";
    for (uint16_t id : GetOrderedTracks()) out << id << " ";
    out << "\n";
    out << "Groups: \n";
    {
        IndentingOStreambuf indent(out, kTextIndent);
        GetMasterGroups().WriteStringExt(out);
    }
    out << "Song Data:\n";
    if (songs_.empty()) return;
    IndentingOStreambuf indent(out, kTextIndent);
    const auto& [number, song] = *songs_.begin();
    out << "Song " << number << ":\n";
    IndentingOStreambuf inner(out, kTextIndent);
    song->WriteStringExt(out);
}

bool operator==(const ShowData& a, const ShowData& b) {
    if (a.GetShowName() != b.GetShowName() || a.GetSongs().size() != b.GetSongs().size()) return false;
    for (auto x = a.GetSongDataBegin(), y = b.GetSongDataBegin(); x != a.GetSongDataEnd(); ++x, ++y) {
        if (*x->second != *y->second) return false;
    }
    return true;
}

}  // namespace zarn_midi
