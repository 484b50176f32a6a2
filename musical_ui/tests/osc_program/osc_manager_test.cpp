// The OSC settings: read at start-up, changed in the real OSC manager window,
// stored, and the server restarted with them.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QGuiApplication>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <QStandardPaths>
#include <QUdpSocket>
#include <tuple>

#include "core/Sources/changelog/editor.h"
#include "core/Sources/changelog/osc.h"
#include "musical_ui/controllers/Sources/edit_model.h"
#include "musical_ui/controllers/Sources/network_list_model.h"
#include "musical_ui/controllers/Sources/osc_manager_controller.h"
#include "musical_ui/controllers/Sources/zarn_player_osc_callback.h"
#include "musical_ui/tests/osc_program/osc_fixture.h"
#include "zarn_osc/Sources/osc_server.h"

namespace zarn::test {
namespace {

// Drives the OSC settings through the real manager window and then checks the places where the
// result shows: the stored file, the controller's settings, the running server with its UDP port,
// and the default port of the outgoing cues. A test writes a settings file, opens the program,
// sets properties on the manager's QML object and emits okay or clicks its buttons. The order
// matters, since the file must be in place before Open reads it, and the window's properties must
// be set before okay is sent. The suites derived from this fixture add tables of cases, and
// DestinationsInUse adds a show with cues on its destinations.
class OscSettingsTest : public OscFixture {
protected:
    // The window is shown first and the controller is asked for its manager after that. A null
    // manager is recorded with EXPECT, because ASSERT cannot be used in a function that returns a
    // value, so callers that go on to use the pointer check it with their own ASSERT.
    QObject* OpenManager() {
        controller->ShowOscManager_();
        qt::OscManagerController* manager = controller->GetOscManager();
        EXPECT_NE(manager, nullptr);
        return manager ? manager->GetQmlObject() : nullptr;
    }
    // Reads the file afresh instead of asking the controller, so a value that was applied but not
    // written shows up. The starting values, disabled and port 1, match no expectation here, so a
    // Read that filled in nothing would not pass for a stored setting.
    osc::OscSettings StoredSettings() const {
        osc::OscSettings stored(false, 1);
        stored.Read(SettingsPath().toStdString());
        return stored;
    }
    // Tries the port by binding it on all IPv4 addresses. The probe is destroyed on return and so
    // gives the port back; the answer holds for the moment of the call.
    bool PortIsFree(quint16 port) {
        QUdpSocket probe;
        return probe.bind(QHostAddress::AnyIPv4, port);
    }
    // Returns the raw content, so that a comparison also catches a rewrite that holds equal
    // settings in different text. A file that cannot be opened reads as empty.
    QByteArray StoredBytes() const {
        QFile file(SettingsPath());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    // Types the port into the open manager and presses OK as the view would.
    void TypePortAndOk(QObject* manager, const QString& port) {
        // The okay signal carries no port, so the text has to be in the property before the signal
        // is emitted.
        manager->setProperty("oscListenPortString", port);
        Emit(manager, "okay");
    }
    // liblo's own sender, so the datagram is not one of ours.
    bool Oscsend(quint16 port, const QString& address) {
        // Looks for the tool on the PATH. Where it is not installed the helper returns false, and
        // the test that asserts on it fails instead of skipping.
        const QString oscsend = QStandardPaths::findExecutable("oscsend");
        if (oscsend.isEmpty()) return false;
        QProcess send;
        send.start(oscsend, {"127.0.0.1", QString::number(port), address});
        // A zero exit code says that the datagram was sent. UDP confirms no delivery, so the
        // caller still has to wait for its effect in the player.
        return send.waitForFinished(10000) && send.exitCode() == 0;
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

    // With the file gone, the settings read back below can come from this OK alone and not from
    // the file written at the start.
    QFile::remove(SettingsPath());
    Emit(manager, "okay");
    EXPECT_FALSE(manager->property("visible").toBool());
    EXPECT_EQ(StoredSettings(), osc::OscSettings(false, 55037));
    EXPECT_EQ(Player().GetChangeLogEditor()->GetNetworks(), before);
    // No destination changed: no edit of the change log, nothing to save.
    EXPECT_FALSE(controller->GetEditModel()->changeLogNeedsSave);
    EXPECT_FALSE(controller->HasUnsavedChanges());
    // The upload flag is expected set while the save flag is not. The two are kept apart, so code
    // that changes one must not assume the other follows.
    EXPECT_TRUE(controller->GetEditModel()->changeLogNeedsUpload);
    EXPECT_EQ(controller->GetOscServer(), nullptr);
}

TEST_F(OscSettingsTest, EnablingInTheManagerStartsTheServerOnTheTypedPort) {
    WriteOscSettings(false, 55037);
    Open();
    QObject* manager = OpenManager();
    ASSERT_NE(manager, nullptr);
    // The file started out disabled and on another port, so both the running server and its port
    // number have to come from what is set here.
    manager->setProperty("oscEnabled", true);
    manager->setProperty("oscListenPortString", QString::number(oscPort));
    Emit(manager, "okay");
    ASSERT_NE(controller->GetOscServer(), nullptr);
    EXPECT_EQ(controller->GetOscServer()->port(), oscPort);
    // Cues are sent through a callback with a default port of its own, which has to follow the
    // listening port; a restart of the server alone would leave it on the old one.
    EXPECT_EQ(controller->GetPlayerOscCallback()->DefaultPort(), oscPort);
    EXPECT_EQ(StoredSettings(), osc::OscSettings(true, oscPort));
}

TEST_F(OscSettingsTest, NewRowsTakeTheNextIdEditsKeepItAndOnlyTcpExactlyIsTcp) {
    OpenListening();
    QObject* manager = OpenManager();
    ASSERT_NE(manager, nullptr);
    const auto before = Player().GetChangeLogEditor()->GetNetworks();
    // The method is called by name, and the call returns false if no signature matches these
    // argument types, hence the ASSERT. The mode is compared exactly: "tcp" gives a TCP
    // destination, while the "TCP" of the next call ends up as UDP.
    ASSERT_TRUE(QMetaObject::invokeMethod(manager, "createNetwork", Q_ARG(QString, "10.0.0.5"), Q_ARG(int, 9000),
                                          Q_ARG(QString, "tcp"), Q_ARG(QString, "Sound")));
    ASSERT_TRUE(QMetaObject::invokeMethod(manager, "createNetwork", Q_ARG(QString, "10.0.0.6"), Q_ARG(int, 9001),
                                          Q_ARG(QString, "TCP"), Q_ARG(QString, "Video")));
    auto* model = qvariant_cast<DualRoledListModel*>(manager->property("networkModel"));
    ASSERT_NE(model, nullptr);
    // New rows are appended, so the two just created are the last two. With 3 rows before, the
    // count is now 5, Sound is row 3 and Video is row 4.
    const int soundRow = model->rowCount() - 2;
    const QString soundId = model->dataStr(soundRow, "networkId").toString();
    // The row's current id is handed back with the edited values. Cues refer to a destination by
    // this id, so an edit that gave out a new one would cut them off from it.
    ASSERT_TRUE(QMetaObject::invokeMethod(manager, "editNetwork", Q_ARG(int, soundRow), Q_ARG(QString, "10.0.0.9"),
                                          Q_ARG(int, 9100), Q_ARG(QString, "tcp"), Q_ARG(QString, "Sound desk"),
                                          Q_ARG(QString, soundId)));
    Emit(manager, "okay");
    const auto after = Player().GetChangeLogEditor()->GetNetworks();
    // Destinations that existed before keep their places and new ones follow, so index
    // before.size() is the first new one, Sound, and the next index is Video.
    ASSERT_EQ(after.size(), before.size() + 2);
    EXPECT_EQ(QString::fromStdString(after[before.size()].NetworkId()), soundId);
    EXPECT_EQ(after[before.size()], CL::NetworkPath("Sound desk", soundId.toStdString(), "10.0.0.9",
                                                    CL::NetworkMode::tcp, 9100));
    EXPECT_EQ(after[before.size() + 1].Mode(), CL::NetworkMode::udp);
    EXPECT_NE(after[before.size() + 1].NetworkId(), after[before.size()].NetworkId());
    // New destinations are an edit of the change log: the edit bar offers Save.
    EXPECT_TRUE(controller->HasUnsavedChanges());
    QObject* panel = qvariant_cast<QObject*>(window->property("editPanelControl"));
    QObject* bar = qvariant_cast<QObject*>(panel->property("editBarControl"));
    // isEnabled() gives the effective state, so the check also fails if an item around the button
    // is disabled.
    EXPECT_TRUE(qvariant_cast<QQuickItem*>(bar->property("saveControl"))->isEnabled());
}

TEST_F(OscSettingsTest, OkKeepsTheAllowedSendersTheWindowDoesNotShow) {
    osc::OscSettings settings(true, oscPort);
    // The manager has no field for the allowed senders, so the list is put straight into the file
    // before Open. On OK it has to be carried over from the loaded settings, or saving a port
    // would wipe it.
    settings.oscAllowedSenders = std::vector<std::string>{"10.1.2.0/24"};
    settings.Write(SettingsPath().toStdString());
    Open();
    QObject* manager = OpenManager();
    ASSERT_NE(manager, nullptr);
    Emit(manager, "okay");
    EXPECT_EQ(StoredSettings().oscAllowedSenders, settings.oscAllowedSenders);
    // The controller's copy is checked besides the file, since a list lost in memory would be lost
    // from the file as well at a later save.
    EXPECT_EQ(controller->GetOscSettings().oscAllowedSenders, settings.oscAllowedSenders);
}

TEST_F(OscSettingsTest, DisabledOscListensNowhere) {
    WriteOscSettings(false, oscPort);
    Open();
    EXPECT_EQ(controller->GetOscServer(), nullptr);
    // A missing server object does not prove that the socket is closed; being able to bind the
    // port does.
    EXPECT_TRUE(PortIsFree(oscPort));
    EXPECT_TRUE(MessageTitle().isEmpty()) << MessageTitle().toStdString();
}

TEST_F(OscSettingsTest, TheFirstLoadNeverOpensTheDefaultPortBeforeTheSettingsAreRead) {
    QUdpSocket holder;
    // While the test holds this port, an attempt to bind it during start-up fails and leaves an
    // error message. The check for an empty title below relies on that. If the port cannot be
    // held, the test could show nothing and is skipped.
    if (!holder.bind(QHostAddress::AnyIPv4, 55037)) GTEST_SKIP() << "55037 is in use on this machine";
    OpenListening();
    EXPECT_TRUE(MessageTitle().isEmpty()) << MessageText().toStdString();
    EXPECT_EQ(controller->GetOscServer()->port(), oscPort);
    EXPECT_EQ(controller->GetPlayerOscCallback()->DefaultPort(), oscPort);
}

TEST_F(OscSettingsTest, TheCueSendersDefaultPortIsTheListeningPortWhetherOscIsOnOrOff) {
    for (const bool enabled : {false, true}) {
        WriteOscSettings(enabled, oscPort);
        Open();
        EXPECT_EQ(controller->GetPlayerOscCallback()->DefaultPort(), oscPort) << "enabled " << enabled;
        // The first program has to be gone before the next one opens. Objects queued with
        // deleteLater are destroyed by the event loop, which does not run between the two passes,
        // so their deletion is forced here.
        controller.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_F(OscSettingsTest, AFreePortTypedInTheManagerTakesOverAndIsStored) {
    OpenListening();
    const quint16 newPort = FreeUdpPort();
    // The two ports must differ, or the checks below could not tell a server that moved from one
    // that stayed where it was.
    ASSERT_NE(newPort, oscPort);
    TypePortAndOk(OpenManager(), QString::number(newPort));
    EXPECT_TRUE(MessageTitle().isEmpty()) << MessageText().toStdString();
    ASSERT_NE(controller->GetOscServer(), nullptr);
    EXPECT_EQ(controller->GetOscServer()->port(), newPort);
    // The old socket has to be closed and not merely replaced; a server still listening there
    // would make this bind fail.
    EXPECT_TRUE(PortIsFree(oscPort));
    EXPECT_EQ(controller->GetPlayerOscCallback()->DefaultPort(), newPort);
    EXPECT_EQ(StoredSettings(), osc::OscSettings(true, newPort));
    EXPECT_EQ(controller->GetOscSettings().oscListenPort, newPort);
}

TEST_F(OscSettingsTest, ABusyPortLeavesTheWorkingServerTheSettingsAndTheFileAsTheyWere) {
    OpenListening();
    QUdpSocket holder;
    // Port 0 lets the system pick a free port, which this socket then holds to the end of the
    // test. That makes localPort() a port that is sure to be busy.
    ASSERT_TRUE(holder.bind(QHostAddress::AnyIPv4, 0));
    const quint16 busy = holder.localPort();
    const QByteArray fileBefore = StoredBytes();
    TypePortAndOk(OpenManager(), QString::number(busy));

    EXPECT_EQ(MessageTitle(), "OSC Server Error");
    // The match stops after the port number because the system's own reason follows, and its
    // wording depends on the platform.
    EXPECT_TRUE(MessageText().startsWith("Unable to bind to OSC server port " + QString::number(busy)))
        << MessageText().toStdString();
    EXPECT_TRUE(MessageText().contains("OSC keeps listening on port " + QString::number(oscPort)))
        << MessageText().toStdString();
    // For the old server to survive a refused port, the new port has to be tried before the old
    // server is given up. The settings, the cue port and the file must not move ahead of that
    // result either.
    ASSERT_NE(controller->GetOscServer(), nullptr);
    EXPECT_EQ(controller->GetOscServer()->port(), oscPort);
    EXPECT_EQ(controller->GetOscSettings().oscListenPort, oscPort);
    EXPECT_EQ(controller->GetPlayerOscCallback()->DefaultPort(), oscPort);
    EXPECT_EQ(StoredBytes(), fileBefore);

    // A peer still reaches the program where it always did.
    ASSERT_TRUE(Oscsend(oscPort, "/zarn/song/3/play")) << "liblo-tools' oscsend failed";
    // The datagram is handled by the program some time after oscsend has exited, so the song
    // number is polled for up to ten seconds instead of being read once.
    EXPECT_TRUE(WaitUntil([&] { return Player().GetCurrentSongNumber() == "3"; }, std::chrono::seconds(10)));
}

// Incoming OSC stays off; outgoing cues are on, as the operator asked, but
// the file keeps what last worked.
TEST_F(OscSettingsTest, EnablingOnABusyPortKeepsIncomingOscOffAndTheFileAsItWas) {
    WriteOscSettings(false, oscPort);
    Open();
    QUdpSocket holder;
    ASSERT_TRUE(holder.bind(QHostAddress::AnyIPv4, 0));
    QObject* manager = OpenManager();
    ASSERT_NE(manager, nullptr);
    // TypePortAndOk sets the port and nothing else, so the switch has to be turned on before it is
    // called.
    manager->setProperty("oscEnabled", true);
    TypePortAndOk(manager, QString::number(holder.localPort()));
    EXPECT_EQ(MessageTitle(), "OSC Server Error");
    EXPECT_TRUE(MessageText().startsWith("Incoming OSC commands OFF: Unable to bind to OSC server port " +
                                         QString::number(holder.localPort())))
        << MessageText().toStdString();
    EXPECT_EQ(controller->GetOscServer(), nullptr);
    // The file and the controller's settings differ after this refusal: the file still says off on
    // the old port, while the controller says enabled. In the busy-port test above, where a server
    // was already running, the controller's settings stay as they were too.
    EXPECT_EQ(StoredSettings(), osc::OscSettings(false, oscPort));
    EXPECT_TRUE(controller->GetOscSettings().oscEnabled);
}

// One text typed into the manager's port field. The name becomes part of the test's name and must
// be unique in the table; why is compared word for word with the window's message.
struct TypedPortCase {
    const char* name;
    const char* text;
    const char* why;
};

class RefusedPortTexts : public OscSettingsTest, public ::testing::WithParamInterface<TypedPortCase> {};

// The refusal is checked in layers: the problem text, the greyed button, and then an okay that
// goes past the button. The last one matters because a disabled button stops clicks but not other
// ways to the signal.
TEST_P(RefusedPortTexts, TheManagerRefusesThePortBeforeOkAndNothingChanges) {
    OpenListening();
    const QByteArray fileBefore = StoredBytes();
    QObject* manager = OpenManager();
    ASSERT_NE(manager, nullptr);
    // The destination window inside the manager has an OK of its own.
    QObject* okButton = nullptr;
    for (QQuickItem* item : manager->findChildren<QQuickItem*>(QStringLiteral("okButton"))) {
        // findChildren walks the whole object tree, including the windows nested in the manager,
        // so an item's own window tells the two OK buttons apart.
        if (item->window() == manager) okButton = item;
    }
    ASSERT_NE(okButton, nullptr);
    EXPECT_TRUE(okButton->property("enabled").toBool());
    EXPECT_TRUE(manager->property("portProblem").toString().isEmpty());

    manager->setProperty("oscListenPortString", QString::fromUtf8(GetParam().text));
    // The problem is read straight after the text is set, with no wait, so it has to be up to date
    // as soon as the property changes.
    EXPECT_EQ(manager->property("portProblem").toString(), GetParam().why);
    QObject* shown = manager->findChild<QObject*>(QStringLiteral("portProblemText"));
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->property("text").toString(), GetParam().why);
    EXPECT_FALSE(okButton->property("enabled").toBool());

    // Return reaches okay() even so: the controller refuses it too.
    Emit(manager, "okay");
    // An accepted OK closes the manager, so a window that is still open is the sign of a refusal.
    // No message box is expected, since the reason already stands beside the field.
    EXPECT_TRUE(manager->property("visible").toBool());
    EXPECT_TRUE(MessageTitle().isEmpty()) << MessageText().toStdString();
    ASSERT_NE(controller->GetOscServer(), nullptr);
    EXPECT_EQ(controller->GetOscServer()->port(), oscPort);
    EXPECT_EQ(StoredBytes(), fileBefore);

    // A usable port clears the refusal.
    manager->setProperty("oscListenPortString", QString::number(oscPort));
    EXPECT_TRUE(manager->property("portProblem").toString().isEmpty());
    EXPECT_TRUE(okButton->property("enabled").toBool());
}

// The two reasons split on whether the text is a whole number at all. "-5" and "70000" are, and
// fail on the range; "5503.7", "osc" and the empty text are not, so the range is never mentioned
// for them.
INSTANTIATE_TEST_SUITE_P(
    Texts, RefusedPortTexts,
    ::testing::Values(TypedPortCase{"Zero", "0", "The port must be between 1 and 65535."},
                      TypedPortCase{"Above16Bits", "70000", "The port must be between 1 and 65535."},
                      TypedPortCase{"Negative", "-5", "The port must be between 1 and 65535."},
                      TypedPortCase{"Text", "osc", "The port must be a whole number."},
                      TypedPortCase{"Empty", "", "The port must be a whole number."},
                      TypedPortCase{"Decimal", "5503.7", "The port must be a whole number."}),
    [](const auto& info) { return std::string(info.param.name); });

// The port is an int and not a 16-bit type, so that values outside the range of real ports reach
// the settings file unchanged.
struct BadPortCase {
    const char* name;
    int port;  // 0: the port the test holds
};

class OscServerErrors : public OscSettingsTest, public ::testing::WithParamInterface<BadPortCase> {};

TEST_P(OscServerErrors, APortThatCannotBeUsedIsAnOscServerError) {
    QUdpSocket holder;
    ASSERT_TRUE(holder.bind(QHostAddress::AnyIPv4, oscPort));
    // The free port is known at run time, too late for the table of cases, so 0 in the table
    // stands for it and is replaced here by the port the holder has taken.
    const int port = GetParam().port ? GetParam().port : oscPort;
    // The port goes into the file directly, past the manager, which would refuse 70000 or -5.
    // Start-up has to cope with such a file by itself.
    WriteOscSettings(true, port);
    Open();
    EXPECT_EQ(controller->GetOscServer(), nullptr);
    EXPECT_EQ(MessageTitle(), "OSC Server Error");
    EXPECT_TRUE(MessageText().startsWith("Unable to bind to OSC server port " + QString::number(port)))
        << MessageText().toStdString();
    // What was typed stays in the file.
    EXPECT_EQ(StoredSettings().oscListenPort, port);
}

// The message must name the number as it stands in the file. Cut to 16 bits, 70000 would become
// 4464 and -5 would become 65531; the server would then try a port nobody asked for, and the
// checks on the message and the stored port guard against that.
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
    // mkpath creates the settings path itself as a folder, with "blocked" inside. Because that
    // folder is not empty, a save that removes or renames over its target cannot replace it
    // either.
    ASSERT_TRUE(QDir().mkpath(SettingsPath() + "/blocked"));
    manager->setProperty("oscEnabled", true);
    manager->setProperty("oscListenPortString", QString::number(oscPort));
    Emit(manager, "okay");
    EXPECT_EQ(MessageTitle(), "OSC Settings Failed to Save");
    // Saving and restarting are separate steps: the new port is applied for this run although it
    // could not be stored.
    ASSERT_NE(controller->GetOscServer(), nullptr);
    EXPECT_EQ(controller->GetOscServer()->port(), oscPort);
}

// With no show loaded the manager's OK still stores and applies the port;
// only destinations, which live in a show's event log, cannot be kept, and
// the operator is told which were not kept and why, never that the settings
// failed to save.
struct NoShowOkCase {
    const char* name;
    const char* newDestination;  // the name given in New Network, or null
};
// GoogleTest finds this function by the type of its argument, so it must stay in the same
// namespace as the struct. Without it a case is printed as raw bytes, which include pointer values
// that can differ from run to run.
void PrintTo(const NoShowOkCase& c, std::ostream* out) { *out << c.name; }

class OscManagerWithoutAShow : public OscSettingsTest, public ::testing::WithParamInterface<NoShowOkCase> {};

TEST_P(OscManagerWithoutAShow, OkKeepsThePortAndNamesOnlyTheDestinationsNotKept) {
    const NoShowOkCase& c = GetParam();
    WriteOscSettings(false, 55037);
    OpenWithoutAShow();
    QObject* manager = OpenManager();
    ASSERT_NE(manager, nullptr);
    manager->setProperty("oscEnabled", true);
    manager->setProperty("oscListenPortString", QString::number(oscPort));
    // The case without a name leaves the destinations alone, and its OK must pass without any
    // message.
    if (c.newDestination) {
        auto* destination = qvariant_cast<QObject*>(manager->property("networkEditWindow"));
        ASSERT_NE(destination, nullptr);
        // Invoking the clicked signal runs the button's handlers directly. It does not depend on
        // the mouse position, nor on whether the button is enabled.
        QMetaObject::invokeMethod(ItemIn(manager, "newButton"), "clicked");
        ItemIn(destination, "nameField")->findChild<QQuickItem*>("editor")->setProperty("text", c.newDestination);
        QMetaObject::invokeMethod(ItemIn(destination, "okButton"), "clicked");
        // The destination window closes when it accepts the entry. Were it still open, the manager
        // would have no new row, and the message expected below would have nothing to name.
        ASSERT_FALSE(destination->property("visible").toBool());
    }
    QMetaObject::invokeMethod(ItemIn(manager, "okButton"), "clicked");

    EXPECT_FALSE(manager->property("visible").toBool());
    // The same stored result is expected in both cases: a destination that cannot be kept must not
    // hold back the port and the switch.
    EXPECT_EQ(StoredSettings(), osc::OscSettings(true, oscPort));
    ASSERT_NE(controller->GetOscServer(), nullptr);
    EXPECT_EQ(controller->GetOscServer()->port(), oscPort);
    if (!c.newDestination) {
        // Titles are compared as std::string so that a failure prints readable text, with the
        // message's body added to it.
        EXPECT_EQ(ShownMessageTitle().toStdString(), "") << MessageText().toStdString();
        return;
    }
    EXPECT_EQ(ShownMessageTitle().toStdString(), "OSC Destinations Not Kept");
    const QString text = MessageText();
    // A save that really failed is titled "OSC Settings Failed to Save" in the test above. This
    // message reports a success with an exception, so it must not read like that one.
    EXPECT_FALSE(text.contains("Failed")) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("\"%1\"").arg(c.newDestination))) << text.toStdString();
    EXPECT_TRUE(text.contains("no show is loaded")) << text.toStdString();
    EXPECT_TRUE(text.contains("were saved")) << text.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Oks, OscManagerWithoutAShow,
                         ::testing::Values(NoShowOkCase{"PortOnly", nullptr},
                                           NoShowOkCase{"PortAndANewDestination", "Sound Desk"}),
                         [](const auto& info) { return std::string(info.param.name); });

// Closes messages until none is visible. Accepting one may bring up the next, so the dialog is
// fetched again on each pass, and the limit of 20 keeps a message that returns each time from
// hanging the test.
void AcceptMessages(qt::MusicalMainController& controller) {
    for (int i = 0; i < 20; ++i) {
        qt::DialogController* dialog = controller.GetMessageDialog();
        QObject* window = dialog ? dialog->GetQmlObject() : nullptr;
        if (!window || !window->property("visible").toBool()) return;
        QMetaObject::invokeMethod(window, "acceptDialog");
    }
}

// What is typed for a new destination and the reason expected beside each field. The two fields
// are judged separately, so a case with both wrong expects both reasons at once.
struct DestinationCase {
    const char* name;
    const char* ip;
    const char* port;
    const char* ipWhy;  // empty: usable
    const char* portWhy;
};

class DestinationTexts : public OscSettingsTest, public ::testing::WithParamInterface<DestinationCase> {};

// New Network in the real manager: a destination no cue can reach is
// refused in its window, with the reason beside the field and OK greyed.
TEST_P(DestinationTexts, TheDestinationWindowRefusesWhatNoCueCanReach) {
    OpenListening();
    QObject* manager = OpenManager();
    ASSERT_NE(manager, nullptr);
    auto* destination = qvariant_cast<QObject*>(manager->property("networkEditWindow"));
    ASSERT_NE(destination, nullptr);
    auto* model = qvariant_cast<DualRoledListModel*>(manager->property("networkModel"));
    ASSERT_NE(model, nullptr);
    const int rowsBefore = model->rowCount();
    QMetaObject::invokeMethod(ItemIn(manager, "newButton"), "clicked");
    ASSERT_TRUE(destination->property("visible").toBool());
    QQuickItem* ok = ItemIn(destination, "okButton");
    ASSERT_NE(ok, nullptr);
    EXPECT_TRUE(ok->isEnabled()) << "the preset destination is usable";

    ItemIn(destination, "ipField")->findChild<QQuickItem*>("editor")->setProperty("text", GetParam().ip);
    ItemIn(destination, "portField")->findChild<QQuickItem*>("editor")->setProperty("text", GetParam().port);
    // A single wrong field makes the whole destination unusable. This flag decides the
    // expectations below: the button, the row count, whether the window closes and what gets
    // stored.
    const bool usable = QString(GetParam().ipWhy).isEmpty() && QString(GetParam().portWhy).isEmpty();
    EXPECT_EQ(destination->property("ipProblem").toString(), GetParam().ipWhy);
    EXPECT_EQ(destination->property("portProblem").toString(), GetParam().portWhy);
    // Each pair joins the object name of a line under a field with its expected reason. Without a
    // reason the line has to be hidden as well as empty.
    for (const auto& [line, why] : {std::pair{"ipProblemText", GetParam().ipWhy},
                                    std::pair{"destinationPortProblemText", GetParam().portWhy}}) {
        QQuickItem* shown = ItemIn(destination, line);
        ASSERT_NE(shown, nullptr) << line;
        EXPECT_EQ(shown->property("text").toString(), why) << line;
        EXPECT_EQ(shown->isVisible(), !QString(why).isEmpty()) << line;
    }
    EXPECT_EQ(ok->isEnabled(), usable);

    // OK (the button's signal, as Return in a field would send it).
    QMetaObject::invokeMethod(ok, "clicked");
    // The signal fires even while the button is greyed, so the refusal has to come from the
    // handler: no row is added and the window stays open.
    EXPECT_EQ(model->rowCount(), rowsBefore + (usable ? 1 : 0));
    EXPECT_EQ(destination->property("visible").toBool(), !usable);
    Emit(manager, "okay");
    const auto networks = Player().GetChangeLogEditor()->GetNetworks();
    // The manager's OK stores the rows of its list. With 2 rows before, a usable destination gives
    // 3 and a refused one leaves 2, even though its window is still open with the bad text in it.
    ASSERT_EQ(networks.size(), static_cast<std::size_t>(rowsBefore + (usable ? 1 : 0)));
    if (usable) {
        EXPECT_EQ(networks.back().IpAddress(), GetParam().ip);
        // The port is stored as a number without the blanks around it: " 9001 " is accepted and
        // becomes 9001.
        EXPECT_EQ(networks.back().Port(), QString(GetParam().port).trimmed().toInt());
    }
}

// These sentences are the same ones the manager gives for its own listening port. They are
// compared exactly, so new wording has to be changed here and in the table for that port.
constexpr const char* kPortRange = "The port must be between 1 and 65535.";
constexpr const char* kPortNumber = "The port must be a whole number.";

// Ports 1 and 65535 are the ends of the allowed range and both pass. "0x10" is refused as not
// being a whole number, so ports are read as decimal. A host name is refused like a malformed
// address, because the field takes literal IPv4 or IPv6 addresses.
INSTANTIATE_TEST_SUITE_P(
    Texts, DestinationTexts,
    ::testing::Values(
        DestinationCase{"Ipv4", "10.0.0.7", "9000", "", ""},
        DestinationCase{"Ipv6", "::1", "65535", "", ""},
        DestinationCase{"LowestPort", "192.168.1.20", "1", "", ""},
        DestinationCase{"BlanksAroundThePort", "10.0.0.7", " 9001 ", "", ""},
        DestinationCase{"AddressOutOfRange", "999.1.1.1", "9000", "\"999.1.1.1\" is not an IPv4 or IPv6 address.", ""},
        DestinationCase{"HostName", "lights.local", "9000", "\"lights.local\" is not an IPv4 or IPv6 address.", ""},
        DestinationCase{"NoAddress", "", "9000", "Type an IPv4 or IPv6 address.", ""},
        DestinationCase{"PortAbove16Bits", "10.0.0.7", "70000", "", kPortRange},
        DestinationCase{"PortZero", "10.0.0.7", "0", "", kPortRange},
        DestinationCase{"NegativePort", "10.0.0.7", "-5", "", kPortRange},
        DestinationCase{"PortAsText", "10.0.0.7", "abc", "", kPortNumber},
        DestinationCase{"HexPort", "10.0.0.7", "0x10", "", kPortNumber},
        DestinationCase{"BothWrong", "999.1.1.1", "70000", "\"999.1.1.1\" is not an IPv4 or IPv6 address.",
                        kPortRange}),
    [](const auto& info) { return std::string(info.param.name); });

// A port that cannot be bound turns incoming OSC off: the line under the
// banner says so after the error is dismissed, until a port binds.
TEST_F(OscSettingsTest, IncomingOscOffForABusyPortStaysShownUntilAPortBinds) {
    QUdpSocket holder;
    // The port is taken before Open, so the very first bind at start-up is the one that fails.
    ASSERT_TRUE(holder.bind(QHostAddress::AnyIPv4, oscPort));
    WriteOscSettings(true, oscPort);
    Open();
    EXPECT_EQ(MessageTitle(), "OSC Server Error");
    AcceptMessages(*controller);
    // A dismissed dialog may keep its title, so a hidden window counts as well. The title is
    // tested first, which means the dialog is looked at only when there was a message.
    EXPECT_TRUE(MessageTitle().isEmpty() || !controller->GetMessageDialog()->GetQmlObject()->property("visible").toBool());
    auto* notice = qobject_cast<QQuickItem*>(Child("oscOffNotice"));
    QObject* text = Child("oscOffText");
    ASSERT_NE(notice, nullptr);
    ASSERT_NE(text, nullptr);
    EXPECT_TRUE(notice->isVisible());
    EXPECT_TRUE(text->property("text").toString().startsWith("Incoming OSC commands OFF: Unable to bind to OSC server port " +
                                                              QString::number(oscPort)))
        << text->property("text").toString().toStdString();

    // Another busy port keeps it off and says the new port.
    QUdpSocket second;
    ASSERT_TRUE(second.bind(QHostAddress::AnyIPv4, 0));
    QObject* manager = OpenManager();
    ASSERT_NE(manager, nullptr);
    manager->setProperty("oscEnabled", true);
    TypePortAndOk(manager, QString::number(second.localPort()));
    AcceptMessages(*controller);
    // The notice found earlier is checked again without a new lookup: the same item has to follow
    // each result, first a new reason and later no reason at all.
    EXPECT_TRUE(notice->isVisible());
    EXPECT_TRUE(text->property("text").toString().contains(QString::number(second.localPort())));

    const quint16 free = FreeUdpPort();
    manager = OpenManager();
    ASSERT_NE(manager, nullptr);
    manager->setProperty("oscEnabled", true);
    TypePortAndOk(manager, QString::number(free));
    ASSERT_NE(controller->GetOscServer(), nullptr);
    // Both the visible item and the window property behind it must clear, so that no old reason is
    // left to come back.
    EXPECT_FALSE(notice->isVisible());
    EXPECT_TRUE(Property("oscOffLine").toString().isEmpty());
}

// OK on a port another program holds, with no server running: the message
// and then the line under the banner say once what is off, what still goes
// and what to do, and the line is read whole in the window.
TEST_F(OscSettingsTest, ARefusedOkSaysOnceWhatIsOffWhatIsSentAndWhatToDo) {
    WriteOscSettings(false, oscPort);
    Open();
    QUdpSocket holder;
    ASSERT_TRUE(holder.bind(QHostAddress::AnyIPv4, 0));
    QObject* manager = OpenManager();
    ASSERT_NE(manager, nullptr);
    manager->setProperty("oscEnabled", true);
    manager->setProperty("oscListenPortString", QString::number(holder.localPort()));
    QMetaObject::invokeMethod(ItemIn(manager, "okButton"), "clicked");
    ASSERT_EQ(controller->GetOscServer(), nullptr);
    EXPECT_EQ(MessageTitle(), "OSC Server Error");
    // The text is copied before the message is dismissed, because it is compared below with the
    // line that stays under the banner.
    const QString message = MessageText();
    AcceptMessages(*controller);

    auto* notice = qobject_cast<QQuickItem*>(Child("oscOffNotice"));
    auto* text = qobject_cast<QQuickItem*>(Child("oscOffText"));
    ASSERT_NE(notice, nullptr);
    ASSERT_NE(text, nullptr);
    ASSERT_TRUE(notice->isVisible());
    const QString line = text->property("text").toString();
    // The line consists of this opening, the system's reason, and the fixed rest. The two fixed
    // parts are matched exactly, and what lies between them is cut out and checked separately.
    const QString opening = "Incoming OSC commands OFF: Unable to bind to OSC server port " +
                            QString::number(holder.localPort()) + ": ";
    const QString rest = ". Cues to OSC destinations are still sent; commands to this program (cues without a "
                         "destination) are not. Choose a free port in the OSC Manager.";
    EXPECT_TRUE(line.startsWith(opening)) << line.toStdString();
    EXPECT_TRUE(line.endsWith(rest)) << line.toStdString();
    // Between them only the system's reason for the refused port.
    const QString reason = line.mid(opening.size(), line.size() - opening.size() - rest.size());
    // Any of these words in the middle part would mean that the advice or the port had been worked
    // into the reason too and the operator would read it twice.
    EXPECT_FALSE(reason.contains("sent") || reason.contains("OSC") || reason.contains("port")) << reason.toStdString();
    EXPECT_EQ(message, line);
    // Whole: nothing elided or cut off below, once the window has laid it out.
    ASSERT_TRUE(WaitUntil([&] { return text->width() > 0; }));
    // The truncated property reports text that was elided or limited in lines. It says nothing of
    // text that runs out of its box, so the sizes are compared as well, with one pixel allowed for
    // rounding.
    EXPECT_FALSE(text->property("truncated").toBool());
    EXPECT_LE(text->property("contentWidth").toReal(), text->width() + 1);
    EXPECT_GE(text->height() + 1, text->property("contentHeight").toReal());
    EXPECT_GE(notice->height() + 1, text->property("contentHeight").toReal());
}

TEST_F(OscSettingsTest, OscSwitchedOffByTheOperatorShowsNoLine) {
    QUdpSocket holder;
    ASSERT_TRUE(holder.bind(QHostAddress::AnyIPv4, oscPort));
    WriteOscSettings(true, oscPort);
    Open();
    AcceptMessages(*controller);
    auto* notice = qobject_cast<QQuickItem*>(Child("oscOffNotice"));
    ASSERT_NE(notice, nullptr);
    // The line must be showing at this point, or its absence after the switch is turned off would
    // prove nothing.
    ASSERT_TRUE(notice->isVisible());
    QObject* manager = OpenManager();
    ASSERT_NE(manager, nullptr);
    manager->setProperty("oscEnabled", false);
    // The holder still has the port, so the line can go away because OSC was switched off, and not
    // because a bind succeeded.
    Emit(manager, "okay");
    EXPECT_FALSE(notice->isVisible());
    // Off from the start: no line either.
    controller.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    WriteOscSettings(false, oscPort);
    Open();
    // The earlier pointer went with the first program, so the item has to be looked up again in
    // the new one.
    notice = qobject_cast<QQuickItem*>(Child("oscOffNotice"));
    ASSERT_NE(notice, nullptr);
    EXPECT_FALSE(notice->isVisible());
}

// Escape closes the manager after the QLab folder dialog was cancelled.
TEST_F(OscSettingsTest, EscapeClosesTheManagerAfterTheExportDialogIsCancelled) {
    OpenListening();
    QObject* manager = OpenManager();
    ASSERT_NE(manager, nullptr);
    auto* window = qobject_cast<QQuickWindow*>(manager);
    ASSERT_NE(window, nullptr);
    // Real key events and focus changes are used further down, and they need a window that is
    // actually on screen.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    auto* dialog = qvariant_cast<QObject*>(manager->property("qlabFolderDialog"));
    ASSERT_NE(dialog, nullptr);
    QMetaObject::invokeMethod(ItemIn(manager, "exportButton"), "clicked");
    EXPECT_TRUE(WaitUntil([&] { return dialog->property("visible").toBool(); }));
    // The open dialog shows Documents, or home where there is none; never
    // the program's working folder.
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    EXPECT_EQ(dialog->property("currentFolder").toUrl().toLocalFile(),
              QDir(documents).exists() ? documents : QStandardPaths::writableLocation(QStandardPaths::HomeLocation));
    QMetaObject::invokeMethod(dialog, "reject");
    EXPECT_TRUE(WaitUntil([&] { return !dialog->property("visible").toBool(); }));
    // keyClick delivers the key to the window it is given, whether or not that window has the
    // focus. The return of the focus from the dialog is therefore checked by itself first.
    EXPECT_TRUE(WaitUntil([&] { return QGuiApplication::focusWindow() == window; }));
    QTest::keyClick(window, Qt::Key_Escape);
    EXPECT_TRUE(WaitUntil([&] { return !window->isVisible(); }));
}

// The demo show with three destinations and cues on two of them: "QLab"
// in songs 1 (twice) and 3, "Lights" in song 2; "Video" has none. A cue to
// the program itself (no destination) and one to a destination the change
// log no longer lists belong to no row.
class DestinationsInUse : public OscSettingsTest {
protected:
    // The destinations and cues go into the change log before the manager opens, since its list is
    // filled from there. If an ASSERT fails here, GoogleTest does not run the test body, so the
    // tests can use the pointers set below without checking them again.
    void SetUp() override {
        Open();
        CL::Editor* editor = Player().GetChangeLogEditor();
        ASSERT_NE(editor, nullptr);
        editor->UpdateNetworks({CL::NetworkPath("QLab", "NETWORK2", "127.0.0.1", CL::NetworkMode::udp, 53000),
                                CL::NetworkPath("Lights", "NETWORK3", "10.0.0.3", CL::NetworkMode::udp, 7000),
                                CL::NetworkPath("Video", "NETWORK4", "10.0.0.4", CL::NetworkMode::udp, 7001)});
        // Cue n is placed n beats after the start of its song. The number runs on over all songs,
        // so no two cues share an id, and no two in the same song share a tick: song 1 gets its
        // cues at beats 1, 2 and 6.
        const unsigned int beat = editor->GetTicksPerQuarterNote();
        const struct {
            const char* song;
            const char* text;
            const char* network;
        } cues[] = {{"1", "/cue/1/go", "NETWORK2"}, {"1", "/cue/2/go", "NETWORK2"}, {"3", "/zarn/stop", "NETWORK2"},
                    {"2", "/light/7", "NETWORK3"},  {"2", "/zarn/volume 80", ""},    {"1", "/old", "NETWORK9"}};
        int n = 0;
        for (const auto& cue : cues) {
            // AddEvent is not told which song it writes to, so the song's log has to be selected
            // before each cue.
            editor->SelectSongLogForEditing(cue.song);
            ++n;
            editor->AddEvent(CL::Osc(Player().GetSongStartTickIndex(cue.song) + n * beat,
                                     std::string(cue.song) + ".osc." + std::to_string(n),
                                     CL::OscProperties(cue.text, cue.network)));
        }
        // A copy of the destinations before any change. Tests compare the change log with it to
        // show that an OK still waiting for an answer has altered nothing.
        loaded = editor->GetNetworks();
        manager = OpenManager();
        ASSERT_NE(manager, nullptr);
        question = qvariant_cast<QObject*>(manager->property("destinationQuestion"));
        ASSERT_NE(question, nullptr) << "the manager has no question about destinations in use";
        model = qvariant_cast<DualRoledListModel*>(manager->property("networkModel"));
        ASSERT_NE(model, nullptr);
        ASSERT_EQ(model->rowCount(), 3);
        // What OK stores shows whether it was applied.
        QFile::remove(SettingsPath());
    }

