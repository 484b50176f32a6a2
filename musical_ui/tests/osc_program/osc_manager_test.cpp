// The OSC settings: read at start-up, changed in the real OSC manager window,
// stored, and the server restarted with them.
#include <gtest/gtest.h>

#include <QDir>
#include <QUdpSocket>

#include "core/Sources/changelog/editor.h"
#include "musical_ui/controllers/Sources/edit_model.h"
#include "musical_ui/controllers/Sources/network_list_model.h"
#include "musical_ui/controllers/Sources/osc_manager_controller.h"
#include "musical_ui/controllers/Sources/zarn_player_osc_callback.h"
#include "musical_ui/tests/osc_program/osc_fixture.h"
#include "zarn_osc/Sources/osc_server.h"

namespace zarn::test {
namespace {

class OscSettingsTest : public OscFixture {
protected:
    QObject* OpenManager() {
        controller->ShowOscManager_();
        qt::OscManagerController* manager = controller->GetOscManager();
        EXPECT_NE(manager, nullptr);
        return manager ? manager->GetQmlObject() : nullptr;
    }
    osc::OscSettings StoredSettings() const {
        osc::OscSettings stored(false, 1);
        stored.Read(SettingsPath().toStdString());
        return stored;
    }
    bool PortIsFree(quint16 port) {
        QUdpSocket probe;
        return probe.bind(QHostAddress::AnyIPv4, port);
    }
};

TEST_F(OscSettingsTest, TheManagerShowsTheSettingsAndAnUnchangedOkStoresTheSameAndRestarts) {
    WriteOscSettings(false, 55037);
    Open();
    EXPECT_EQ(controller->GetOscServer(), nullptr);
    const CL::NetworkPathVectorT before = Player().GetChangeLogEditor()->GetNetworks();
    QObject* manager = OpenManager();
    ASSERT_NE(manager, nullptr);
    EXPECT_TRUE(manager->property("visible").toBool());
    EXPECT_FALSE(manager->property("oscEnabled").toBool());
    EXPECT_EQ(manager->property("oscListenPortString").toString(), "55037");
    auto* model = qvariant_cast<DualRoledListModel*>(manager->property("networkModel"));
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(model->rowCount(), static_cast<int>(before.size()));

    QFile::remove(SettingsPath());
    Emit(manager, "okay");
    EXPECT_FALSE(manager->property("visible").toBool());
    EXPECT_EQ(StoredSettings(), osc::OscSettings(false, 55037));
    EXPECT_EQ(Player().GetChangeLogEditor()->GetNetworks(), before);
    EXPECT_TRUE(controller->GetEditModel()->changeLogNeedsSave);
    EXPECT_TRUE(controller->GetEditModel()->changeLogNeedsUpload);
    EXPECT_EQ(controller->GetOscServer(), nullptr);
}

TEST_F(OscSettingsTest, EnablingInTheManagerStartsTheServerOnTheTypedPort) {
    WriteOscSettings(false, 55037);
    Open();
    QObject* manager = OpenManager();
    ASSERT_NE(manager, nullptr);
    manager->setProperty("oscEnabled", true);
    manager->setProperty("oscListenPortString", QString::number(oscPort));
    Emit(manager, "okay");
    ASSERT_NE(controller->GetOscServer(), nullptr);
    EXPECT_EQ(controller->GetOscServer()->port(), oscPort);
    EXPECT_EQ(controller->GetPlayerOscCallback()->DefaultPort(), oscPort);
    EXPECT_EQ(StoredSettings(), osc::OscSettings(true, oscPort));
}

TEST_F(OscSettingsTest, NewRowsTakeTheNextIdEditsKeepItAndOnlyTcpExactlyIsTcp) {
    OpenListening();
    QObject* manager = OpenManager();
    ASSERT_NE(manager, nullptr);
    const auto before = Player().GetChangeLogEditor()->GetNetworks();
    ASSERT_TRUE(QMetaObject::invokeMethod(manager, "createNetwork", Q_ARG(QString, "10.0.0.5"), Q_ARG(int, 9000),
                                          Q_ARG(QString, "tcp"), Q_ARG(QString, "Sound")));
    ASSERT_TRUE(QMetaObject::invokeMethod(manager, "createNetwork", Q_ARG(QString, "10.0.0.6"), Q_ARG(int, 9001),
                                          Q_ARG(QString, "TCP"), Q_ARG(QString, "Video")));
    auto* model = qvariant_cast<DualRoledListModel*>(manager->property("networkModel"));
    ASSERT_NE(model, nullptr);
    const int soundRow = model->rowCount() - 2;
    const QString soundId = model->dataStr(soundRow, "networkId").toString();
    ASSERT_TRUE(QMetaObject::invokeMethod(manager, "editNetwork", Q_ARG(int, soundRow), Q_ARG(QString, "10.0.0.9"),
                                          Q_ARG(int, 9100), Q_ARG(QString, "tcp"), Q_ARG(QString, "Sound desk"),
                                          Q_ARG(QString, soundId)));
    Emit(manager, "okay");
    const auto after = Player().GetChangeLogEditor()->GetNetworks();
    ASSERT_EQ(after.size(), before.size() + 2);
    EXPECT_EQ(QString::fromStdString(after[before.size()].NetworkId()), soundId);
    EXPECT_EQ(after[before.size()], CL::NetworkPath("Sound desk", soundId.toStdString(), "10.0.0.9",
                                                    CL::NetworkMode::tcp, 9100));
    EXPECT_EQ(after[before.size() + 1].Mode(), CL::NetworkMode::udp);
    EXPECT_NE(after[before.size() + 1].NetworkId(), after[before.size()].NetworkId());
}

TEST_F(OscSettingsTest, OkKeepsTheAllowedSendersTheWindowDoesNotShow) {
    osc::OscSettings settings(true, oscPort);
    settings.oscAllowedSenders = std::vector<std::string>{"10.1.2.0/24"};
    settings.Write(SettingsPath().toStdString());
    Open();
    QObject* manager = OpenManager();
    ASSERT_NE(manager, nullptr);
    Emit(manager, "okay");
    EXPECT_EQ(StoredSettings().oscAllowedSenders, settings.oscAllowedSenders);
    EXPECT_EQ(controller->GetOscSettings().oscAllowedSenders, settings.oscAllowedSenders);
}

TEST_F(OscSettingsTest, DisabledOscListensNowhere) {
    WriteOscSettings(false, oscPort);
    Open();
    EXPECT_EQ(controller->GetOscServer(), nullptr);
    EXPECT_TRUE(PortIsFree(oscPort));
    EXPECT_TRUE(MessageTitle().isEmpty()) << MessageTitle().toStdString();
}

TEST_F(OscSettingsTest, TheFirstLoadNeverOpensTheDefaultPortBeforeTheSettingsAreRead) {
    QUdpSocket holder;
    if (!holder.bind(QHostAddress::AnyIPv4, 55037)) GTEST_SKIP() << "55037 is in use on this machine";
    OpenListening();
    EXPECT_TRUE(MessageTitle().isEmpty()) << MessageText().toStdString();
    EXPECT_EQ(controller->GetOscServer()->port(), oscPort);
    EXPECT_EQ(controller->GetPlayerOscCallback()->DefaultPort(), oscPort);
}

struct BadPortCase {
    const char* name;
    int port;  // 0: the port the test holds
};

class OscServerErrors : public OscSettingsTest, public ::testing::WithParamInterface<BadPortCase> {};

TEST_P(OscServerErrors, APortThatCannotBeUsedIsAnOscServerError) {
    QUdpSocket holder;
    ASSERT_TRUE(holder.bind(QHostAddress::AnyIPv4, oscPort));
    const int port = GetParam().port ? GetParam().port : oscPort;
    WriteOscSettings(true, port);
    Open();
    EXPECT_EQ(controller->GetOscServer(), nullptr);
    EXPECT_EQ(MessageTitle(), "OSC Server Error");
    EXPECT_TRUE(MessageText().startsWith("Unable to bind to OSC server port " + QString::number(port)))
        << MessageText().toStdString();
    // What was typed stays in the file.
    EXPECT_EQ(StoredSettings().oscListenPort, port);
}

INSTANTIATE_TEST_SUITE_P(Ports, OscServerErrors,
                         ::testing::Values(BadPortCase{"Held", 0}, BadPortCase{"Above16Bits", 70000},
                                           BadPortCase{"Negative", -5}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(OscSettingsTest, AFailedSaveIsReportedAndTheServerStillRestarts) {
    WriteOscSettings(false, 55037);
    Open();
    QObject* manager = OpenManager();
    ASSERT_NE(manager, nullptr);
    // A folder where the file should be: the write cannot replace it.
    QFile::remove(SettingsPath());
    ASSERT_TRUE(QDir().mkpath(SettingsPath() + "/blocked"));
    manager->setProperty("oscEnabled", true);
    manager->setProperty("oscListenPortString", QString::number(oscPort));
    Emit(manager, "okay");
    EXPECT_EQ(MessageTitle(), "OSC Settings Failed to Save");
    ASSERT_NE(controller->GetOscServer(), nullptr);
    EXPECT_EQ(controller->GetOscServer()->port(), oscPort);
}

}  // namespace
}  // namespace zarn::test
