#pragma once
// The main window on the demo show with its OSC server listening on a free
// loopback port, plus real datagrams to it and a socket that receives cues.
#include <gtest/gtest.h>

#include <QHostAddress>
#include <QNetworkDatagram>
#include <QQuickItem>
#include <QQuickWindow>
#include <QUdpSocket>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/Sources/changelog/editor.h"
#include "musical_ui/controllers/Sources/musical_main_controller.h"
#include "musical_ui/tests/main_window/main_window_fixture.h"
#include "qml/com/tallowmere/zarn_ui/dialog_controller.h"
#include "zarn_osc/Sources/osc_settings.h"
#include "zarn_osc/Sources/osc_udp_client.h"

namespace zarn::test {

// An item of the window it shows in: the OSC manager and the windows it
// holds (the destination window, the question) each have their own buttons.
inline QQuickItem* ItemIn(QObject* window, const char* name) {
    for (QQuickItem* item : window->findChildren<QQuickItem*>(QString::fromLatin1(name))) {
        if (item->window() == window) return item;
    }
    return nullptr;
}

// The manager's OK after destinations that cues use were deleted: it asks
// first, and the operator answers "Delete Anyway".
inline void OkAndDeleteAnyway(QObject* manager) {
    QMetaObject::invokeMethod(ItemIn(manager, "okButton"), "clicked");
    auto* question = qvariant_cast<QObject*>(manager->property("destinationQuestion"));
    ASSERT_NE(question, nullptr);
    ASSERT_TRUE(question->property("visible").toBool()) << "OK did not ask about the cues";
    QMetaObject::invokeMethod(ItemIn(question, "deleteAnywayButton"), "clicked");
}

// A UDP port on 127.0.0.1 that was free a moment ago.
inline quint16 FreeUdpPort() {
    QUdpSocket probe;
    if (!probe.bind(QHostAddress::LocalHost, 0)) return 0;
    return probe.localPort();
}

// Receives datagrams on a port of its own.
class CueReceiver {
public:
    explicit CueReceiver(const QHostAddress& at = QHostAddress(QHostAddress::LocalHost)) {
        bound = socket.bind(at, 0);
    }
    quint16 Port() const { return socket.localPort(); }
    // The datagrams that arrived within `time` (all that are already there
    // and those that come before it ends).
    std::vector<QByteArray> Receive(std::chrono::milliseconds time) {
        WaitUntil([] { return false; }, time);
        return Take();
    }
    std::vector<QByteArray> Take() {
        std::vector<QByteArray> got;
        while (socket.hasPendingDatagrams()) got.push_back(socket.receiveDatagram().data());
        return got;
    }
    QUdpSocket socket;
    bool bound = false;
};

class OscFixture : public MainWindowFixture {
protected:
    OscFixture() { oscPort = FreeUdpPort(); }

    void WriteOscSettings(bool enabled, int port) {
        osc::OscSettings(enabled, port).Write(SettingsPath().toStdString());
    }
    QString SettingsPath() const {
        return QString::fromStdString(dataFolder) + QStringLiteral("/osc_settings.zarn");
    }

    // Opens the window with OSC enabled on oscPort.
    void OpenListening() {
        WriteOscSettings(true, oscPort);
        Open();
        ASSERT_NE(controller->GetOscServer(), nullptr);
    }

    // Opens the window as the program starts when the show it last had is
    // gone: the current show names a folder that is no longer there, so
    // no show is loaded. The start-up's own message is dismissed.
    void OpenWithoutAShow() {
        std::filesystem::remove_all(ShowFolder());
        controller = std::make_unique<qt::MusicalMainController>(&qml, &product);
        window = controller->GetQmlObject();
        ASSERT_NE(window, nullptr);
        ASSERT_EQ(product.lastPlayer, nullptr) << "a show was loaded";
        DismissMessages();
    }

    // One OSC message from cue text ("/zarn/stop", "/zarn/volumeup 1"),
    // then the GUI thread runs until the server has had it.
    void Send(const QString& text) {
        QUdpSocket sender;
        sender.writeDatagram(osc::OscUdpClient::TextToPacket(text), QHostAddress::LocalHost, oscPort);
        sender.waitForBytesWritten(1000);
        Process(std::chrono::milliseconds(150));
    }

    QString MessageTitle() const {
        auto* dialog = controller->GetMessageDialog();
        return dialog && dialog->GetQmlObject() ? dialog->GetQmlObject()->property("title").toString() : QString();
    }
    // The title of the message on screen; empty when none is.
    QString ShownMessageTitle() const {
        auto* dialog = controller->GetMessageDialog();
        QObject* shown = dialog ? dialog->GetQmlObject() : nullptr;
        return shown && shown->property("visible").toBool() ? shown->property("title").toString() : QString();
    }
    QString MessageText() const {
        auto* dialog = controller->GetMessageDialog();
        return dialog && dialog->GetQmlObject() ? dialog->GetQmlObject()->property("text").toString() : QString();
    }

    // OK on every message the window shows, as the operator would.
    void DismissMessages() {
        for (int i = 0; i < 20; ++i) {
            auto* dialog = controller->GetMessageDialog();
            QObject* shown = dialog ? dialog->GetQmlObject() : nullptr;
            if (!shown || !shown->property("visible").toBool()) return;
            QMetaObject::invokeMethod(shown, "acceptDialog");
        }
    }

    // Saves a new change-log version of the show, which the window loads as
    // the newest: the destination "Desk" (id "DESK") at 127.0.0.1:deskPort,
    // and the edits made to the first song, given its number and start tick.
    void SaveLogWithDesk(quint16 deskPort,
                         const std::function<void(CL::Editor&, const std::string& song, unsigned int start)>& edit) {
        Ke2AudioInterface player(ShowFolder(), dataFolder, nullptr, engine.Environment());
        CL::Editor* editor = player.GetChangeLogEditor();
        ASSERT_NE(editor, nullptr);
        CL::NetworkPathVectorT networks = editor->GetNetworks();
        networks.emplace_back("Desk", "DESK", "127.0.0.1", CL::NetworkMode::udp, deskPort);
        editor->UpdateNetworks(networks);
        const std::string song = player.GetSongNamesBySongNumber().begin()->first;
        firstSongEnd = player.GetSongLength(song);
        editor->SelectSongLogForEditing(song);
        edit(*editor, song, player.GetSongStartTickIndex(song));
        player.SaveChangelog(false);
        player.Shutdown();
    }

    quint16 oscPort = 0;
    // The first song's end tick, known from SaveLogWithDesk's edit on.
    unsigned int firstSongEnd = 0;
};

}  // namespace zarn::test