    // Looks the name up in the rows as they are now and returns -1 if it is absent. Row numbers
    // shift when a row is deleted, so a number found earlier must not be reused after that.
    int RowOf(const QString& name) const {
        for (int row = 0; row < model->rowCount(); ++row) {
            if (model->dataStr(row, "name").toString() == name) return row;
        }
        return -1;
    }
    QQuickItem* List() const { return ItemIn(manager, "networkList"); }
    // Selects the row and presses Delete, as the operator does.
    void Delete(const QString& name) {
        const int row = RowOf(name);
        ASSERT_GE(row, 0) << name.toStdString();
        // The delete button works on the list's current row, so the row has to be selected before
        // the click.
        List()->setProperty("currentIndex", row);
        QMetaObject::invokeMethod(ItemIn(manager, "deleteButton"), "clicked");
        ASSERT_EQ(RowOf(name), -1) << name.toStdString();
    }
    void ClickOk() { QMetaObject::invokeMethod(ItemIn(manager, "okButton"), "clicked"); }
    bool Asked() const { return question->property("visible").toBool(); }
    QString Text() const { return ItemIn(question, "questionText")->property("text").toString(); }
    QString Heading() const { return ItemIn(question, "questionHeading")->property("text").toString(); }
    // Names from the change log, in its order. They differ from the rows in the window for as long
    // as an OK has not been applied.
    std::vector<std::string> StoredNames() {
        std::vector<std::string> names;
        for (const CL::NetworkPath& path : Player().GetChangeLogEditor()->GetNetworks()) names.push_back(path.Name());
        return names;
    }
    // SetUp removed the settings file, so its presence means that an OK has gone through. Once
    // true it stays true, and it cannot tell a second OK from the first.
    bool Applied() const { return QFile::exists(SettingsPath()); }

