#pragma once
// The show data of a show: its name and songs, each with a timeline and
// voice data, in show order (song numbers ordered by their numeric value).
// Read from the show data file or built in code, then only read. Copies
// share the songs.
#include <cstdint>
#include <filesystem>
#include <istream>
#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "core/Sources/common/file_version.h"
#include "core/Sources/showdata/groups.h"
#include "core/Sources/showdata/song_data.h"
#include "kit/ptr_containers.h"
#include "kit/strings.h"
#include "zarn_core_export.h"

namespace zarn_midi {

using SongMap = kit::ptr_map<std::string, SongData, kit::NumericStringCompare>;
using SongNameMap = std::map<std::string, std::string, kit::NumericStringCompare>;
using TrackIdList = std::vector<uint16_t>;
using NamedTrack = std::pair<uint16_t, std::string>;
// (group id, its (track id, track name) pairs), groups and tracks in track order.
using TracksByGroup = std::vector<std::pair<uint8_t, std::vector<NamedTrack>>>;
// (group name, its track names).
using TrackNamesByGroup = std::vector<std::pair<std::string, std::vector<std::string>>>;
using TrackNameMap = std::map<uint16_t, std::string>;

class ZARN_CORE_API ShowData {
public:
    // Empty, file version 0.0.
    ShowData();
    // No songs, file version LatestFileVersion.
    explicit ShowData(const std::string& showName);
    explicit ShowData(const char* showName) : ShowData(std::string(showName)) {}
    // A show data file, versions MinimumFileVersion to LatestFileVersion.
    // The stream is switched to raise its failure exception, so a file that
    // ends early fails with it; cmn::FileHeaderError for another format,
    // ShowDataVersionError "Unsupported ShowData Version" outside the range.
    explicit ShowData(std::istream& in);
    // Opens the file for binary reading; a file that cannot be opened raises
    // std::ios_base::failure naming the path.
    explicit ShowData(const std::filesystem::path& path);
    ShowData(const ShowData&) = default;
    ShowData(ShowData&&) = default;
    ShowData& operator=(const ShowData&) = default;
    ShowData& operator=(ShowData&&) = default;
    virtual ~ShowData();

    // Track-order queries: only the Dovetone variant answers them; here each
    // throws ShowDataError "Not Implemented".
    virtual TrackIdList GetOrderedTracks() const;
    virtual TracksByGroup GetOrderedTracksByGroup() const;
    virtual TrackNamesByGroup GetOrderedTrackNamesByGroup() const;
    virtual std::vector<std::string> GetOrderedTrackNames() const;
    virtual const Groups& GetMasterGroups() const;
    virtual const TrackNameMap& GetTrackNameByTrackId() const;
    virtual TrackIdList GetOrderedTrackIdsForGroup(uint8_t groupId) const;

    const std::string& GetShowName() const { return name_; }
    void SetShowName(const std::string& name) { name_ = name; }
    const cmn::FileVersion& GetFileVersion() const { return fileVersion_; }
    const SongMap& GetSongs() const { return songs_; }
    SongMap::const_iterator GetSongDataBegin() const { return songs_.begin(); }
    SongMap::const_iterator GetSongDataEnd() const { return songs_.end(); }

    // Replaces every song (and its name) whose number compares equal.
    void AddSongData(std::shared_ptr<SongData> song);
    // std::out_of_range "invalid map<K, T> key" when no song number compares equal.
    const SongData& GetSongData(const std::string& number) const { return *kit::MapAt(songs_, number); }
    bool SongExists(const std::string& number) const { return songs_.contains(number); }
    // The number as stored for the song whose number compares equal ("02"
    // finds "2"); std::runtime_error "Song does not exist." when none does.
    std::string GetActualSongNumber(const std::string& number) const;
    std::vector<std::string> GetSongNumbers() const;
    SongNameMap GetSongNamesBySongNumber() const { return songNames_; }

    // The filtered show name with ".showdata", and with "-dt.showdata" for the
    // Dovetone variant; the show name reaches file names only filtered.
    std::string pl_file_name() const;
    std::string dt_file_name() const;

    // The base file at a version from MinimumFileVersion to LatestFileVersion
    // (ShowDataVersionError otherwise). Every count and text is checked
    // before the first byte: std::length_error for a count that does not fit
    // its field, so the stream is left untouched.
    void WriteBinary(std::ostream& out, const cmn::FileVersion& version) const;

    void WriteString(std::ostream& out) const;
    // The long text; it uses the track-order queries, so on a plain show it
    // stops after "Track Order: " with "Not Implemented".
    void WriteStringExt(std::ostream& out) const;

protected:
    virtual void LoadFromIstream(std::istream& in);

    // Reads the song count and the song records. Of two songs whose numbers
    // compare equal the first stays, with its name.
    static void ReadSongs(std::istream& in, const cmn::FileVersion& version, SongMap& songs, SongNameMap& names);
    // Checks every song, then writes the count and the records.
    void CheckSongsWritable(const cmn::FileVersion& version) const;
    void WriteSongs(std::ostream& out, const cmn::FileVersion& version) const;
    static void WriteHeader(std::ostream& out, const std::string& showName, const cmn::FileVersion& version);

    std::string name_;
    SongMap songs_;
    SongNameMap songNames_;
    cmn::FileVersion fileVersion_;
};

// Names, song counts and the songs pairwise in show order; the song names
// and file versions are not compared.
ZARN_CORE_API bool operator==(const ShowData& a, const ShowData& b);
inline bool operator!=(const ShowData& a, const ShowData& b) { return !(a == b); }

}  // namespace zarn_midi
