#include "core/Sources/changelog/change_log.h"

#include <stdexcept>
#include <utility>

#include "kit/map_at.h"

namespace CL {

ChangeLog::ChangeLog() : fileVersion_(LatestFileVersion) {}

ChangeLog::ChangeLog(const ChangeLog& other)
    : showName_(other.showName_),
      customerName_(other.customerName_),
      licenseId_(other.licenseId_),
      version_(other.version_),
      outputPaths_(other.outputPaths_),
      stems_(other.stems_),
      networks_(other.networks_),
      fileName_(other.fileName_),
      saveDirectory_(other.saveDirectory_),
      fileVersion_(other.fileVersion_),
      minReadFileVersion_(other.minReadFileVersion_),
      readOnly_(other.readOnly_),
      modifiedTime_(other.modifiedTime_) {
    for (const auto& [number, songLog] : other.songLogs_) songLogs_.emplace(number, std::make_shared<SongLog>(*songLog));
    soundEffects_.reserve(other.soundEffects_.size());
    for (const auto& soundEffect : other.soundEffects_) soundEffects_.push_back(std::make_unique<Sfx>(*soundEffect));
}

ChangeLog::ChangeLog(ChangeLog&& other) noexcept = default;

ChangeLog& ChangeLog::operator=(const ChangeLog& other) {
    if (this != &other) {
        ChangeLog copy(other);
        Swap_(copy);
    }
    return *this;
}

ChangeLog& ChangeLog::operator=(ChangeLog&& other) noexcept = default;

ChangeLog::~ChangeLog() = default;

void ChangeLog::Swap_(ChangeLog& other) noexcept {
    using std::swap;
    swap(showName_, other.showName_);
    swap(customerName_, other.customerName_);
    swap(licenseId_, other.licenseId_);
    swap(version_, other.version_);
    swap(songLogs_, other.songLogs_);
    swap(outputPaths_, other.outputPaths_);
    swap(stems_, other.stems_);
    swap(soundEffects_, other.soundEffects_);
    swap(networks_, other.networks_);
    swap(fileName_, other.fileName_);
    swap(saveDirectory_, other.saveDirectory_);
    swap(fileVersion_, other.fileVersion_);
    swap(minReadFileVersion_, other.minReadFileVersion_);
    swap(readOnly_, other.readOnly_);
    swap(modifiedTime_, other.modifiedTime_);
}

std::shared_ptr<SongLog> ChangeLog::GetSongLog(const std::string& number) {
    for (const std::string& key : {number, kit::to_lower(number), kit::to_upper(number)}) {
        const auto found = songLogs_.find(key);
        if (found != songLogs_.end()) return found->second;
    }
    throw std::out_of_range(kit::kInvalidMapKey);
}

std::shared_ptr<const SongLog> ChangeLog::GetSongLog(const std::string& number) const {
    return kit::MapAt(songLogs_, number);
}

void ChangeLog::AddSongLog(std::shared_ptr<SongLog> songLog) {
    if (!songLog) throw std::invalid_argument("A change log cannot hold an empty song log.");
    const std::string number = songLog->GetSongNumber();
    songLogs_.erase(number);
    songLogs_.emplace(number, std::move(songLog));
}

void ChangeLog::AddSoundEffect(std::unique_ptr<Sfx> soundEffect) {
    if (!soundEffect) throw std::invalid_argument("A change log cannot hold an empty sound effect.");
    soundEffects_.push_back(std::move(soundEffect));
}

bool operator==(const ChangeLog& a, const ChangeLog& b) {
    if (a.GetShowName() != b.GetShowName() || a.GetCustomerName() != b.GetCustomerName()) return false;
    if (!(a.GetLicenseId() == b.GetLicenseId()) || a.GetVersion() != b.GetVersion()) return false;

    const auto& sfxA = a.GetSoundEffects();
    const auto& sfxB = b.GetSoundEffects();
    if (sfxA.size() != sfxB.size()) return false;
    for (size_t i = 0; i < sfxA.size(); ++i) {
        const cmn::ZarnEvent& left = *sfxA[i];
        if (!left.operator==(*sfxB[i])) return false;
    }

    const auto& pathsA = a.GetOutputPaths();
    const auto& pathsB = b.GetOutputPaths();
    if (pathsA.size() != pathsB.size()) return false;
    for (auto itA = pathsA.begin(), itB = pathsB.begin(); itA != pathsA.end(); ++itA, ++itB) {
        if (itA->first != itB->first || !(itA->second == itB->second)) return false;
    }

    if (a.GetNetworks() != b.GetNetworks()) return false;
    if (!(a.GetStems() == b.GetStems())) return false;

    const auto& logsA = a.GetSongLogs();
    const auto& logsB = b.GetSongLogs();
    if (logsA.size() != logsB.size()) return false;
    for (auto itA = logsA.begin(), itB = logsB.begin(); itA != logsA.end(); ++itA, ++itB) {
        if (!(*itA->second == *itB->second)) return false;
    }
    return true;
}

}  // namespace CL