    CL::NetworkPathVectorT loaded;
    QObject* manager = nullptr;
    QObject* question = nullptr;
    DualRoledListModel* model = nullptr;
};

// Which rows to delete, what the question must and must not mention, and the names left afterwards
// in their stored order. The texts are matched as fragments, the heading as a whole.
struct DeleteCase {
    const char* name;
    std::vector<QString> deleted;
    const char* heading;  // empty: no question
    std::vector<QString> said;
    std::vector<QString> notSaid;
    std::vector<std::string> storedAfter;
};
void PrintTo(const DeleteCase& deleteCase, std::ostream* out) { *out << deleteCase.name; }

class DeletingDestinations : public DestinationsInUse, public ::testing::WithParamInterface<DeleteCase> {};

// OK with deleted rows asks only about those that cues name, says how many
// cues in which songs, and Delete Anyway then applies the OK as asked.
TEST_P(DeletingDestinations, OkAsksAboutTheDestinationsCuesStillUse) {
    for (const QString& name : GetParam().deleted) Delete(name);
    ClickOk();
    // A case without a heading expects no question: its single OK must already have applied
    // everything, which the last three checks confirm for both kinds of case.
    const bool asks = QString(GetParam().heading) != "";
    ASSERT_EQ(Asked(), asks) << Text().toStdString();
    if (asks) {
        EXPECT_TRUE(manager->property("visible").toBool());
        // While the question is open neither the settings file nor the change log may have
        // changed, because the operator can still decide to keep the rows.
        EXPECT_FALSE(Applied());
        EXPECT_EQ(Player().GetChangeLogEditor()->GetNetworks(), loaded);
        EXPECT_EQ(Heading(), GetParam().heading);
        for (const QString& said : GetParam().said) EXPECT_TRUE(Text().contains(said)) << Text().toStdString();
        for (const QString& notSaid : GetParam().notSaid) {
            EXPECT_FALSE(Text().contains(notSaid)) << Text().toStdString();
        }
        // A second OK (Return reaching the manager) waits for the answer.
        Emit(manager, "okay");
        EXPECT_TRUE(Asked());
        EXPECT_FALSE(Applied());
        QMetaObject::invokeMethod(ItemIn(question, "deleteAnywayButton"), "clicked");
        EXPECT_FALSE(Asked());
    }
    EXPECT_FALSE(manager->property("visible").toBool());
    EXPECT_TRUE(Applied());
    EXPECT_EQ(StoredNames(), GetParam().storedAfter);
}

// Cues are counted by destination id. Song 1 has three cues, but one names NETWORK9, so QLab is
// given 2 there and 1 in song 3, 3 in all. The heading counts just the destinations in use:
// deleting all three rows still asks about 2, since no cue names Video.
INSTANTIATE_TEST_SUITE_P(
    Cases, DeletingDestinations,
    ::testing::Values(
        DeleteCase{"QLab",
                   {"QLab"},
                   "Delete \"QLab\"?",
                   {"\"QLab\" is the destination of 3 OSC cues:", "Song 1: Overture (2 OSC cues)",
                    "Song 3: Finale (1 OSC cue)", "are not sent"},
                   {"Lights", "Song 2"},
                   {"Lights", "Video"}},
        DeleteCase{"Lights",
                   {"Lights"},
                   "Delete \"Lights\"?",
                   {"\"Lights\" is the destination of 1 OSC cue:", "Song 2: Ballad (1 OSC cue)"},
                   {"QLab", "Song 1", "Song 3"},
                   {"QLab", "Video"}},
        DeleteCase{"UnusedAlone", {"Video"}, "", {}, {}, {"QLab", "Lights"}},
        DeleteCase{"UsedAndUnused", {"Video", "QLab"}, "Delete \"QLab\"?", {"\"QLab\""}, {"Video"}, {"Lights"}},
        DeleteCase{"TwoUsed",
                   {"Lights", "QLab"},
                   "Delete 2 destinations that cues use?",
                   {"\"QLab\" is the destination of 3 OSC cues:", "\"Lights\" is the destination of 1 OSC cue:",
                    "Song 2: Ballad (1 OSC cue)"},
                   {"Video"},
                   {"Video"}},
        DeleteCase{"Everything", {"QLab", "Lights", "Video"}, "Delete 2 destinations that cues use?",
                   {"\"QLab\"", "\"Lights\""}, {"Video"}, {}}),
    [](const auto& info) { return std::string(info.param.name); });

// An edited destination keeps its id and its cues: OK asks nothing.
TEST_F(DestinationsInUse, EditingADestinationInUseAsksNothing) {
    auto* destination = qvariant_cast<QObject*>(manager->property("networkEditWindow"));
    ASSERT_NE(destination, nullptr);
    List()->setProperty("currentIndex", RowOf("QLab"));
    QMetaObject::invokeMethod(ItemIn(manager, "editButton"), "clicked");
    ASSERT_TRUE(destination->property("visible").toBool());
    // Here the window's own properties are set instead of its text fields; the OK that follows
    // takes the values from them.
    destination->setProperty("networkName", "QLab desk");
    destination->setProperty("ipAddress", "10.0.0.9");
    QMetaObject::invokeMethod(ItemIn(destination, "okButton"), "clicked");
    ClickOk();
    EXPECT_FALSE(Asked());
    EXPECT_TRUE(Applied());
    // The lookup goes by id, as the cues do. Finding the new name under NETWORK2 shows that the
    // three QLab cues now go to the edited destination.
    EXPECT_EQ(Player().GetNetwork("NETWORK2").Name(), "QLab desk");
    EXPECT_EQ(Player().GetNetwork("NETWORK2").IpAddress(), "10.0.0.9");
}

// A name another destination has (ignoring case and surrounding blanks)
// would leave the cue tool's chooser with two rows that read alike, and a
// blank one would read like "no destination" while its cues are sent: the
// destination window refuses both, with the reason under the field, OK
// greyed and Return in the name doing nothing. A row keeps its own name.
struct NameCase {
    const char* name;
    const char* edited;  // the row edited; nullptr: New Network
    const char* typed;
    const char* why;     // empty: taken
};

void PrintTo(const NameCase& c, std::ostream* out) { *out << c.name; }

// The two ways to confirm the destination window. Each name is tried with both, so that the key
// cannot get past a check that the button makes.
enum class Confirm { OkButton, ReturnInName };

class DestinationNames : public DestinationsInUse,
                         public ::testing::WithParamInterface<std::tuple<NameCase, Confirm>> {};

TEST_P(DestinationNames, ANameThatCannotBeToldApartIsRefused) {
    const auto& [c, confirm] = GetParam();
    auto* destination = qvariant_cast<QQuickWindow*>(manager->property("networkEditWindow"));
    ASSERT_NE(destination, nullptr);
    if (c.edited) {
        List()->setProperty("currentIndex", RowOf(c.edited));
        QMetaObject::invokeMethod(ItemIn(manager, "editButton"), "clicked");
    } else {
        QMetaObject::invokeMethod(ItemIn(manager, "newButton"), "clicked");
    }
    ASSERT_TRUE(destination->property("visible").toBool());
    QQuickItem* ok = ItemIn(destination, "okButton");
    ASSERT_NE(ok, nullptr);
    // A new destination starts with a usable name and an edited one with its own, so OK is enabled
    // before anything is typed and the refusal below comes from the typed name.
    EXPECT_TRUE(ok->isEnabled()) << "the preset name is usable";
    QQuickItem* nameEditor = ItemIn(destination, "nameField")->findChild<QQuickItem*>("editor");
    ASSERT_NE(nameEditor, nullptr);
    nameEditor->setProperty("text", c.typed);

    const bool refused = QString(c.why).size() > 0;
    EXPECT_EQ(destination->property("nameProblem").toString(), c.why);
    QQuickItem* shown = ItemIn(destination, "nameProblemText");
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->property("text").toString(), c.why);
    EXPECT_EQ(shown->isVisible(), refused);
    EXPECT_EQ(ok->isEnabled(), !refused);

