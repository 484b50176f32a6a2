#pragma once
// A production's edit layer over one show: one song log per song, the
// show-wide sound effects, the audio output paths sound effects play on and
// the OSC peers that OSC cues are sent to.
#include <cstdint>
#include <istream>
#include <map>
#include <memory>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "core/Sources/changelog/network_path.h"
#include "core/Sources/changelog/output_path.h"
#include "core/Sources/changelog/sfx.h"
#include "core/Sources/changelog/song_log.h"
#include "core/Sources/changelog/stems.h"
#include "core/Sources/changelog/zarn_version.h"
#include "core/Sources/common/file_version.h"
#include "kit/projection_iterator.h"
#include "kit/ptr_containers.h"
#include "kit/strings.h"
#include "kit/uuid.h"
#include "zarn_core_export.h"

namespace CL {

class ZARN_CORE_API ChangeLog {
public:
    // Song logs by song number, ordered as numbers ("2" before "10").
    using SongLogMap = kit::ptr_map<std::string, SongLog, kit::NumericStringCompare>;
    using SoundEffectVector = std::vector<std::unique_ptr<Sfx>>;
    using SongNumberIterator = kit::ProjectionIterator<SongLogMap::const_iterator, kit::GetKey>;
    using SongLogIterator = kit::ProjectionIterator<SongLogMap::const_iterator, kit::GetValue>;

    // An empty log: a new show-copy id, content version 0.0, file version
    // CL::LatestFileVersion, minimum reader version 0.0, not read-only.
    ChangeLog();
    // Read a change-log file in either form (see Deserialize). The file
    // version starts at 0.0 and ends as the file's. The path form also
    // remembers the file's name and folder (SetFileName) and its modified
    // time, and throws kit::IoError naming the path for a file it cannot read.
    explicit ChangeLog(std::istream& in);
    explicit ChangeLog(const std::string& path);
    explicit ChangeLog(const std::vector<uint8_t>& bytes);
    // Copies carry every field: song logs and sound effects are copied into
    // new objects, so a copy shares nothing with its source.
    ChangeLog(const ChangeLog& other);
    ChangeLog(ChangeLog&& other) noexcept;
    // Replaces every field, the song-log map included.
    ChangeLog& operator=(const ChangeLog& other);
    ChangeLog& operator=(ChangeLog&& other) noexcept;
    ~ChangeLog();

    std::string GetShowName() const { return showName_; }
    void SetShowName(const std::string& value) { showName_ = value; }
    std::string GetCustomerName() const { return customerName_; }
    void SetCustomerName(const std::string& value) { customerName_ = value; }
    const kit::UUID& GetLicenseId() const { return licenseId_; }
    kit::UUID& GetLicenseId() { return licenseId_; }
    void SetLicenseId(const kit::UUID& value) { licenseId_ = value; }
    // The content version: the version of the edits, not of the file format.
    const cmn::ZARNVersion& GetVersion() const { return version_; }
    cmn::ZARNVersion& GetVersion() { return version_; }
    void SetVersion(const cmn::ZARNVersion& value) { version_ = value; }

    const SongLogMap& GetSongLogs() const { return songLogs_; }
    // Looks the number up as given, then in lower case, then in upper case;
    // std::out_of_range "invalid map<K, T> key" when none is found.
    std::shared_ptr<SongLog> GetSongLog(const std::string& number);
    // The number as given only; std::out_of_range "invalid map<K, T> key".
    std::shared_ptr<const SongLog> GetSongLog(const std::string& number) const;
    // Stores the song log under its own number, replacing a song log whose
    // number compares equal. An empty pointer is refused with std::invalid_argument.
    void AddSongLog(std::shared_ptr<SongLog> songLog);
    SongNumberIterator SongNumbersBegin() const { return SongNumberIterator(songLogs_.begin()); }
    SongNumberIterator SongNumbersEnd() const { return SongNumberIterator(songLogs_.end()); }
    SongLogIterator song_logs_begin() const { return SongLogIterator(songLogs_.begin()); }
    SongLogIterator song_logs_end() const { return SongLogIterator(songLogs_.end()); }

    // Show-wide sound effects in insertion order.
    const SoundEffectVector& GetSoundEffects() const { return soundEffects_; }
    SoundEffectVector& GetSoundEffectsToEdit() { return soundEffects_; }
    // Appends and takes ownership; an empty pointer is refused with std::invalid_argument.
    void AddSoundEffect(std::unique_ptr<Sfx> soundEffect);

    const NetworkPathVectorT& GetNetworks() const { return networks_; }
    NetworkPathVectorT& GetNetworks() { return networks_; }
    const OutputPathMapT& GetOutputPaths() const { return outputPaths_; }
    OutputPathMapT& GetOutputPaths() { return outputPaths_; }
    void SetOutputPaths(const OutputPathMapT& paths) { outputPaths_ = paths; }
    // The stems the operator made and the tracks moved between them; empty
    // for a log from before stems (every track in its default stem).
    const StemAssignment& GetStems() const { return stems_; }
    void SetStems(const StemAssignment& stems) { stems_ = stems; }

    // The format version the log was read in (a new log: the latest).
    const cmn::FileVersion& GetFileVersion() const { return fileVersion_; }
    void SetFileVersion(const cmn::FileVersion& value) { fileVersion_ = value; }
    const cmn::FileVersion& GetMinReadFileVersion() const { return minReadFileVersion_; }
    void SetMinReadFileVersion(const cmn::FileVersion& value) { minReadFileVersion_ = value; }
    // A log read from a document newer than this reader; edits are refused.
    bool ReadOnly() const { return readOnly_; }
    void SetReadOnly(bool value) { readOnly_ = value; }
    // Seconds since 1970 of the last write of the file the log came from.
    uint32_t GetModifiedTime() const { return modifiedTime_; }
    void setModifiedTime(uint32_t value) { modifiedTime_ = value; }

