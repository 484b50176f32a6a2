// The facade's life cycle: construction, loading, the load reports and the end.
#include "player_core/Sources/interface/interface.h"

#include <algorithm>
#include <list>
#include <filesystem>
#include <sstream>

#include "core/Sources/changelog/active_change_log.h"
#include "core/Sources/changelog/caesura_version_target.h"
#include "core/Sources/common/directories.h"
#include "core/Sources/notifications/callback_dispatcher.h"
#include "core/Sources/notifications/gui_dispatcher.h"
#include "core/Sources/notifications/names.h"
#include "kit/cout_buffer.h"
#include "kit/exceptions.h"
#include "kit/log_exception.h"
#include "kit/path.h"
#include "kit/sleep.h"
#include "kit/thread_names.h"
#include "player_core/Sources/gui_update/gui_update.h"
#include "player_core/Sources/interface/read_failure_text.h"
#include "player_core/Sources/interface/show_folder_scan.h"

Interface::Interface(const std::string& showDirectory, const std::string& settingsDirectory)
    : midiCommands_(midiMessageDispatcher_, kit::path::Join(settingsDirectory, "midiCommandSettings")),
      midiTimeCodeController_(kit::path::Join(settingsDirectory, "midiTimeCodeSettings")) {
    kit::threadNames.SetNameOfCurrentThread("Parent");
    directories.SetShowDirectory(showDirectory);
    directories.SetSettingsDirectory(settingsDirectory);
    kit::SetThreadExceptionLogPath(kit::path::Join(settingsDirectory, "zarn.threaderr"));

    zarn::facade::ShowFolderFiles files = zarn::facade::ScanShowFolder(showDirectory);
    showDataFilename_ = files.showData;
    scoreFilename_ = files.score;
    changeLogFilesByVersion_ = std::move(files.changeLogs);
    if (showDataFilename_.empty()) throw NoShowData("Cannot locate showdata file");
    if (changeLogFilesByVersion_.empty()) throw NoChangeLog("Cannot locate change log file.");

    // Only readability can be tested here, as showData_ is still null. The check for missing songs
    // waits until Initialize has loaded the show data.
    LoadNewestReadableChangeLog_(showDirectory);
    // Registration comes last because the callbacks capture this, and the destructor does not run
    // for an object whose constructor throws. Any earlier failure therefore leaves no callback
    // behind.
    RegisterMidiCommands_();
}

void Interface::LoadNewestReadableChangeLog_(const std::string& showDirectory) {
    // One damaged newest file must not lock the show out: the next older one
    // that reads is taken, and the damaged file stays as it is for whoever
    // looks into it.
    TakeNewestUsableChangeLog_(showDirectory, changeLogFilesByVersion_.rbegin(), false);
}

void Interface::TakeNewestUsableChangeLog_(const std::string& showDirectory, VersionsNewestFirst from,
                                           bool checkSongs) {
    // The map is ordered by version, so walking it backwards goes from newer to older. An empty
    // range falls straight through to the throw at the end.
    for (auto it = from; it != changeLogFilesByVersion_.rend(); ++it) {
        const std::string path = kit::path::Join(showDirectory, it->second);
        try {
            // The file is read into a local object first, so a log that fails to read or lacks
            // songs never replaces the active one.
            CL::ChangeLog candidate(path);
            if (checkSongs) {
                if (std::string reason = SongsMissingFrom_(candidate); !reason.empty()) {
                    skippedChangeLogs_.push_back({it->second, reason});
                    continue;
                }
            }
            MakeActiveChangeLog(std::move(candidate));
            // Set only after the log has become active, so a rejected candidate's name is not
            // recorded as the file in use.
            changelogFilename_ = it->second;
            return;
        } catch (const std::exception& error) {
            skippedChangeLogs_.push_back({it->second, zarn::facade::ChangeLogReadFailureInWords(path, error)});
        }
    }
    ThrowNoChangeLogRead_();
}

void Interface::ThrowNoChangeLogRead_() const {
    // One line: the console player prints it as its only line.
    std::string message = "None of the change logs in the show folder can be read: ";
    for (std::size_t i = 0; i < skippedChangeLogs_.size(); ++i) {
        // The separator also opens the next quoted name, which gives a list of the form "a":
        // reason; "b": reason.
        message += (i ? "; \"" : "\"") + skippedChangeLogs_[i].fileName + "\": " + skippedChangeLogs_[i].reason;
    }
    throw NoChangeLog(message);
}

std::string Interface::SongsMissingFrom_(const CL::ChangeLog& log) const {
    std::string missing;
    std::size_t count = 0;
    for (const std::string& number : showData_->GetSongNumbers()) {
        // The check goes one way: songs in the log that the show data does not have are no misfit.
        if (log.GetSongLogs().count(number) != 0) continue;
        missing += (count++ ? ", " : "") + number;
    }
    if (count == 0) return "";
    // With songs 4 and 12 missing, the text begins "it has no entries for songs 4, 12"; with one
    // missing it uses the singular.
    return std::string(count > 1 ? "it has no entries for songs " : "it has no entry for song ") + missing +
           " of the show data (it belongs to another show or is damaged)";
}

