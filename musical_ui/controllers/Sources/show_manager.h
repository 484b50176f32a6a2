#pragma once
// What the views share of one loaded show: its player, the song table, the
// change-log editor and a few show-level queries. It also shows the change-log
// notices (tempo-scale warnings, modified click edits, automatic fixes) when a
// show or another change log is loaded. GUI thread only; no lock of its own.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "kit/strings.h"
#include "musical_ui/controllers/Sources/marker_entry.h"

class Interface;

namespace CL {
class Editor;
}
namespace cmn {
class ZarnEvent;
}

namespace zarn {

class ShowManager {
public:
    // Shows one notice to the operator.
    using NoticePresenter = std::function<void(const std::string& message)>;

    // The auto-fix notice's text before the description of the fixes.
    static const std::string kAutoFixPreamble;

    // Notices go to ShowNoticeWindow unless a presenter is given.
    explicit ShowManager(std::shared_ptr<Interface> player, NoticePresenter presentNotice = {});

    // Throws std::runtime_error when a player is already held.
    void SetPlayer(std::shared_ptr<Interface> player);
    // Shuts the player down and drops it; on failure the player is kept.
    void Shutdown();
    std::shared_ptr<Interface> GetPlayer() const { return player; }

    std::string GetCurrentSongNumber();
    std::string GetBarString(int tick);
    // Pauses the player first: every edit goes through here.
    CL::Editor* PauseAndGetEditor();
    CL::Editor* GetEditor() const { return editor; }
    std::vector<std::unique_ptr<cmn::ZarnEvent>> GetChangeLogPanelEvents();
    std::string GetLogVersion();
    std::vector<MarkerEntry> GetMarkers();
    unsigned int GetSongLength(const std::string& songNumber);
    unsigned int GetSongStartTickIndex(const std::string& songNumber);
    // A plain file name of the show folder, never a path.
    void SelectChangeLog(const std::string& fileName);
    void SelectSongLogForEditing(const std::string& songNumber);
    // Reads every song's attacca state; a song without a song log throws.
    void CheckAttaccaStates();

    void ShowModifiedClickEditsNotice();
    void ShowTempoScaleWarnings();
    void ShowAutoFixNotice();

    // A MessageBox of the control module in a top-level window of its own,
    // released when closed. A document that does not load is reported on
    // standard error together with the message.
    static void ShowNoticeWindow(const std::string& message);

private:
    Interface& RequirePlayer() const;
    void PresentNotice(const std::string& message);

    std::shared_ptr<Interface> player;
    std::map<std::string, std::string, kit::NumericStringCompare> songNamesByNumber;
    CL::Editor* editor = nullptr;
    NoticePresenter presentNotice;
};

}  // namespace zarn
