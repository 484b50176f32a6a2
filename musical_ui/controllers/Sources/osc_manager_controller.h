#pragma once
// The OSC manager window: whether incoming OSC is obeyed and on which UDP
// port, the change log's network destinations for outgoing cues, and the
// QLab patch export. OK hands the settings and the destinations to the main
// window controller; until then only the working list changes. An OK that
// would delete destinations still named by cues asks first: Keep puts them
// back in the list, Delete Anyway goes on with the OK. A failed QLab export
// is told through error(); the window stays as it was.
#include <QString>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/Sources/changelog/network_path.h"
#include "musical_ui/controllers/Sources/qml_controller.h"
#include "zarn_osc/Sources/osc_settings.h"

class Interface;

namespace zarn {
class NetworkItem;
class NetworkListModel;
}

namespace zarn::qt {

class OscManagerController : public QmlController {
    Q_OBJECT
public:
    OscManagerController(QQmlApplicationEngine* engine, osc::OscSettings settings, std::shared_ptr<Interface> player,
                         QObject* parent);
    ~OscManagerController() override;

    NetworkListModel* GetNetworkList() const { return networkList.get(); }

signals:
    void oscSettingsUpdated(osc::OscSettings settings, CL::NetworkPathVectorT& newNetworks);

public slots:
    void onOkayClicked_();
    // Tells the window why the typed port cannot be used (empty when it can).
    void onPortTextChanged_();
    // Tells the destination window why the typed name is taken, or the
    // address or port cannot be sent to (empty when they can).
    void onDestinationTextChanged_();
    // Writes the QLab patch file into the folder (a URL text). A file that
    // cannot be written is named, with the reason, through error() as
    // "QLab Export Failed"; an earlier file there stays as it was.
    void exportQLab_(QString folder);
    void onCreateNetwork_(QString ip, int port, QString mode, QString name);
    void onEditNetwork_(int index, QString ip, int port, QString mode, QString name, QString networkId);
    // The answers to the question about deleted destinations in use.
    void onKeepDestinations_();
    void onDeleteDestinations_();

private:
    QObject* DestinationWindow() const;
    // Why `name` cannot be given to the row `row` (-1: a new one): it is
    // blank, or another row has it, ignoring case and surrounding blanks, so
    // a chooser could not tell them apart. A row keeps its own name even
    // where a loaded change log gave two rows one name. Empty when it can.
    QString NameProblem(const QString& name, int row) const;
    QObject* DestinationQuestion() const;
    // The settings the window shows, or nothing (and the reason shown) when
    // its port cannot be listened on.
    std::optional<osc::OscSettings> TypedSettings();
    // Hands the settings and the rows on and hides the window.
    void Apply(const osc::OscSettings& updated);
    // The song and network id of every OSC cue of the change log, song by
    // song in show order; empty without a player or when the cues cannot be
    // read.
    struct CueDestination {
        std::string songNumber;
        std::string songName;
        std::string networkId;
    };
    std::vector<CueDestination> CueDestinations() const;
    // An id no row, no destination loaded into this window and no cue has:
    // a new destination never inherits the cues of a deleted one.
    QString FreeNetworkId(const std::vector<CueDestination>& cues) const;
    // The loaded destinations deleted from the list that cues still name,
    // in their loaded order.
    std::vector<std::shared_ptr<NetworkItem>> DeletedInUse(const std::vector<CueDestination>& cues) const;
    // Names those destinations, their cues and songs, and shows the
    // question; the manager stays open.
    void Ask(std::vector<std::shared_ptr<NetworkItem>> deleted, const std::vector<CueDestination>& cues);

    std::shared_ptr<Interface> player;
    std::unique_ptr<NetworkListModel> networkList;
    // The rows as loaded, in order: a loaded row missing from the list on OK
    // was deleted in this window (an edit keeps the row's item).
    std::vector<std::shared_ptr<NetworkItem>> loadedRows;
    // The deleted destinations the open question names.
    std::vector<std::shared_ptr<NetworkItem>> askedAbout;
    // What the window does not show (who may send commands) is carried over
    // to the settings that OK hands on.
    osc::OscSettings settings;
};

}  // namespace zarn::qt
