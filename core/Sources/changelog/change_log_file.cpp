// The change-log file: reading either form, choosing the written version,
// the binary layout, file names and saving.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ios>
#include <memory>
#include <set>
#include <stdexcept>

#include "core/Sources/changelog/change_log.h"
#include "core/Sources/changelog/change_log_exceptions.h"
#include "core/Sources/changelog/network_ids.h"
#include "core/Sources/common/binary_io.h"
#include "core/Sources/common/byte_streams.h"
#include "core/Sources/common/file_header.h"
#include "core/Sources/common/file_io.h"
#include "core/Sources/common/file_names.h"
#include "core/Sources/common/string_utils.h"
#include "kit/exceptions.h"
#include "kit/format.h"
#include "kit/path.h"

namespace CL {
namespace {

constexpr char kMagic[] = "ZARN";
constexpr char kType[] = "CHLG";
constexpr char kExtension[] = "logdata";

// The smallest song-log block the reader takes in: an empty number and
// name, ppqn, length, attacca and K (a block without its sequence blocks is
// refused only once it has been read).
constexpr uint64_t kSmallestSongLogBytes = 1 + 1 + 2 + 4 + 1 + 1;

const NetworkPath& LegacyPeer() {
    static const NetworkPath peer("This Device", "NETWORK1", "127.0.0.1", NetworkMode::udp, 55037);
    return peer;
}

// In the order they are added.
const NetworkPathVectorT& DefaultPeers() {
    static const NetworkPathVectorT peers{{"QLab", "NETWORK2", "127.0.0.1", NetworkMode::udp, 53000},
                                          {"Kestrun", "NETWORK1", "127.0.0.1", NetworkMode::udp, 55037}};
    return peers;
}

// The whole file; kit::IoError naming the path when it cannot be opened or read.
std::vector<uint8_t> ReadChangeLogFile(const std::string& path) {
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "rb"), &std::fclose);
    if (!file) throw kit::IoError(path + ": cannot be opened (" + std::strerror(errno) + ")");
    std::vector<uint8_t> bytes;
    uint8_t chunk[64 * 1024];
    for (size_t got; (got = std::fread(chunk, 1, sizeof chunk, file.get())) > 0;) {
        bytes.insert(bytes.end(), chunk, chunk + got);
    }
    if (std::ferror(file.get())) throw kit::IoError(path + ": cannot be read (" + std::strerror(errno) + ")");
    return bytes;
}

// Refuses a song count that the bytes left could not hold, before any song
// log is read. A stream that cannot tell what is left is not bounded here;
// its reads fail where it ends.
void CheckSongCount(std::istream& in, uint16_t count) {
    if (count == 0 || in.tellg() < 0) return;
    const uint64_t left = zarn::BytesLeft(in);
    if (count > left / kSmallestSongLogBytes) {
        throw std::ios_base::failure(
            kit::format("The change log counts %u song logs, more than the %llu bytes left can hold",
                        static_cast<unsigned>(count), static_cast<unsigned long long>(left)));
    }
}

}  // namespace

ChangeLog::ChangeLog(std::istream& in) : fileVersion_() {
    Deserialize(in);
}

ChangeLog::ChangeLog(const std::string& path) : fileVersion_() {
    const std::vector<uint8_t> bytes = ReadChangeLogFile(path);
    SetFileName(path);
    modifiedTime_ = zarn::GetFileLastModifiedTime(path);
    zarn::ByteInStream in(bytes);
    Deserialize(in);
}

ChangeLog::ChangeLog(const std::vector<uint8_t>& bytes) : fileVersion_() {
    zarn::ByteInStream in(bytes);
    Deserialize(in);
}

void ChangeLog::Deserialize(std::istream& in) {
    if (in.peek() == kMagic[0]) {
        in.exceptions(std::ios::failbit | std::ios::badbit);
        if (!cmn::CheckFileHeader(in, kMagic, kType, MinimumFileVersion, NextFileVersion, fileVersion_)) {
            throw ChangeLogVersionError("Unsupported ShowData Version");
        }
        showName_ = ReadString8(in);
        customerName_ = ReadString8(in);
        licenseId_ = kit::UUID(in, false);
        version_ = cmn::ZARNVersion(in);
        const uint16_t songCount = ReadUInt16(in);
        CheckSongCount(in, songCount);
        for (uint16_t i = 0; i < songCount; ++i) AddSongLog(std::make_shared<SongLog>(in, fileVersion_));
        // peek at the end sets only eofbit, which does not throw.
        if (in.peek() == '{') DeserializeJson(in, false);
    } else {
        DeserializeJson(in, true);
    }
    CreateEventIdsForAllSequences(true);
    InitializeOSCSettings();
}

cmn::FileVersion ChangeLog::ChooseFileVersion_(const cmn::FileVersion& requested) const {
    cmn::FileVersion version = requested;
    if (version.majorVersion >= 6 && !HasAdvancedFeatures()) version = cmn::FileVersion(5, 0);
    if (version == cmn::FileVersion(5, 0) && outputPaths_.empty()) {
        version = AnySongLogHasSfx_() ? cmn::FileVersion(4, 0) : cmn::FileVersion(2, 0);
    }
    return version;
}