    // Reads the binary form when the next byte is 'Z', else the JSON form.
    // Binary: the stream is switched to throw on failure and stays so; the
    // header must be "ZARN" "CHLG" (cmn::FileHeaderError) of a version from
    // 1.1 up to but not including 7.0 (CL::ChangeLogVersionError "Unsupported
    // ShowData Version"); the song logs follow, then, when the next byte is
    // "{", the JSON document that holds the show-wide parts. Either form ends
    // with ids for all events and the default network peers.
    void Deserialize(std::istream& in);
    // Writes the form chosen from `requested`: from 6.0 a log without
    // advanced features goes down to 5.0; at exactly 5.0 a log without
    // output paths goes down to 4.0 when a song has sound effects, else 2.0.
    // Below 6.0 the binary form is written, from 5.0 the JSON document (after
    // the binary form for 5.x, alone from 6.0). More than 65535 song logs are
    // refused in the binary form with std::length_error.
    void WriteBinary(std::ostream& out, const cmn::FileVersion& requested) const;

    // The folder of the path becomes the save folder, its last part the file name.
    void SetFileName(const std::string& path);
    // "[customer-]show-id-major.minor.logdata" from the filtered customer and
    // show names, the show-copy id text and the content version; the customer
    // part is left out when the customer name is empty.
    std::string GetFileName() const;
    // Writes the log, as CL::LatestFileVersion asks, atomically into `folder`
    // (or, when empty, the folder of the last save or of the file it was read
    // from) under GetNewLogFileName(), and returns the path. No folder known:
    // kit::IoError "You have not specified where to save the change log.". A
    // read-only log: CL::ChangeLogVersionError, since writing it would drop
    // what this reader did not understand. Write failures: kit::IoError
    // naming the path; nothing is changed then.
    std::string Save(const std::string& folder);
    // The bytes Save would write; a read-only log is refused the same way.
    std::vector<uint8_t> SaveToVector() const;
    // With no network paths (or, in a log of content version 0.0, only the
    // old "This Device" peer), adds the peers "QLab" (NETWORK2, port 53000)
    // and "Kestrun" (NETWORK1, port 55037), both udp on 127.0.0.1. A peer
    // whose id a cue holds (the legacy peer's NETWORK1 aside) takes the next
    // free id instead (CL::NextFreeNetworkId), so that cue stays without a
    // destination.
    void InitializeOSCSettings();
    // Appends one show-wide sound effect per definition file of the folder
    // (".json", not "outputpaths.json"), taken in byte order of the file
    // names and numbered "sfx.1", "sfx.2", ... afresh on every call. A missing
    // folder throws std::runtime_error "Could not read SFX directory.
    // Directory does not exist: <folder>"; a faulty file stops the scan with
    // CL::LoadSfxPropertiesFromJson's error, keeping what was appended.
    void CreateSoundEffectsFromConfig(const std::string& folder);

    // The JSON document of the log, with the file version as "version" and
    // "min_read_version". Nothing reaches the stream unless the whole document
    // was made; a float that is not finite is refused with std::runtime_error.
    void WriteJson(std::ostream& out, const cmn::FileVersion& version) const;
    // Reads one JSON document from the stream's position to its end: all of
    // it (full), or only the version, the show-wide sound effects, the network
    // paths and the output paths.
    void DeserializeJson(std::istream& in, bool full);

    // True when a song log has advanced features, or there are show-wide
    // sound effects, network paths or stem changes (which only the JSON
    // document holds).
    bool HasAdvancedFeatures() const;
    // The output-path ids of the songs' sound effects, then ambient effects,
    // song by song; repeats and empty ids kept.
    std::vector<std::string> GetAllOutputPathIdsUsedInSongs() const;
    // std::runtime_error for the first id used in the songs that names no
    // output path.
    void ValidateOutputPaths() const;
    // The song's volume at the tick from its OSC cues (const lookup).
    double VolumeAtTick(const std::string& number, uint32_t tick) const;
    void CreateEventIdsForAllSequences(bool onlyMissing);
    // "ChangeLog(showName=..., customerName=..., licenseId = ..., version = ..., songCount = ...)".
    void WriteString(std::ostream& out) const;

protected:
    // The name of the next save: the file name the log was read from or last
    // saved under, with its last "-" part replaced by the content version and
    // ".logdata"; GetFileName() when there is none.
    std::string GetNewLogFileName() const;

private:
    // The format version WriteBinary writes when asked for `requested`.
    cmn::FileVersion ChooseFileVersion_(const cmn::FileVersion& requested) const;
    void RefuseReadOnlySave_() const;
    // Whether any song has sound-effect or ambient events.
    bool AnySongLogHasSfx_() const;
    // The destination ids the OSC cues name; empty ones left out.
    std::set<std::string> NetworkIdsOfCues_() const;
    void Swap_(ChangeLog& other) noexcept;

    std::string showName_;
    std::string customerName_;
    kit::UUID licenseId_;
    cmn::ZARNVersion version_;
    SongLogMap songLogs_;
    OutputPathMapT outputPaths_;
    StemAssignment stems_;
    SoundEffectVector soundEffects_;
    NetworkPathVectorT networks_;
    std::string fileName_;
    std::string saveDirectory_;
    cmn::FileVersion fileVersion_;
    cmn::FileVersion minReadFileVersion_;
    bool readOnly_ = false;
    uint32_t modifiedTime_ = 0;
};

// Names, show-copy id, content version, sound effects, output paths (id and
// name), stems, network paths and song logs; file state does not count.
ZARN_CORE_API bool operator==(const ChangeLog& a, const ChangeLog& b);

}  // namespace CL