void Interface::KeepNewestFittingChangeLog_() {
    std::string misfit;
    {
        // The inner block releases the reader lock before another log may be made active, since
        // that lock is not recursive.
        ActiveChangeLogShared lock;
        misfit = SongsMissingFrom_(lock.Get());
    }
    if (misfit.empty()) return;
    // Recorded before the search goes on, so the skipped logs stay in newest-first order and this
    // one is also named if no older log fits.
    skippedChangeLogs_.push_back({changelogFilename_, misfit});
    auto current = std::find_if(changeLogFilesByVersion_.rbegin(), changeLogFilesByVersion_.rend(),
                                [this](const auto& entry) { return entry.second == changelogFilename_; });
    // The search resumes one version older than the log just rejected. If that was the oldest, the
    // range is empty and NoChangeLog is thrown.
    if (current != changeLogFilesByVersion_.rend()) ++current;
    TakeNewestUsableChangeLog_(GetShowDirectory(), current, true);
}

Interface::~Interface() { DetachMidiCommands(); }

void Interface::RegisterMidiCommands_() {
    // The pointers to the name strings and methods are used only while registering; each lambda
    // below takes its own copy of the method pointer, because this array ends with the method.
    const std::pair<const std::string*, void (Interface::*)()> commands[] = {
        {&notify::names::midiCommandPlay, &Interface::Play},
        {&notify::names::midiCommandStop, &Interface::Stop},
        {&notify::names::midiCommandNextSong, &Interface::NextSong},
        {&notify::names::midiCommandPreviousSong, &Interface::PrevSong},
        {&notify::names::midiCommandNextMarker, &Interface::SeekRight},
        {&notify::names::midiCommandPreviousMarker, &Interface::SeekLeft},
        {&notify::names::midiCommandContinue, &Interface::Continue},
    };
    try {
        for (const auto& [name, operation] : commands) {
            notify::callbackDispatcher.AddCallback(this, *name,
                                                   [this, operation = operation](void*) { (this->*operation)(); });
        }
        // Pause takes an argument and so does not fit the table of methods without parameters.
        notify::callbackDispatcher.AddCallback(this, notify::names::midiCommandPause, [this](void*) { Pause(false); });
    } catch (...) {
        // Undoes a partial registration. This runs within the constructor, so the destructor would
        // not do it, and callbacks already added would keep a pointer to a dead object.
        DetachMidiCommands();
        throw;
    }
}

// A failure is logged and not passed on, because the destructor calls this and an exception
// leaving a destructor ends the program.
void Interface::DetachMidiCommands() {
    try {
        notify::callbackDispatcher.RemoveCallbacksForTarget(this);
    } catch (const std::exception& e) {
        // Only from inside a callback of the bus, which never owns the facade.
        kit::CoutBuffer() << "WARNING: MIDI commands not removed: " << e.what() << kit::endl;
    }
}

// The order matters. The song check, the repair, the editor and the page map all dereference
// showData_, so it is loaded first. The log is settled before the repair, so that the repair works
// on the log that stays in use. Only a failure of the first step is reworded as
// ShowDataUnreadable; exceptions from the later steps pass through unchanged.
void Interface::Initialize() {
    try {
        LoadShowData();
    } catch (const std::exception& error) {
        throw ShowDataUnreadable("The show data file \"" + showDataFilename_ +
                                 "\" cannot be read: " + zarn::facade::ReadFailureInWords(error));
    }
    KeepNewestFittingChangeLog_();
    RepairChangeLog_();
    LoadChangeLogEditor();
    LoadPageNumbers();
}

void Interface::RepairChangeLog_() {
    // Every editor cleans up the click edits when it is built, and the
    // repair of inverted events builds one of its own: the facade's editor
    // would find nothing left to report. A first editor does the clean-up
    // and its findings are kept for the report.
    loadModifiedClickEdits_ = CL::Editor(*showData_).GetModifiedClickEdits();
    invertedLoopEventCount_ = CL::FixInvertedPairedEvents(*showData_, &invertedLoopEventDescription_);
}

void Interface::LoadShowData() {
    // The new object is complete before the swap, so a file that fails to read leaves any earlier
    // show data in place.
    ReplaceShowData(std::make_unique<zarn_midi::ShowData>(
        std::filesystem::path(kit::path::Join(GetShowDirectory(), showDataFilename_))));
}

void Interface::LoadChangeLogEditor() { ReplaceChangeLogEditor(std::make_unique<CL::Editor>(*showData_)); }

void Interface::ReplaceShowData(std::unique_ptr<zarn_midi::ShowData> showData) {
    showData_.swap(showData);  // the old one goes when `showData` does
}

void Interface::ReplaceChangeLogEditor(std::unique_ptr<CL::Editor> editor) { editor_.swap(editor); }