    const std::vector<std::string> before = StoredNames();
    if (confirm == Confirm::OkButton) {
        QMetaObject::invokeMethod(ok, "clicked");
    } else {
        // A real Return goes to the item with the focus in the active window. The window has to be
        // on screen and the name field focused first, or the key would test something else.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(destination));
        destination->requestActivate();
        nameEditor->forceActiveFocus();
        ASSERT_TRUE(WaitUntil([&] { return nameEditor->hasActiveFocus(); }));
        QTest::keyClick(destination, Qt::Key_Return);
    }
    EXPECT_EQ(destination->property("visible").toBool(), refused);
    // A refused entry leaves its window open. It is cancelled, so that the manager's OK stores the
    // list as it was before the attempt.
    if (refused) QMetaObject::invokeMethod(ItemIn(destination, "cancelButton"), "clicked");
    ClickOk();
    std::vector<std::string> expected = before;
    // An edit replaces the name in place and a new destination goes to the end. Renaming QLab to
    // "qlab" gives qlab, Lights, Video, while a new Sound gives QLab, Lights, Video, Sound.
    if (!refused && c.edited) {
        *std::find(expected.begin(), expected.end(), std::string(c.edited)) = c.typed;
    } else if (!refused) {
        expected.push_back(c.typed);
    }
    EXPECT_EQ(StoredNames(), expected);
}

// The message quotes the other destination's name as it is stored and not as it was typed: "  qlab
// " is answered with "QLab", and "VIDEO" with "Video".
constexpr const char* kQLabTaken = "Another destination is named \"QLab\". Choose a name that tells them apart.";
constexpr const char* kNoName = "Type a name for the destination.";

// Combine pairs each of the nine names with both ways to confirm, which makes 18 tests. The edits
// of QLab to "QLab" and "qlab" pass because a row is not compared with itself.
INSTANTIATE_TEST_SUITE_P(
    Names, DestinationNames,
    ::testing::Combine(
        ::testing::Values(NameCase{"NewWithAnothersName", nullptr, "QLab", kQLabTaken},
                          NameCase{"OtherCaseAndBlanks", nullptr, "  qlab ", kQLabTaken},
                          NameCase{"NewName", nullptr, "Sound", ""},
                          NameCase{"EditToAnothersName", "Lights", "VIDEO",
                                   "Another destination is named \"Video\". Choose a name that tells them apart."},
                          NameCase{"EditKeepsItsOwnName", "QLab", "QLab", ""},
                          NameCase{"EditChangesItsOwnCase", "QLab", "qlab", ""},
                          NameCase{"NewEmpty", nullptr, "", kNoName},
                          NameCase{"NewBlanksOnly", nullptr, "   ", kNoName},
                          NameCase{"EditToBlanksOnly", "QLab", " \t ", kNoName}),
        ::testing::Values(Confirm::OkButton, Confirm::ReturnInName)),
    [](const auto& info) {
        // Each name occurs twice, once for each way to confirm, so the suffix is needed to keep
        // the test names unique.
        return std::string(std::get<0>(info.param).name) +
               (std::get<1>(info.param) == Confirm::OkButton ? "_OkButton" : "_Return");
    });

// The manager's own create and change requests (what the destination window
// sends) refuse a blank name too, so no path around the window makes one.
struct BlankRequestCase {
    const char* name;
    const char* edited;  // nullptr: a create request
    const char* typed;
};
void PrintTo(const BlankRequestCase& c, std::ostream* out) { *out << c.name; }

class BlankNameRequests : public DestinationsInUse, public ::testing::WithParamInterface<BlankRequestCase> {};

TEST_P(BlankNameRequests, ChangeNothing) {
    const BlankRequestCase& c = GetParam();
    const std::vector<std::string> before = StoredNames();
    if (c.edited) {
        const int row = RowOf(c.edited);
        // The result of invokeMethod says that the method was found and called, not that it
        // accepted the request. The refusal is read from the rows and the stored names. The
        // request also carries a new address, so an edit that was applied in part would show.
        ASSERT_TRUE(QMetaObject::invokeMethod(manager, "editNetwork", Q_ARG(int, row), Q_ARG(QString, "10.0.0.9"),
                                              Q_ARG(int, 9100), Q_ARG(QString, "udp"), Q_ARG(QString, c.typed),
                                              Q_ARG(QString, model->dataStr(row, "networkId").toString())));
    } else {
        ASSERT_TRUE(QMetaObject::invokeMethod(manager, "createNetwork", Q_ARG(QString, "10.0.0.9"), Q_ARG(int, 9100),
                                              Q_ARG(QString, "udp"), Q_ARG(QString, c.typed)));
    }
    // Three rows remain for both kinds of request: a refused create adds none, and a refused edit
    // removes none.
    EXPECT_EQ(model->rowCount(), 3);
    ClickOk();
    EXPECT_EQ(StoredNames(), before);
    // The address from before the request. It catches an edit that refused the blank name but
    // still took over 10.0.0.9.
    EXPECT_EQ(Player().GetNetwork("NETWORK2").IpAddress(), "127.0.0.1");
}

INSTANTIATE_TEST_SUITE_P(Requests, BlankNameRequests,
                         ::testing::Values(BlankRequestCase{"CreateEmpty", nullptr, ""},
                                           BlankRequestCase{"CreateBlanksOnly", nullptr, "  "},
                                           BlankRequestCase{"EditToEmpty", "QLab", ""},
                                           BlankRequestCase{"EditToBlanksOnly", "QLab", "\t  "}),
                         [](const auto& info) { return std::string(info.param.name); });

// The ways to answer the question. The first four keep the destinations, the last two go on with
// the deletion. Return is in both groups, since its effect depends on which button has the focus.
enum class Answer { KeepButton, Escape, Return, CloseButton, DeleteAnywayButton, ReturnOnDeleteAnyway };

struct AnswerCase {
    const char* name;
    Answer answer;
    // True when the answer applies the waiting OK, false when it takes the operator back to the
    // manager.
    bool goesOn;
};
void PrintTo(const AnswerCase& answerCase, std::ostream* out) { *out << answerCase.name; }

class AnsweringTheQuestion : public DestinationsInUse, public ::testing::WithParamInterface<AnswerCase> {};

// QLab (first row) and the unused Video are deleted. Keep loses nothing:
// the manager stays open, QLab is back in its place and current, Video
// stays deleted, and nothing is applied until the next OK.
TEST_P(AnsweringTheQuestion, KeepPutsTheRowsBackAndGoingOnApplies) {
    Delete("Video");
    Delete("QLab");
    // The typed port serves as a marker: the controller's settings take this value when the OK is
    // applied and not before.
    manager->setProperty("oscListenPortString", QString::number(oscPort));
    ClickOk();
    ASSERT_TRUE(Asked());
    auto* window = qobject_cast<QQuickWindow*>(question);
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    QQuickItem* keep = ItemIn(question, "keepButton");
    QQuickItem* goOn = ItemIn(question, "deleteAnywayButton");
    ASSERT_NE(keep, nullptr);
    ASSERT_NE(goOn, nullptr);
    // What is safe has the focus: a Return that follows the manager's OK keeps.
    EXPECT_TRUE(WaitUntil([&] { return keep->hasActiveFocus(); }));
    switch (GetParam().answer) {
        case Answer::KeepButton:
            QMetaObject::invokeMethod(keep, "clicked");
            break;
        case Answer::Escape:
            QTest::keyClick(window, Qt::Key_Escape);
            break;
        case Answer::Return:
            QTest::keyClick(window, Qt::Key_Return);
            break;
        case Answer::CloseButton:
            window->close();
            break;
        case Answer::DeleteAnywayButton:
            QMetaObject::invokeMethod(goOn, "clicked");
            break;
        case Answer::ReturnOnDeleteAnyway:
            // Keep has the focus at first, so it has to be moved to the other button before Return
            // can mean going on.
            goOn->forceActiveFocus();
            ASSERT_TRUE(WaitUntil([&] { return goOn->hasActiveFocus(); }));
            QTest::keyClick(window, Qt::Key_Return);
            break;
    }
    EXPECT_TRUE(WaitUntil([&] { return !window->isVisible(); }));
    // One comparison covers both outcomes: the controller has the typed port exactly when the
    // answer was to go on.
    EXPECT_EQ(controller->GetOscSettings().oscListenPort == oscPort, GetParam().goesOn);
    if (GetParam().goesOn) {
        EXPECT_FALSE(manager->property("visible").toBool());
        EXPECT_TRUE(Applied());
        EXPECT_EQ(StoredNames(), std::vector<std::string>{"Lights"});
        return;
    }
    EXPECT_TRUE(manager->property("visible").toBool());
    EXPECT_FALSE(Applied());
    EXPECT_EQ(Player().GetChangeLogEditor()->GetNetworks(), loaded);
    // Three rows less two deleted plus one restored makes 2. Video has no cues and was not part of
    // the question, so its deletion stands.
    ASSERT_EQ(model->rowCount(), 2);
    EXPECT_EQ(model->dataStr(0, "name").toString(), "QLab");
    // The row has to come back with its old id as well as its name, because the cues find it by
    // that id.
    EXPECT_EQ(model->dataStr(0, "networkId").toString(), "NETWORK2");
    EXPECT_EQ(model->dataStr(1, "name").toString(), "Lights");
    EXPECT_EQ(List()->property("currentIndex").toInt(), 0);
    // The port typed before stays.
    EXPECT_EQ(manager->property("oscListenPortString").toString(), QString::number(oscPort));

    // The next OK has nothing to ask and applies what the list shows.
    ClickOk();
    EXPECT_FALSE(Asked());
    EXPECT_FALSE(manager->property("visible").toBool());
    EXPECT_TRUE(Applied());
    // Video leaves the change log here without a question, as no cue names it.
    EXPECT_EQ(StoredNames(), (std::vector<std::string>{"QLab", "Lights"}));
    EXPECT_EQ(controller->GetOscSettings().oscListenPort, oscPort);
}

INSTANTIATE_TEST_SUITE_P(Answers, AnsweringTheQuestion,
                         ::testing::Values(AnswerCase{"KeepButton", Answer::KeepButton, false},
                                           AnswerCase{"Escape", Answer::Escape, false},
                                           AnswerCase{"Return", Answer::Return, false},
                                           AnswerCase{"CloseButton", Answer::CloseButton, false},
                                           AnswerCase{"DeleteAnywayButton", Answer::DeleteAnywayButton, true},
                                           AnswerCase{"ReturnOnDeleteAnyway", Answer::ReturnOnDeleteAnyway, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// Keep puts a middle row back between its neighbours, with new rows after.
TEST_F(DestinationsInUse, KeepPutsAMiddleRowBackInItsPlace) {
    Delete("Lights");
    ASSERT_TRUE(QMetaObject::invokeMethod(manager, "createNetwork", Q_ARG(QString, "10.0.0.8"), Q_ARG(int, 9000),
                                          Q_ARG(QString, "udp"), Q_ARG(QString, "Sound")));
    ClickOk();
    ASSERT_TRUE(Asked());
    QMetaObject::invokeMethod(ItemIn(question, "keepButton"), "clicked");
    // Of the three rows one was deleted, Sound was added and Lights came back, which makes 4.
    // Lights returns to index 1, its old place, and not to the end behind Sound.
    ASSERT_EQ(model->rowCount(), 4);
    const char* expected[] = {"QLab", "Lights", "Video", "Sound"};
    for (int row = 0; row < 4; ++row) EXPECT_EQ(model->dataStr(row, "name").toString(), expected[row]) << row;
    EXPECT_EQ(List()->property("currentIndex").toInt(), 1);
}

// A destination made after a deletion never takes the deleted one's id,
// nor that of any cue: those cues would go to it unasked.
TEST_F(DestinationsInUse, ANewDestinationNeverInheritsTheCuesOfAnother) {
    Delete("QLab");
    auto* destination = qvariant_cast<QObject*>(manager->property("networkEditWindow"));
    ASSERT_NE(destination, nullptr);
    QMetaObject::invokeMethod(ItemIn(manager, "newButton"), "clicked");
    ASSERT_TRUE(destination->property("visible").toBool());
    // Nothing is typed, so the new row takes the preset name, by which it is looked up next.
    QMetaObject::invokeMethod(ItemIn(destination, "okButton"), "clicked");
    const int row = RowOf("New Network Destination");
    ASSERT_GE(row, 0);
    const QString id = model->dataStr(row, "networkId").toString();
    // NETWORK2 is no longer in a row and NETWORK9 never was in one, yet cues still carry both ids.
    // A new id therefore cannot be chosen by looking at the listed rows alone.
    for (const char* used : {"NETWORK2", "NETWORK3", "NETWORK4", "NETWORK9"}) EXPECT_NE(id.toStdString(), used);
    ClickOk();
    ASSERT_TRUE(Asked());
    // The count is still 3 with the new row in the list, so none of the QLab cues has passed over
    // to it.
    EXPECT_TRUE(Text().contains("\"QLab\" is the destination of 3 OSC cues")) << Text().toStdString();
    QMetaObject::invokeMethod(ItemIn(question, "deleteAnywayButton"), "clicked");
    // Looking up an id that no destination has throws. This shows that the deleted id now leads
    // nowhere, and not to the new destination.
    EXPECT_THROW(Player().GetNetwork("NETWORK2"), std::invalid_argument);
    EXPECT_EQ(StoredNames(), (std::vector<std::string>{"Lights", "Video", "New Network Destination"}));
}

}  // namespace
}  // namespace zarn::test
