#pragma once
// The OSC manager window: whether incoming OSC is obeyed and on which UDP
// port, the change log's network destinations for outgoing cues, and the
// QLab patch export. OK hands the settings and the destinations to the main
// window controller; until then only the working list changes.
#include <QString>
#include <memory>

#include "core/Sources/changelog/network_path.h"
#include "musical_ui/controllers/Sources/qml_controller.h"
#include "zarn_osc/Sources/osc_settings.h"

class Interface;

namespace zarn {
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
    // Tells the destination window why the typed address or port cannot be
    // sent to (empty when it can).
    void onDestinationTextChanged_();
    void exportQLab_(QString folder);
    void onCreateNetwork_(QString ip, int port, QString mode, QString name);
    void onEditNetwork_(int index, QString ip, int port, QString mode, QString name, QString networkId);

private:
    QObject* DestinationWindow() const;

    std::shared_ptr<Interface> player;
    std::unique_ptr<NetworkListModel> networkList;
    // What the window does not show (who may send commands) is carried over
    // to the settings that OK hands on.
    osc::OscSettings settings;
};

}  // namespace zarn::qt