void Interface::LoadPageNumbers() {
    for (const auto& [number, song] : showData_->GetSongs()) {
        for (const TL::PageNum& page : song->GetTimeline().GetPageNums()) {
            // Assignment lets a later occurrence of a page replace the earlier one, where an
            // insert would keep the first.
            pageMap_[page.page_number()] = {number, page.abs_time()};
        }
    }
}

void Interface::SetVersionTarget(long target) { CL::SetCaesuraVersionTarget(static_cast<uint32_t>(target)); }

namespace {

bool SameModifiedClick(const CL::ModifiedClick& a, const CL::ModifiedClick& b) {
    // The reason counts as well, so one click changed for two different reasons is reported twice.
    return a.click.start() == b.click.start() && a.click.end() == b.click.end() &&
           a.click.int_value() == b.click.int_value() && a.reason == b.reason;
}

// The clean-ups' findings together, each once (a click that stays where it
// is, off the beat, is found by every clean-up).
CL::Editor::ModifiedClickMap MergeModifiedClicks(CL::Editor::ModifiedClickMap merged,
                                                 const CL::Editor::ModifiedClickMap& more) {
    // `merged` is a copy of the caller's map, so the findings kept from loading stay unchanged and
    // the report can be built again.
    for (const auto& [number, clicks] : more) {
        std::list<CL::ModifiedClick>& song = merged[number];
        for (const CL::ModifiedClick& entry : clicks) {
            const bool known = std::any_of(song.begin(), song.end(),
                                           [&](const CL::ModifiedClick& e) { return SameModifiedClick(e, entry); });
            if (!known) song.push_back(entry);
        }
    }
    return merged;
}

}  // namespace

std::string Interface::GetModifiedClickEditLog() {
    const CL::Editor::ModifiedClickMap modified =
        MergeModifiedClicks(loadModifiedClickEdits_, editor_->GetModifiedClickEdits());
    if (modified.empty()) return "";
    std::ostringstream text;
    text << "The following Click edits were modified or deleted to conform "
         << "to current requirements:\n";
    for (const auto& [number, clicks] : modified) {
        text << "SongNumber: " << number << ":\n";
        for (const CL::ModifiedClick& entry : clicks) {
            text << "  Click(start=" << editor_->GetBarString(number, entry.click.start())
                 << ", end=" << editor_->GetBarString(number, entry.click.end())
                 << ", value=" << entry.click.int_value() << "),"
                 << " Reason: " << entry.reason << "\n";
        }
        text << "\n";
    }
    return text.str();
}

std::string Interface::GetTempoScaleWarnings() {
    // Held for the whole loop, because the song logs being read belong to the active change log.
    ActiveChangeLogShared lock;
    std::string text;
    for (const auto& [number, songLog] : lock.Get().GetSongLogs()) {
        for (const CL::TempoScale& scale : songLog->GetTempoScales()) {
            if (scale.ValueWithinRange()) continue;
            // Values in range were skipped above, so one comparison picks the nearer limit: 0.4
            // reports 50.00% and 2.5 reports 200.00%.
            text += "Song " + number + " contains an out-of-range tempo edit of " + scale.value() +
                    "\nThis software will play the closest possible value of " +
                    (scale.float_value() < 0.5f ? "50.00%" : "200.00%") + "\n\n";
        }
    }
    return text;
}

std::string Interface::GetShowDirectory() const { return directories.GetShowDirectory(); }

std::string Interface::GetSettingsFilename() const { return kit::path::Join(GetShowDirectory(), "settings.json"); }

std::unique_ptr<std::istream> Interface::GetScoreTar() {
    throw kit::NotImplementedError("The base class Interface does not load the score file.");
}

void Interface::SetOscControlDefaultPort(unsigned short) {
    throw MethodNotImplemented("Method SetOscControlDefaultPort Not Implemented.");
}

void Interface::DoOscProcessing(bool) { throw MethodNotImplemented("Method DoOscProcessing Not Implemented."); }

void Interface::Shutdown() {
    // First, so no MIDI command reaches a player being shut down.
    DetachMidiCommands();
    Player& player = GetPlayer();
    player.Halt();
    // The GUI updater works over the player, so it quits after the player has halted but before
    // the player shuts down. A GuiUpdate must be installed by now; without one this throws
    // std::logic_error and the steps below do not run.
    gui::GetGuiUpdate().Quit();
    player.Shutdown();
    midiMessageDispatcher_.Disconnect();
    midiTimeCodeController_.Shutdown();
}

// Unlike Shutdown, this does not itself remove the MIDI commands or call the player's Halt or
// Shutdown. The GUI side is told first, then the player, then the MIDI objects, and the calling
// thread sleeps only after the last of them has been told.
void Interface::PrepareForExit() {
    notify::GuiDispatcherPrepareForExit();
    gui::GetGuiUpdate().PrepareForExit();
    GetPlayer().PrepareForExit();
    midiMessageDispatcher_.Disconnect();
    midiTimeCodeController_.PrepareForExit();
    kit::Sleep(100);
}
