#include "musical_ui/controllers/Sources/osc_manager_controller.h"

#include <QQuickItem>
#include <QUrl>
#include <QVariant>
#include <QWindow>
#include <algorithm>
#include <cerrno>
#include <exception>
#include <iostream>
#include <optional>
#include <set>
#include <stdexcept>

#include "core/Sources/common/file_io.h"
#include "musical_ui/controllers/Sources/dialog_text.h"
#include "musical_ui/controllers/Sources/network_list_model.h"
#include "musical_ui/controllers/Sources/qlab_file_writer.h"
#include "musical_ui/controllers/Sources/qml_invoke.h"
#include "musical_ui/controllers/Sources/show_osc_cues.h"
#include "player_core/Sources/interface/interface.h"
#include "zarn_osc/Sources/listen_port.h"
#include "zarn_osc/Sources/udp_destination.h"

namespace zarn::qt {
namespace {

const QUrl kOscManagerUrl(QStringLiteral("qrc:/qt/qml/com/tallowmere/musical_ui/qml/OscManager.qml"));

std::vector<CL::NetworkPath> CurrentNetworks(Interface* player) {
    if (!player) return {};
    try {
        return player->GetNetworks();
    } catch (const std::exception& error) {
        std::cerr << "Unable to read the OSC network destinations: " << error.what() << std::endl;
        return {};
    }
}

QString CueCount(int count) {
    return count == 1 ? QStringLiteral("1 OSC cue") : QStringLiteral("%1 OSC cues").arg(count);
}

// As the printed change log names a song: "Song 3: Finale", or "Song 3"
// when the song has no name.
QString SongAsShown(const std::string& number, const std::string& name) {
    if (name.empty()) return QStringLiteral("Song %1").arg(QString::fromStdString(number));
    return QStringLiteral("Song %1: %2").arg(QString::fromStdString(number), QString::fromStdString(name));
}

// The operator walks away with what the window said: which file was not
// written and why, that an earlier export there is untouched, and what to do.
std::string QLabExportFailure(const std::string& reason, int error) {
    std::string remedy;
    switch (error) {
    case ENOSPC:
    case EDQUOT:
        remedy = "Free some space on that disk, then Export again.";
        break;
    default:
        remedy = "Choose a folder this computer can write to, then Export again.";
        break;
    }
    return PlainTextForDialog("The QLab patch file was not written.\n\n" + reason +
                              "\n\nA patch file already there is left as it was. " + remedy);
}

}  // namespace

OscManagerController::OscManagerController(QQmlApplicationEngine* engine_, osc::OscSettings settings_,
                                           std::shared_ptr<Interface> player_, QObject* parent)
    : QmlController(engine_, kOscManagerUrl, qobject_cast<QQuickItem*>(parent), true, {}),
      player(std::move(player_)),
      networkList(std::make_unique<NetworkListModel>(CurrentNetworks(player.get()))),
      settings(std::move(settings_)) {
    for (int row = 0; row < networkList->rowCount(); ++row) loadedRows.push_back(networkList->Item(row));
    if (!qmlObject) return;
    if (auto* parentWindow = qobject_cast<QWindow*>(parent)) {
        if (auto* window = qobject_cast<QWindow*>(qmlObject)) window->setTransientParent(parentWindow);
    }
    qmlObject->setProperty("oscListenPortString", QString::number(settings.oscListenPort));
    qmlObject->setProperty("oscEnabled", settings.oscEnabled);
    qmlObject->setProperty("networkModel",
                           QVariant::fromValue(static_cast<DualRoledListModel*>(networkList.get())));
    ConnectByName(qmlObject, SIGNAL(oscListenPortStringChanged()), this, SLOT(onPortTextChanged_()));
    onPortTextChanged_();
    if (QObject* destination = DestinationWindow()) {
        ConnectByName(destination, SIGNAL(networkNameChanged()), this, SLOT(onDestinationTextChanged_()));
        ConnectByName(destination, SIGNAL(editedRowChanged()), this, SLOT(onDestinationTextChanged_()));
        ConnectByName(destination, SIGNAL(visibleChanged(bool)), this, SLOT(onDestinationTextChanged_()));
        ConnectByName(destination, SIGNAL(ipAddressChanged()), this, SLOT(onDestinationTextChanged_()));
        ConnectByName(destination, SIGNAL(portTextChanged()), this, SLOT(onDestinationTextChanged_()));
        onDestinationTextChanged_();
    }
    if (QObject* question = DestinationQuestion()) {
        ConnectByName(question, SIGNAL(keepRequested()), this, SLOT(onKeepDestinations_()));
        ConnectByName(question, SIGNAL(deleteRequested()), this, SLOT(onDeleteDestinations_()));
    }
    ConnectByName(qmlObject, SIGNAL(okay()), this, SLOT(onOkayClicked_()));
    ConnectByName(qmlObject, SIGNAL(exportQLab(QString)), this, SLOT(exportQLab_(QString)));
    ConnectByName(qmlObject, SIGNAL(createNetwork(QString, int, QString, QString)), this,
                  SLOT(onCreateNetwork_(QString, int, QString, QString)));
    ConnectByName(qmlObject, SIGNAL(editNetwork(int, QString, int, QString, QString, QString)), this,
                  SLOT(onEditNetwork_(int, QString, int, QString, QString, QString)));
}

OscManagerController::~OscManagerController() {
    // The window may still paint the list until its deferred deletion.
    if (qmlObject) qmlObject->setProperty("networkModel", QVariant());
    DeleteQmlObject();
}

QObject* OscManagerController::DestinationWindow() const {
    return qmlObject ? qvariant_cast<QObject*>(qmlObject->property("networkEditWindow")) : nullptr;
}

QObject* OscManagerController::DestinationQuestion() const {
    return qmlObject ? qvariant_cast<QObject*>(qmlObject->property("destinationQuestion")) : nullptr;
}

QString OscManagerController::NameProblem(const QString& name, int row) const {
    // A blank name reads in a chooser like "no destination", while its cues
    // are sent: also a row loaded without a name gets one before a change.
    if (name.trimmed().isEmpty()) return QStringLiteral("Type a name for the destination.");
    const std::shared_ptr<NetworkItem> own = networkList->Item(row);
    if (own && own->name == name) return {};
    for (int other = 0; other < networkList->rowCount(); ++other) {
        const std::shared_ptr<NetworkItem> item = networkList->Item(other);
        if (other == row || !NetworkListModel::SameName(item->name, name)) continue;
        return QStringLiteral("Another destination is named \"%1\". Choose a name that tells them apart.")
            .arg(item->name.trimmed());
    }
    return {};
}

void OscManagerController::onDestinationTextChanged_() {
    QObject* destination = DestinationWindow();
    if (!destination) return;
    destination->setProperty("nameProblem", NameProblem(destination->property("networkName").toString(),
                                                        destination->property("editedRow").toInt()));
    destination->setProperty("ipProblem",
                             osc::DestinationAddressProblem(destination->property("ipAddress").toString()));
    destination->setProperty("portProblem",
                             osc::ListenPortTextProblem(destination->property("portText").toString()));
}

void OscManagerController::onCreateNetwork_(QString ip, int port, QString mode, QString name) {
    // The window refuses these before OK; a request that bypasses it still
    // never makes a destination no cue can reach.
    if (!osc::DestinationProblem(ip, port).isEmpty() || !NameProblem(name, -1).isEmpty()) return;
    auto item = std::make_shared<NetworkItem>();
    item->ipAddress = ip;
    item->port = port;
    item->mode = mode;
    item->name = name;
    item->networkId = FreeNetworkId(CueDestinations());
    networkList->AddNetwork(item);
}

void OscManagerController::onEditNetwork_(int index, QString ip, int port, QString mode, QString name,
                                          QString networkId) {
    const std::shared_ptr<NetworkItem> item = networkList->Item(index);
    if (!item || !osc::DestinationProblem(ip, port).isEmpty() || !NameProblem(name, index).isEmpty()) return;
    item->ipAddress = ip;
    item->port = port;
    item->mode = mode;
    item->name = name;
    item->networkId = networkId;
    networkList->UpdateRow(index);
}

void OscManagerController::onPortTextChanged_() {
    if (!qmlObject) return;
    qmlObject->setProperty("portProblem",
                           osc::ListenPortTextProblem(qmlObject->property("oscListenPortString").toString()));
}

std::optional<osc::OscSettings> OscManagerController::TypedSettings() {
    // A port no server can open is refused here, with the window still up,
    // rather than after the working port has been given up.
    const QString portText = qmlObject->property("oscListenPortString").toString();
    const std::optional<unsigned short> port = osc::ListenPortFromText(portText);
    if (!port) {
        qmlObject->setProperty("portProblem", osc::ListenPortTextProblem(portText));
        return std::nullopt;
    }
    osc::OscSettings updated = settings;
    updated.oscEnabled = qmlObject->property("oscEnabled").toBool();
    updated.oscListenPort = *port;
    return updated;
}

void OscManagerController::onOkayClicked_() {
    if (!qmlObject) return;
    // One question at a time: the open one is answered first.
    if (QObject* question = DestinationQuestion(); question && question->property("visible").toBool()) return;
    const std::optional<osc::OscSettings> updated = TypedSettings();
    if (!updated) return;
    const std::vector<CueDestination> cues = CueDestinations();
    std::vector<std::shared_ptr<NetworkItem>> deleted = DeletedInUse(cues);
    if (!deleted.empty()) {
        Ask(std::move(deleted), cues);
        return;
    }
    Apply(*updated);
}

void OscManagerController::Apply(const osc::OscSettings& updated) {
    CL::NetworkPathVectorT paths;
    for (int row = 0; row < networkList->rowCount(); ++row) {
        const auto text = [&](const char* role) { return networkList->dataStr(row, role).toString().toStdString(); };
        const CL::NetworkMode mode =
            networkList->dataStr(row, "mode").toString() == QLatin1String("tcp") ? CL::NetworkMode::tcp
                                                                                 : CL::NetworkMode::udp;
        paths.emplace_back(text("name"), text("networkId"), text("ipAddress"), mode,
                           networkList->dataStr(row, "port").toInt());
    }
    settings = updated;
    emit oscSettingsUpdated(updated, paths);
    qmlObject->setProperty("visible", false);
}

std::vector<OscManagerController::CueDestination> OscManagerController::CueDestinations() const {
    std::vector<CueDestination> cues;
    if (!player) return cues;
    try {
        for (const ShowOscCue& found : ShowOscCues(*player)) {
            cues.push_back({found.songNumber, found.songName, found.cue->osc_properties().NetworkId()});
        }
    } catch (const std::exception& error) {
        std::cerr << "Unable to read the OSC cues: " << error.what() << std::endl;
        return {};
    }
    return cues;
}

QString OscManagerController::FreeNetworkId(const std::vector<CueDestination>& cues) const {
    std::set<std::string> alsoTaken;
    for (const auto& item : loadedRows) alsoTaken.insert(item->networkId.toStdString());
    for (const CueDestination& cue : cues) alsoTaken.insert(cue.networkId);
    return networkList->NextNetworkId(alsoTaken);
}

std::vector<std::shared_ptr<NetworkItem>> OscManagerController::DeletedInUse(
    const std::vector<CueDestination>& cues) const {
    std::set<const NetworkItem*> listed;
    for (int row = 0; row < networkList->rowCount(); ++row) listed.insert(networkList->Item(row).get());
    // Ids the list still holds keep their cues, also when two rows shared one.
    std::set<std::string> listedIds;
    for (const NetworkItem* item : listed) listedIds.insert(item->networkId.toStdString());
    std::vector<std::shared_ptr<NetworkItem>> deleted;
    for (const auto& item : loadedRows) {
        const std::string id = item->networkId.toStdString();
        if (listed.count(item.get()) || listedIds.count(id)) continue;
        const bool used =
            std::any_of(cues.begin(), cues.end(), [&](const CueDestination& cue) { return cue.networkId == id; });
        const bool named = std::any_of(deleted.begin(), deleted.end(),
                                       [&](const auto& other) { return other->networkId == item->networkId; });
        if (used && !named) deleted.push_back(item);
    }
    return deleted;
}

void OscManagerController::Ask(std::vector<std::shared_ptr<NetworkItem>> deleted,
                               const std::vector<CueDestination>& cues) {
    QObject* question = DestinationQuestion();
    if (!question) return;
    QString text;
    for (const auto& item : deleted) {
        // Per song, in show order: the cues come song by song.
        std::vector<std::pair<const CueDestination*, int>> perSong;
        int total = 0;
        for (const CueDestination& cue : cues) {
            if (cue.networkId != item->networkId.toStdString()) continue;
            ++total;
            if (perSong.empty() || perSong.back().first->songNumber != cue.songNumber) perSong.push_back({&cue, 0});
            ++perSong.back().second;
        }
        text += QStringLiteral("\"%1\" is the destination of %2:\n").arg(item->name, CueCount(total));
        for (const auto& [song, count] : perSong) {
            text += QStringLiteral("    %1 (%2)\n").arg(SongAsShown(song->songNumber, song->songName), CueCount(count));
        }
        text += QStringLiteral("\n");
    }
    const bool one = deleted.size() == 1;
    text += one ? QStringLiteral("If it is deleted, these cues have no destination and are not sent.")
                : QStringLiteral("If they are deleted, these cues have no destination and are not sent.");
    question->setProperty("title", one ? QStringLiteral("Destination In Use") : QStringLiteral("Destinations In Use"));
    question->setProperty("heading", one ? QStringLiteral("Delete \"%1\"?").arg(deleted.front()->name)
                                         : QStringLiteral("Delete %1 destinations that cues use?").arg(deleted.size()));
    question->setProperty("question", text);
    askedAbout = std::move(deleted);
    question->setProperty("visible", true);
}

void OscManagerController::onKeepDestinations_() {
    if (askedAbout.empty()) return;
    std::vector<std::shared_ptr<NetworkItem>> restore = std::move(askedAbout);
    askedAbout.clear();
    // Each comes back after the loaded row that came before it and is still
    // listed, so the saved order holds.
    int firstRestored = -1;
    for (std::size_t loaded = 0; loaded < loadedRows.size(); ++loaded) {
        if (std::find(restore.begin(), restore.end(), loadedRows[loaded]) == restore.end()) continue;
        int at = 0;
        for (std::size_t before = loaded; before-- > 0 && at == 0;) {
            for (int row = 0; row < networkList->rowCount(); ++row) {
                if (networkList->Item(row) == loadedRows[before]) at = row + 1;
            }
        }
        networkList->InsertNetwork(at, loadedRows[loaded]);
        if (firstRestored < 0) firstRestored = at;
    }
    if (qmlObject && firstRestored >= 0) InvokeQmlFunction(qmlObject, "selectRow", {firstRestored});
}

void OscManagerController::onDeleteDestinations_() {
    if (askedAbout.empty() || !qmlObject) return;
    askedAbout.clear();
    if (const std::optional<osc::OscSettings> updated = TypedSettings()) Apply(*updated);
}

void OscManagerController::exportQLab_(QString folder) {
    const QString path =
        QUrl(folder + QStringLiteral("/") + QString::fromStdString(QLabFileWriter::FileName())).toLocalFile();
    // Without a show the folder is not at fault: the patch carries the
    // show's first song, so the operator is told what the export needs.
    bool needsShow = false;
    try {
        if (path.isEmpty()) throw std::runtime_error(folder.toStdString() + ": is not a folder on this computer");
        needsShow = !player;
        // The player is checked before the file is touched, and the file is
        // replaced only once the whole new one is on disk: a failed export
        // leaves an existing patch file as it was.
        const QByteArray document = QLabFileWriter(player).Document();
        WriteFileAtomically(path.toStdString(), [&document](std::ostream& out) {
            out.write(document.constData(), static_cast<std::streamsize>(document.size()));
        });
    } catch (const FileWriteError& failure) {
        std::cerr << "Error exporting qlab: " << failure.what() << std::endl;
        emit error(QLabExportFailure(failure.what(), failure.error()), "QLab Export Failed");
    } catch (const std::exception& failure) {
        std::cerr << "Error exporting qlab: " << failure.what() << std::endl;
        if (needsShow) {
            emit error(PlainTextForDialog("The QLab patch file was not written: no show is loaded, and the patch is "
                                          "made from the loaded show. A patch file already there is left as it "
                                          "was. Once a show is loaded, Export again."),
                       "QLab Export Failed");
            return;
        }
        const std::string where = path.isEmpty() ? std::string() : path.toStdString() + ": ";
        emit error(QLabExportFailure(where + failure.what(), 0), "QLab Export Failed");
    }
}

}  // namespace zarn::qt
