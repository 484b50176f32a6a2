#include "musical_ui/controllers/Sources/osc_manager_controller.h"

#include <QFile>
#include <QQuickItem>
#include <QSaveFile>
#include <QUrl>
#include <QVariant>
#include <QWindow>
#include <exception>
#include <iostream>
#include <optional>
#include <stdexcept>

#include "musical_ui/controllers/Sources/network_list_model.h"
#include "musical_ui/controllers/Sources/qlab_file_writer.h"
#include "musical_ui/controllers/Sources/qml_invoke.h"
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

}  // namespace

OscManagerController::OscManagerController(QQmlApplicationEngine* engine_, osc::OscSettings settings_,
                                           std::shared_ptr<Interface> player_, QObject* parent)
    : QmlController(engine_, kOscManagerUrl, qobject_cast<QQuickItem*>(parent), true, {}),
      player(std::move(player_)),
      networkList(std::make_unique<NetworkListModel>(CurrentNetworks(player.get()))),
      settings(std::move(settings_)) {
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
        ConnectByName(destination, SIGNAL(ipAddressChanged()), this, SLOT(onDestinationTextChanged_()));
        ConnectByName(destination, SIGNAL(portTextChanged()), this, SLOT(onDestinationTextChanged_()));
        onDestinationTextChanged_();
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

void OscManagerController::onDestinationTextChanged_() {
    QObject* destination = DestinationWindow();
    if (!destination) return;
    destination->setProperty("ipProblem",
                             osc::DestinationAddressProblem(destination->property("ipAddress").toString()));
    destination->setProperty("portProblem",
                             osc::ListenPortTextProblem(destination->property("portText").toString()));
}

void OscManagerController::onCreateNetwork_(QString ip, int port, QString mode, QString name) {
    // The window refuses these before OK; a request that bypasses it still
    // never makes a destination no cue can reach.
    if (!osc::DestinationProblem(ip, port).isEmpty()) return;
    auto item = std::make_shared<NetworkItem>();
    item->ipAddress = ip;
    item->port = port;
    item->mode = mode;
    item->name = name;
    item->networkId = networkList->NextNetworkId();
    networkList->AddNetwork(item);
}

void OscManagerController::onEditNetwork_(int index, QString ip, int port, QString mode, QString name,
                                          QString networkId) {
    const std::shared_ptr<NetworkItem> item = networkList->Item(index);
    if (!item || !osc::DestinationProblem(ip, port).isEmpty()) return;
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

void OscManagerController::onOkayClicked_() {
    if (!qmlObject) return;
    // A port no server can open is refused here, with the window still up,
    // rather than after the working port has been given up.
    const QString portText = qmlObject->property("oscListenPortString").toString();
    const std::optional<unsigned short> port = osc::ListenPortFromText(portText);
    if (!port) {
        qmlObject->setProperty("portProblem", osc::ListenPortTextProblem(portText));
        return;
    }
    osc::OscSettings updated = settings;
    updated.oscEnabled = qmlObject->property("oscEnabled").toBool();
    updated.oscListenPort = *port;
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

void OscManagerController::exportQLab_(QString folder) {
    try {
        // The player is checked before the file is touched: a failed export
        // leaves an existing patch file as it was.
        const QByteArray document = QLabFileWriter(player).Document();
        const QString path =
            QUrl(folder + QStringLiteral("/") + QString::fromStdString(QLabFileWriter::FileName())).toLocalFile();
        if (path.isEmpty()) throw std::runtime_error("Not a folder: " + folder.toStdString());
        QSaveFile file(path);
        if (!file.open(QIODevice::WriteOnly)) throw std::runtime_error(file.errorString().toStdString());
        if (file.write(document) != document.size() || !file.commit()) {
            throw std::runtime_error(file.errorString().toStdString());
        }
    } catch (const std::exception& error) {
        std::cerr << "Error exporting qlab: " << error.what() << std::endl;
    }
}

}  // namespace zarn::qt