void ChangeLog::WriteBinary(std::ostream& out, const cmn::FileVersion& requested) const {
    const cmn::FileVersion version = ChooseFileVersion_(requested);
    if (version.majorVersion < 6) {
        if (songLogs_.size() > 0xFFFF) {
            throw std::length_error("A change log of more than 65535 songs cannot be written in the binary form.");
        }
        out.write(kMagic, 4);
        out.write(kType, 4);
        out.put(static_cast<char>(version.majorVersion));
        out.put(static_cast<char>(version.minorVersion));
        WriteString8(out, showName_);
        WriteString8(out, customerName_);
        licenseId_.WriteBinary(out, false);
        version_.WriteBinary(out);
        WriteUInt16(out, static_cast<uint16_t>(songLogs_.size()));
        for (const auto& [number, songLog] : songLogs_) songLog->WriteBinary(out, version);
    }
    if (version.majorVersion >= 5) WriteJson(out, version);
}

void ChangeLog::SetFileName(const std::string& path) {
    auto [folder, name] = kit::path::split(path);
    saveDirectory_ = std::move(folder);
    fileName_ = std::move(name);
}

std::string ChangeLog::GetFileName() const {
    std::vector<std::string> parts;
    if (!customerName_.empty()) parts.push_back(cmn::filter_filename(customerName_));
    parts.push_back(cmn::filter_filename(showName_));
    parts.push_back(licenseId_.uuid_string());
    parts.push_back(version_.GetAsString());
    return kit::JoinString(parts, "-") + "." + kExtension;
}

std::string ChangeLog::GetNewLogFileName() const {
    // Only the bare name is reused: whatever folder it may carry is dropped.
    const std::string bare = kit::path::basename(fileName_);
    if (bare.empty()) return GetFileName();
    std::vector<std::string> parts = SplitString(bare, '-', -1);
    parts.back() = version_.GetAsString() + "." + kExtension;
    return kit::JoinString(parts, "-");
}

void ChangeLog::RefuseReadOnlySave_() const {
    if (!readOnly_) return;
    throw ChangeLogVersionError(kit::format(
        "This change log was read from a version %u.%u document, newer than this program writes; saving it would "
        "lose what this program does not understand.",
        static_cast<unsigned>(fileVersion_.majorVersion), static_cast<unsigned>(fileVersion_.minorVersion)));
}

std::string ChangeLog::Save(const std::string& folder) {
    const std::string directory = folder.empty() ? saveDirectory_ : folder;
    if (directory.empty()) throw kit::IoError("You have not specified where to save the change log.");
    RefuseReadOnlySave_();
    const std::string name = GetNewLogFileName();
    const std::string path = kit::path::JoinInside(directory, name);
    zarn::WriteFileAtomically(path, [this](std::ostream& out) { WriteBinary(out, LatestFileVersion); });
    saveDirectory_ = directory;
    fileName_ = name;
    return path;
}

std::vector<uint8_t> ChangeLog::SaveToVector() const {
    RefuseReadOnlySave_();
    // Room for a typical log up front; the buffer doubles beyond that.
    zarn::ByteOutStream out(4096 + 2048 * songLogs_.size());
    WriteBinary(out, LatestFileVersion);
    return out.TakeBytes();
}

void ChangeLog::InitializeOSCSettings() {
    const bool legacy =
        networks_.size() == 1 && version_ == cmn::ZARNVersion(0, 0) && networks_.front() == LegacyPeer();
    if (legacy) networks_.clear();
    if (!networks_.empty()) return;
    // The cues of a destination the operator deleted keep its id: a default
    // under that id would send them again, a "/zarn/stop" meant for a peer
    // to this program. Such a default takes a free id instead; the legacy
    // peer's cues meant the address that the "Kestrun" default has.
    std::set<std::string> heldByCues = NetworkIdsOfCues_();
    if (legacy) heldByCues.erase(LegacyPeer().NetworkId());
    std::set<std::string> taken = heldByCues;
    for (const NetworkPath& peer : DefaultPeers()) taken.insert(peer.NetworkId());
    for (NetworkPath peer : DefaultPeers()) {
        if (heldByCues.count(peer.NetworkId())) peer.NetworkId(NextFreeNetworkId(networks_.size(), taken));
        taken.insert(peer.NetworkId());
        networks_.push_back(std::move(peer));
    }
}

std::set<std::string> ChangeLog::NetworkIdsOfCues_() const {
    std::set<std::string> ids;
    for (const auto& [number, songLog] : songLogs_) {
        for (const Osc& cue : songLog->GetOscs()) {
            const OscProperties properties = cue.osc_properties();
            if (!properties.NetworkId().empty()) ids.insert(properties.NetworkId());
        }
    }
    return ids;
}

}  // namespace CL
