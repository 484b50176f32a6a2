// Change-log access: the editor, reloads, switching and saving files,
// versions, names, networks and output paths.
#include <stdexcept>
#include <typeinfo>

#include "core/Sources/changelog/active_change_log.h"
#include "kit/path.h"
#include "player_core/Sources/interface/interface.h"

namespace {

// A change-log file is chosen by name within the show folder; anything that
// could point elsewhere is refused before the player is touched.
void RequirePlainFileName(const std::string& fileName) {
    const bool plain = !fileName.empty() && fileName != "." && fileName != ".." &&
                       fileName.find_first_of(std::string("/\\\0", 3)) == std::string::npos;
    if (!plain) throw std::invalid_argument("Not a file name in the show folder: " + fileName);
}

}  // namespace

void Interface::LoadNewChangeLog() { Execute(zarn::PlayerCommand::Of(zarn::CommandKind::ChangeLogEdited)); }

std::vector<uint8_t> Interface::ChangeLogBytes() {
    ActiveChangeLogShared lock;
    if (lock.Get().ReadOnly()) return {};
    return lock.Get().SaveToVector();
}

void Interface::TakeChangeLogFromPeer(const std::vector<uint8_t>& bytes) {
    // The leader's music stopped for its edit at this moment: so does this
    // machine's, before the log is read (which takes a while), and also when
    // the log is refused, since the leader's operator plays on from there.
    GetPlayer().StopIfPlayingAndTell();
    CL::ChangeLog log(bytes);
    if (showData_) {
        if (const std::string misfit = SongsMissingFrom_(log); !misfit.empty()) {
            throw NoChangeLog("The change log of the machine followed does not fit the show: " + misfit + ".");
        }
    }
    // Saved, if ever, beside the file it replaces in memory.
    log.SetFileName(GetChangelogFilename());
    GetPlayer().Halt();
    MakeActiveChangeLog(std::move(log));
    // The editor stays: it reaches the log through the active one, and the
    // window holds it (a new one would leave the window's pointer dangling).
    Carry_(zarn::PlayerCommand::Of(zarn::CommandKind::ChangeLogEdited), {});
}

std::string Interface::GetChangelogFilename() const { return kit::path::Join(GetShowDirectory(), changelogFilename_); }

void Interface::SetChangelogFilename(std::string fileName) {
    RequirePlainFileName(fileName);
    const std::string path = kit::path::JoinInside(GetShowDirectory(), fileName);
    // Read and checked before anything is replaced: a log that lacks a song
    // of the show would leave the player on a log it cannot play.
    CL::ChangeLog log(path);
    if (showData_) {
        if (const std::string misfit = SongsMissingFrom_(log); !misfit.empty()) {
            throw NoChangeLog("The change log \"" + fileName + "\" does not fit the show: " + misfit + ".");
        }
    }
    GetPlayer().Halt();
    MakeActiveChangeLog(std::move(log));
    // Only now: a file that did not load never becomes the current name.
    changelogFilename_ = fileName;
    invertedLoopEventDescription_.clear();
    RepairChangeLog_();
    LoadChangeLogEditor();
    ActiveChangeLogShared lock;
    changeLogFilesByVersion_[lock.Get().GetVersion()] = fileName;
}

std::string Interface::SaveRaised_(const std::function<void(cmn::ZARNVersion&)>& raise) {
    {
        ActiveChangeLogExclusive lock;
        CL::ChangeLog& changeLog = lock.Get();
        const cmn::ZARNVersion previous = changeLog.GetVersion();
        std::string path;
        try {
            raise(changeLog.GetVersion());
            path = changeLog.Save("");
        } catch (...) {
            // Otherwise the next save would skip a version number.
            changeLog.SetVersion(previous);
            throw;
        }
        changelogFilename_ = kit::path::basename(path);
        changeLogFilesByVersion_[changeLog.GetVersion()] = changelogFilename_;
    }
    return GetLogVersion();
}

std::string Interface::SaveChangelog(int majorVersion, int minorVersion) {
    try {
        return SaveRaised_([&](cmn::ZARNVersion& version) {
            version.SetMajorVersion(static_cast<uint16_t>(majorVersion));
            version.SetMinorVersion(static_cast<uint16_t>(minorVersion));
        });
    } catch (const std::bad_cast&) {
        throw std::runtime_error("Error occurred while attempting to save changelog");
    }
}

std::string Interface::SaveChangelog(bool newMajor) {
    return SaveRaised_([newMajor](cmn::ZARNVersion& version) {
        if (newMajor) {
            version.IncrementMajorVersion();
            version.SetMinorVersion(0);
        } else {
            version.IncrementMinorVersion();
        }
    });
}

std::string Interface::SaveChangelogCopy() {
    return SaveRaised_([](cmn::ZARNVersion& version) { version.IncrementMajorVersion(); });
}

Interface::LogMap Interface::GetLogMap() const {
    LogMap logs;
    for (const auto& [version, fileName] : changeLogFilesByVersion_) logs[version.GetAsString()] = fileName;
    return logs;
}

std::string Interface::GetLogVersion() {
    ActiveChangeLogShared lock;
    return lock.Get().GetVersion().GetAsString();
}

void Interface::SetLogVersion(std::string version) {
    ActiveChangeLogExclusive lock;
    // Parsed aside: a text without a minor part must not leave half a version.
    cmn::ZARNVersion parsed = lock.Get().GetVersion();
    parsed.SetWithString(version);
    lock.Get().SetVersion(parsed);
}

std::string Interface::GetShowName() {
    ActiveChangeLogShared lock;
    return lock.Get().GetShowName();
}

std::string Interface::GetCustomerName() {
    ActiveChangeLogShared lock;
    return lock.Get().GetCustomerName();
}

CL::NetworkPathVectorT Interface::GetNetworks() {
    ActiveChangeLogShared lock;
    return lock.Get().GetNetworks();
}

CL::NetworkPath Interface::GetNetwork(const std::string& networkId) {
    ActiveChangeLogShared lock;
    for (const CL::NetworkPath& network : lock.Get().GetNetworks()) {
        if (network.NetworkId() == networkId) return network;
    }
    throw std::invalid_argument("No such network ID");
}

CL::OutputPathMapT Interface::GetOutputPathMap() { return editor_->GetOutputPathMap(); }

void Interface::onAddOutputhPath(const CL::OutputPath& path) { editor_->SetOutputPath(path); }

void Interface::onRemoveOutputhPath(const CL::OutputPath& path) { editor_->DeleteOutputPath(path); }
