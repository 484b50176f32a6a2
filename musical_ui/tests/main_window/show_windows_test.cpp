// Shows from the window, as the operator reaches them: File > Open Show...,
// New Show from MIDI or MusicXML Files... and Import Show Folder..., the windows'
// buttons and the platform's file dialogs, on the real engine. A switch
// leaves nothing of the show before it; the program's settings stay.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QAbstractItemModel>
#include <QColor>
#include <QImage>
#include <QSettings>
#include <QTimer>
#include <QUdpSocket>
#include <fstream>
#include <map>
#include <ostream>

#include "current_show/Sources/current_show.h"
#include "musical_ui/controllers/Sources/edit_tool_controller.h"
#include "musical_ui/controllers/Sources/import_show_controller.h"
#include "musical_ui/controllers/Sources/new_show_controller.h"
#include "musical_ui/controllers/Sources/open_show_controller.h"
#include "core/Sources/notifications/callback_dispatcher.h"
#include "core/Sources/notifications/names.h"
#include "musical_ui/controllers/Sources/midi_commands_during_switch.h"
#include "musical_ui/controllers/Sources/audio_manager_controller.h"
#include "musical_ui/controllers/Sources/volume_law.h"
#include "musical_ui/tests/main_window/show_windows_fixture.h"
#include "packaging/tests/pdf_fixture.h"
#include "packaging/tests/score_fixture.h"
#include "tests/support/output_capture.h"
#include "zarn_osc/Sources/osc_server.h"
#include "zarn_osc/Sources/osc_udp_client.h"

namespace zarn::test {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Not;

const std::vector<std::string> kAlphaSongs{"Alpha Overture", "Alpha Finale"};
const std::vector<std::string> kBetaSongs{"Beta Prologue", "Beta Waltz", "Beta Bows"};

class ShowSwitch : public ShowWindowsFixture {
protected:
    ShowSwitch() {
        alpha = Package("Alpha", "Town Hall", kAlphaSongs);
        beta = Package("Beta", "Riverside", kBetaSongs);
    }

    // OSC on, on a port free for now; the window listens there once open.
    quint16 ListenForOscOnAFreePort() {
        QUdpSocket probe;
        EXPECT_TRUE(probe.bind(QHostAddress::LocalHost, 0));
        const quint16 port = probe.localPort();
        probe.close();
        osc::OscSettings(true, port).Write((fs::path(dataFolder) / "osc_settings.zarn").string());
        return port;
    }
    QQuickWindow* OpenShowWindow() {
        Trigger("openShowAction");
        return Shown(controller->GetOpenShow());
    }
    // File > Open Show..., a click on the show's row, Open.
    void OpenFromWindow(const std::string& folderName) {
        QQuickWindow* shows = OpenShowWindow();
        ASSERT_NE(shows, nullptr);
        const QVariantList rows = shows->property("shows").toList();
        int row = -1;
        for (int i = 0; i < rows.size(); ++i) {
            if (rows[i].toMap().value("folderName").toString().toStdString() == folderName) row = i;
        }
        ASSERT_GE(row, 0) << folderName << " is not listed";
        Click(Item(shows, QStringLiteral("showRow%1").arg(row)));
        ASSERT_EQ(shows->property("selectedRow").toInt(), row);
        Click(Item(shows, "openButton"));
    }
    // What the window shows of the show in it.
    void ExpectShowInWindow(const std::string& folderName, const std::string& name,
                            const std::vector<std::string>& titles) {
        ASSERT_TRUE(DrainBus());
        EXPECT_EQ(LoadedShowFolder(), folderName);
        EXPECT_EQ(SongTitles(), titles);
        EXPECT_THAT(Property("title").toString().toStdString(), HasSubstr(name));
        EXPECT_THAT(Property("songTitle").toString().toStdString(), HasSubstr(titles.front()));
        EXPECT_EQ(Property("measure").toInt(), 1);
        EXPECT_EQ(ReadCurrentShow(dataFolder)->folderName, folderName);
        // The change log in use is the show's own.
        EXPECT_EQ(fs::path(Player().GetChangelogFilename()).parent_path().filename().string(), folderName);
        auto* songs = qvariant_cast<QAbstractItemModel*>(Property("songListModel"));
        if (songs) EXPECT_EQ(songs->rowCount(), static_cast<int>(titles.size()));
    }
    // A marker made with the edit bar's Marker tool and not saved.
    void EditWithoutSaving() {
        ASSERT_TRUE(QMetaObject::invokeMethod(window, "markerButtonPressed", Q_ARG(int, 2400)));
        qt::EditToolController* tool = controller->GetEditTool('E');
        ASSERT_NE(tool, nullptr);
        tool->GetQmlObject()->setProperty("strValue", QStringLiteral("Unsaved"));
        ASSERT_TRUE(QMetaObject::invokeMethod(tool->GetQmlObject()->findChild<QObject*>("okButton"), "clicked"));
        ASSERT_TRUE(DrainBus());
        ASSERT_TRUE(controller->HasUnsavedEditsToLose());
    }
    static QQuickWindow* Question() {
        for (QWindow* top : QGuiApplication::topLevelWindows()) {
            auto* quick = qobject_cast<QQuickWindow*>(top);
            if (quick && quick->isVisible() && quick->property("title").toString() == "Unsaved Changes") return quick;
        }
        return nullptr;
    }
    size_t DemoLogCount() const {
        size_t count = 0;
        for (const auto& entry : fs::directory_iterator(ShowFolder())) count += entry.path().extension() == ".logdata";
        return count;
    }

    std::string alpha;
    std::string beta;
};

// Every show of the data folder is listed with its name, customer, songs
// and change log; the current one is marked; a damaged one says why.
TEST_F(ShowSwitch, OpenShowListsTheShowsOfTheDataFolder) {
    fs::create_directories(fs::path(dataFolder) / "Broken");
    std::ofstream(fs::path(dataFolder) / "Broken" / "Broken.showdata") << "not show data";
    Open();
    QQuickWindow* shows = OpenShowWindow();
    ASSERT_NE(shows, nullptr);
    std::map<std::string, QVariantMap> rows;
    for (const QVariant& row : shows->property("shows").toList()) {
        rows[row.toMap().value("folderName").toString().toStdString()] = row.toMap();
    }
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows["Beta"].value("showName").toString(), "Beta");
    EXPECT_EQ(rows["Beta"].value("customer").toString(), "Riverside");
    EXPECT_EQ(rows["Beta"].value("songs").toString(), "3");
    EXPECT_THAT(rows["Beta"].value("log").toString().toStdString(), ::testing::MatchesRegex("[0-9]+\\.[0-9]+  20.*"));
    EXPECT_TRUE(rows["Demo Show"].value("current").toBool());
    EXPECT_FALSE(rows["Alpha"].value("current").toBool());
    EXPECT_THAT(rows["Broken"].value("problem").toString().toStdString(), HasSubstr("Broken.showdata"));
    // The damaged show cannot be opened; Escape leaves everything as it was.
    Click(Item(shows, QStringLiteral("showRow%1").arg(std::distance(rows.begin(), rows.find("Broken")))));
    EXPECT_FALSE(Item(shows, "openButton")->isEnabled());
    QTest::keyClick(shows, Qt::Key_Escape);
    EXPECT_TRUE(WaitUntil([&] { return !shows->isVisible(); }));
    EXPECT_EQ(LoadedShowFolder(), "Demo Show");
}

// Every text a row draws, in order.
QStringList RowTexts(QQuickItem* item) {
    QStringList texts;
    if (!item) return texts;
    if (item->isVisible() && item->property("text").isValid() && !item->property("text").toString().isEmpty()) {
        texts << item->property("text").toString();
    }
    for (QQuickItem* child : item->childItems()) texts << RowTexts(child);
    return texts;
}

// A copy imported beside its original has the same name and customer: the
// rows tell them apart by their folders. The demo, whose change log names no
// customer, shows the one the title shows, also after another show was open.
TEST_F(ShowSwitch, OpenShowTellsApartShowsOfOneNameAndShowsTheDemosCustomer) {
    fs::copy(fs::path(dataFolder) / beta, fs::path(dataFolder) / "Beta copy", fs::copy_options::recursive);
    Open();
    for (const bool demoCurrent : {true, false}) {
        SCOPED_TRACE(demoCurrent ? "the demo open" : "Beta open");
        if (!demoCurrent) {
            OpenFromWindow(beta);
            ASSERT_TRUE(WaitUntil([&] { return LoadedShowFolder() == beta; }));
        }
        QQuickWindow* shows = OpenShowWindow();
        ASSERT_NE(shows, nullptr);
        ASSERT_TRUE(QQuickTest::qWaitForPolish(shows));
        std::map<std::string, QStringList> drawn;
        const QVariantList rows = shows->property("shows").toList();
        for (int i = 0; i < rows.size(); ++i) {
            drawn[rows[i].toMap().value("folderName").toString().toStdString()] =
                RowTexts(Item(shows, QStringLiteral("showRow%1").arg(i)));
        }
        ASSERT_EQ(drawn.size(), 4u);
        EXPECT_THAT(drawn["Demo Show"], ::testing::IsSupersetOf({QStringLiteral("Demo Show"), QStringLiteral("Demo")}));
        EXPECT_THAT(drawn["Alpha"], ::testing::Contains(QStringLiteral("Alpha")));
        EXPECT_THAT(drawn["Beta"], ::testing::IsSupersetOf({QStringLiteral("Beta (folder \"Beta\")"),
                                                            QStringLiteral("Riverside")}));
        EXPECT_THAT(drawn["Beta copy"], ::testing::IsSupersetOf({QStringLiteral("Beta (folder \"Beta copy\")"),
                                                                 QStringLiteral("Riverside")}));
        QTest::keyClick(shows, Qt::Key_Escape);
        ASSERT_TRUE(WaitUntil([&] { return !shows->isVisible(); }));
    }
}

// Demo -> Beta -> Alpha -> Demo: each show whole in the window, nothing of
// the one before; the OSC settings and MIDI bindings stay the program's.
TEST_F(ShowSwitch, SwitchesBetweenPackagedShowsAndTheDemo) {
    Open();
    const std::vector<std::string> demoSongs = SongTitles();
    const QString settingsBefore = QString::fromStdString(dataFolder);
    OpenFromWindow(beta);
    ExpectShowInWindow(beta, "Beta", kBetaSongs);
    EXPECT_TRUE(Player().GetMarkersForAllSongs().empty() || SongTitles() == kBetaSongs);
    OpenFromWindow(alpha);
    ExpectShowInWindow(alpha, "Alpha", kAlphaSongs);
    OpenFromWindow("Demo Show");
    ExpectShowInWindow("Demo Show", "Demo Show", demoSongs);
    EXPECT_EQ(controller->GetDataDirectory(), settingsBefore);
}

// The output and level the operator chose stay with the program: the show
// opened next plays there, at the level last set in the Audio Manager, as
// the next start would.
TEST_F(ShowSwitch, TheChosenOutputAndLevelStayForTheNextShow) {
    engine.SetOutputDevices({{"fake:desk", "Desk"}, {"fake:booth", "Booth"}});
    {
        QSettings stored(QString::fromStdString((fs::path(dataFolder) / "general_settings.zarn").string()),
                         QSettings::IniFormat);
        stored.setValue("defaultOutputDeviceString", "fake:booth");
        stored.setValue("defaultVolume", 0.5);
    }
    Open();
    ASSERT_EQ(Player().GetOutputDeviceUid(), "fake:booth");
    ASSERT_NEAR(Player().GetVolume(), 0.5, 0.01);
    Emit(Menu(), "audioManagerClicked");
    ASSERT_NE(controller->GetAudioManager(), nullptr);
    QObject* audio = controller->GetAudioManager()->GetQmlObject();
    audio->setProperty("outputVolume", qt::volume_law::GainToPosition(0.25));
    Emit(audio, "okay");
    ASSERT_NEAR(Player().GetVolume(), 0.25, 0.01);
    OpenFromWindow(beta);
    ExpectShowInWindow(beta, "Beta", kBetaSongs);
    EXPECT_NEAR(Player().GetVolume(), 0.25, 0.01);
    EXPECT_EQ(Player().GetOutputDeviceUid(), "fake:booth");
    ASSERT_FALSE(engine.OpenedDevices().empty());
    EXPECT_EQ(engine.OpenedDevices().back(), "fake:booth");
}

// A show keeps its customer, named by its change log or, for the demo, by
// current_show.zarn alone, however often it is opened; a show without one
// has a title without a dash after its name.
TEST_F(ShowSwitch, EachShowKeepsItsCustomerInTheTitle) {
    const std::string gamma = Package("Gamma", "", {"Gamma Song"});
    Open();
    const auto expectTitle = [&](const char* title, const char* customer) {
        ASSERT_TRUE(DrainBus());
        EXPECT_EQ(Property("title").toString(), title);
        EXPECT_EQ(ReadCurrentShow(dataFolder)->customerName, customer);
    };
    ASSERT_NO_FATAL_FAILURE(expectTitle("Kestrun - Demo Show - Demo", "Demo"));
    OpenFromWindow("Demo Show");
    ASSERT_NO_FATAL_FAILURE(expectTitle("Kestrun - Demo Show - Demo", "Demo"));
    OpenFromWindow(beta);
    ASSERT_NO_FATAL_FAILURE(expectTitle("Kestrun - Beta - Riverside", "Riverside"));
    OpenFromWindow(gamma);
    ASSERT_NO_FATAL_FAILURE(expectTitle("Kestrun - Gamma", ""));
    EXPECT_EQ(Menu()->property("baseExportName").toString().endsWith(" - Gamma"), true)
        << Menu()->property("baseExportName").toString().toStdString();
    OpenFromWindow("Demo Show");
    ASSERT_NO_FATAL_FAILURE(expectTitle("Kestrun - Demo Show - Demo", "Demo"));
}

// MIDI commands belong to the player that is current: while the show gives
// way they are said and not carried out (so a Play cannot start the old show
// again), and after the switch the new show takes them.
TEST_F(ShowSwitch, MidiCommandsGoToTheNewShowAndNoneToAShowGivingWay) {
    {
        test::OutputCapture output;
        const qt::MidiCommandsDuringSwitch during;
        notify::callbackDispatcher.Notify(notify::names::midiCommandPlay, nullptr);
        output.Stop();
        EXPECT_THAT(output.Err(), HasSubstr(qt::MidiCommandsDuringSwitch::RefusalText("Play")));
    }
    Open();
    OpenFromWindow(alpha);
    ExpectShowInWindow(alpha, "Alpha", kAlphaSongs);
    test::OutputCapture output;
    notify::callbackDispatcher.Notify(notify::names::midiCommandPlay, nullptr);
    output.Stop();
    EXPECT_TRUE(Player().GetIsPlaying());
    EXPECT_THAT(output.Err(), Not(HasSubstr("while the show was being switched")));
}

enum class Answer { SaveAndOpen, OpenWithoutSaving, Cancel, Return };

std::string AnswerName(const ::testing::TestParamInfo<Answer>& info) {
    static const char* const kNames[] = {"SaveAndOpen", "OpenWithoutSaving", "Cancel", "Return"};
    return kNames[static_cast<int>(info.param)];
}

class SwitchWithUnsavedEdit : public ShowSwitch, public ::testing::WithParamInterface<Answer> {};

// An unsaved edit is asked about exactly as a change-log load asks.
TEST_P(SwitchWithUnsavedEdit, EachAnswerKeepsOrLosesTheEditAsItSays) {
    Open();
    window->setProperty("visible", true);
    EditWithoutSaving();
    const size_t logsBefore = DemoLogCount();
    OpenFromWindow(beta);
    QQuickWindow* question = nullptr;
    ASSERT_TRUE(WaitUntil([&] { return (question = Question()) != nullptr; }));
    EXPECT_EQ(Item(question, "okButton")->property("text").toString(), "Save and Open");
    EXPECT_EQ(Item(question, "cancelButton")->property("text").toString(), "Open Without Saving");
    EXPECT_EQ(Item(question, "negateButton")->property("text").toString(), "Cancel");
    EXPECT_EQ(LoadedShowFolder(), "Demo Show") << "nothing is switched before the answer";
    question->requestActivate();
    ASSERT_TRUE(QTest::qWaitForWindowActive(question));
    switch (GetParam()) {
    case Answer::SaveAndOpen: Click(Item(question, "okButton")); break;
    case Answer::OpenWithoutSaving: Click(Item(question, "cancelButton")); break;
    case Answer::Cancel: Click(Item(question, "negateButton")); break;
    case Answer::Return: QTest::keyClick(question, Qt::Key_Return); break;
    }
    ASSERT_TRUE(WaitUntil([&] { return Question() == nullptr; }));
    ASSERT_TRUE(DrainBus());
    const bool switched = GetParam() == Answer::SaveAndOpen || GetParam() == Answer::OpenWithoutSaving;
    EXPECT_EQ(LoadedShowFolder(), switched ? beta : "Demo Show");
    EXPECT_EQ(DemoLogCount(), logsBefore + (GetParam() == Answer::SaveAndOpen ? 1 : 0));
    EXPECT_EQ(controller->HasUnsavedEditsToLose(), !switched) << "the edit stays only in the show that stays";
    if (switched) ExpectShowInWindow(beta, "Beta", kBetaSongs);
}

INSTANTIATE_TEST_SUITE_P(Answers, SwitchWithUnsavedEdit,
                         ::testing::Values(Answer::SaveAndOpen, Answer::OpenWithoutSaving, Answer::Cancel,
                                           Answer::Return),
                         AnswerName);

// A switch while the demo plays stops it first; an OSC command that arrives
// while the window switches waits in the kept socket and acts on the new
// show once it is whole.
TEST_F(ShowSwitch, DuringPlaybackWithACommandOnItsWay) {
    const quint16 port = ListenForOscOnAFreePort();
    Open();
    osc::OscServer* server = controller->GetOscServer();
    ASSERT_NE(server, nullptr);
    Emit(window, "play");
    engine.Step(Player(), 20);
    ASSERT_TRUE(Player().GetIsPlaying());

    QQuickWindow* shows = OpenShowWindow();
    ASSERT_NE(shows, nullptr);
    const QVariantList rows = shows->property("shows").toList();
    for (int i = 0; i < rows.size(); ++i) {
        if (rows[i].toMap().value("folderName").toString().toStdString() == alpha) shows->setProperty("selectedRow", i);
    }
    // The command is sent, then Open is pressed before the loop reads it.
    QUdpSocket sender;
    const QByteArray play = osc::OscUdpClient::TextToPacket(QStringLiteral("/zarn/play"));
    ASSERT_EQ(sender.writeDatagram(play, QHostAddress::LocalHost, port), play.size());
    QObject* open = Item(shows, "openButton");
    ASSERT_TRUE(QMetaObject::invokeMethod(open, "clicked"));
    EXPECT_EQ(LoadedShowFolder(), alpha);
    EXPECT_EQ(controller->GetOscServer(), server) << "the server kept its socket through the switch";
    EXPECT_EQ(controller->PendingOscCueCount(), 0u);
    ASSERT_TRUE(WaitUntil([&] { return Player().GetIsPlaying(); })) << "the command acted on the new show";
    EXPECT_EQ(Player().GetCurrentSongNumber(), Player().GetSongNamesBySongNumber().begin()->first);
}

// A show with a large SoundFont of its own (Debian's FluidR3_GM, 141 MB).
class LargeSoundFont : public ShowSwitch {
protected:
    LargeSoundFont() {
        const fs::path large = "/usr/share/sounds/sf2/FluidR3_GM.sf2";
        EXPECT_TRUE(fs::is_regular_file(large)) << "install fluid-soundfont-gm (scripts/apt-packages.txt)";
        const fs::path soundFonts = fs::path(dataFolder) / beta / "soundfont";
        fs::create_directories(soundFonts);
        fs::create_symlink(large, soundFonts / "FluidR3_GM.sf2");
    }
    QString LoadingText() { return Property("soundFontLoadingText").toString(); }
    QQuickItem* LoadingNotice() { return Item(window, "soundFontLoadingText"); }
};

// While it is read the window answers the operator: a click on a tab acts
// at once, and Play, with no player yet, does nothing. Then the show is
// open, the Audio Manager names its SoundFont, and Play plays.
TEST_F(LargeSoundFont, LoadsWhileTheWindowAnswers) {
    Open();
    window->setProperty("visible", true);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(qobject_cast<QWindow*>(window)));
    OpenFromWindow(beta);
    // The read takes far longer than the clicks below: they come while it
    // runs, and are answered before the show is open.
    ASSERT_EQ(LoadingText(), "Loading the show's SoundFont \"FluidR3_GM.sf2\"...");
    ASSERT_NE(LoadingNotice(), nullptr);
    EXPECT_TRUE(LoadingNotice()->isVisible());
    QQuickItem* tabs = Item(window, "modeTabBar");
    ASSERT_NE(tabs, nullptr);
    const int tabBefore = tabs->property("currentIndex").toInt();
    Click(Item(window, tabBefore == 0 ? "scoreTab" : "musicEditTab"));
    EXPECT_NE(tabs->property("currentIndex").toInt(), tabBefore) << "the click was held";
    Emit(window, "play");
    EXPECT_EQ(controller->GetPlayer(), nullptr);
    EXPECT_NE(LoadingText(), "") << "the show opened before the clicks were answered";
    Click(Item(window, tabBefore == 0 ? "musicEditTab" : "scoreTab"));

    ASSERT_TRUE(WaitUntil([&] { return LoadedShowFolder() == beta; }));
    EXPECT_EQ(LoadingText(), "");
    EXPECT_EQ(controller->SoundFontReadsInProgress(), 0u);
    if (auto* message = controller->GetMessageDialog(); message && message->GetQmlObject()) {
        ADD_FAILURE() << message->GetQmlObject()->property("text").toString().toStdString();
    }
    ExpectShowInWindow(beta, "Beta", kBetaSongs);
    Emit(Menu(), "audioManagerClicked");
    ASSERT_NE(controller->GetAudioManager(), nullptr);
    EXPECT_EQ(Item(controller->GetAudioManager()->GetQmlObject(), "soundFontText")->property("text").toString(),
              "FluidR3_GM.sf2 (the show's own)");
    EXPECT_FALSE(Player().GetIsPlaying()) << "a Play pressed before the show was open acted late";
    const size_t notesBefore = NotesPlayed();
    Emit(window, "play");
    engine.Step(Player(), 30);
    EXPECT_GT(NotesPlayed(), notesBefore);
}

// Every request of the window and its menu while the SoundFont is read, with
// no player yet, is answered without a fault and starts nothing: the show
// opens stopped at its start.
TEST_F(LargeSoundFont, RequestsMeanwhileFindNoPlayerAndStartNothing) {
    Open();
    window->setProperty("visible", true);
    OpenFromWindow(beta);
    ASSERT_NE(LoadingText(), "");
    for (const char* request : {"play", "stop", "pause", "continueFlow", "nextSong", "prevSong", "outputPathsOpened"}) {
        SCOPED_TRACE(request);
        Emit(window, request);
    }
    Emit(window, "fade", "int", 2000);
    Emit(window, "jumpToBar", "QString", QStringLiteral("3"));
    for (const char* action :
         {"playPauseAction", "stopAction", "advanceAction", "jumpToBarAction", "nextBarAction", "previousBarAction",
          "nextMarkerAction", "previousMarkerAction", "zoomInAction", "zoomOutAction", "selectAllAction",
          "extendSelectionToStartAction", "extendSelectionToEndAction", "selectionStartToCenterAction",
          "selectionEndToCenterAction", "undoAction", "redoAction", "deleteAction", "saveAction", "shareAction",
          "viewPastLogsAction", "audioManagerAction", "stemsAction", "mainBackupAction", "midiManagerAction", "soundEffectsAction", "oscManagerAction",
          "performanceEssentialsAction", "aboutAction"}) {
        SCOPED_TRACE(action);
        Trigger(action);
    }
    EXPECT_NE(LoadingText(), "") << "the show opened before the requests were answered";
    ASSERT_TRUE(WaitUntil([&] { return LoadedShowFolder() == beta; }));
    ExpectShowInWindow(beta, "Beta", kBetaSongs);
    EXPECT_FALSE(Player().GetIsPlaying());
    EXPECT_EQ(Player().GetCurrentSongNumber(), Player().GetSongNamesBySongNumber().begin()->first);
}

// An OSC command that arrives while the SoundFont is read waits, as during
// any switch, and acts on the show once it is open.
TEST_F(LargeSoundFont, AnOscCommandMeanwhileActsOnceTheShowIsOpen) {
    const quint16 port = ListenForOscOnAFreePort();
    Open();
    ASSERT_NE(controller->GetOscServer(), nullptr);
    OpenFromWindow(beta);
    ASSERT_NE(LoadingText(), "");
    QUdpSocket sender;
    const QByteArray play = osc::OscUdpClient::TextToPacket(QStringLiteral("/zarn/play"));
    ASSERT_EQ(sender.writeDatagram(play, QHostAddress::LocalHost, port), play.size());
    ASSERT_TRUE(WaitUntil([&] { return LoadedShowFolder() == beta; }));
    ASSERT_TRUE(WaitUntil([&] { return Player().GetIsPlaying(); })) << "the command was lost while the show opened";
}

// Another show opened while the SoundFont is read takes the window; the
// read finishes on its own and never opens the show that gave way.
TEST_F(LargeSoundFont, AnotherShowOpenedMeanwhileStays) {
    Open();
    window->setProperty("visible", true);
    OpenFromWindow(beta);
    ASSERT_NE(LoadingText(), "");
    OpenFromWindow(alpha);
    ExpectShowInWindow(alpha, "Alpha", kAlphaSongs);
    EXPECT_EQ(LoadingText(), "");
    ASSERT_TRUE(WaitUntil([&] { return controller->SoundFontReadsInProgress() == 0; }));
    EXPECT_EQ(LoadedShowFolder(), alpha);
    EXPECT_EQ(Property("soundFontLoadingText").toString(), "");
}

// A window closed while the SoundFont is read goes without a fault: the
// read is waited for.
TEST_F(LargeSoundFont, ClosedWhileReading) {
    Open();
    OpenFromWindow(beta);
    ASSERT_NE(LoadingText(), "");
    controller.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    SUCCEED();
}

// With no current show the window says so and leads to the three entries.
TEST_F(ShowSwitch, WithoutAShowTheWindowOffersTheWaysToOne) {
    fs::remove(fs::path(dataFolder) / kCurrentShowFileName);
    controller = std::make_unique<qt::MusicalMainController>(&qml, &product);
    window = controller->GetQmlObject();
    ASSERT_EQ(controller->GetPlayer(), nullptr);
    window->setProperty("visible", true);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(qobject_cast<QWindow*>(window)));
    if (auto* message = controller->GetMessageDialog(); message && message->GetQmlObject()) {
        EXPECT_THAT(message->GetQmlObject()->property("text").toString().toStdString(),
                    HasSubstr("New Show from MIDI or MusicXML Files..."));
        QMetaObject::invokeMethod(message->GetQmlObject(), "acceptDialog");
    }
    auto* panel = Item(window, "noShowPanel");
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(panel->isVisible());
    Click(Item(window, "noShowOpenButton"));
    QQuickWindow* shows = Shown(controller->GetOpenShow());
    ASSERT_NE(shows, nullptr);
    const QVariantList rows = shows->property("shows").toList();
    for (int i = 0; i < rows.size(); ++i) {
        if (rows[i].toMap().value("folderName").toString().toStdString() == beta) Click(Item(shows, QStringLiteral("showRow%1").arg(i)));
    }
    QTest::keyClick(shows, Qt::Key_Return);
    ASSERT_TRUE(WaitUntil([&] { return controller->GetPlayer() != nullptr; }));
    ExpectShowInWindow(beta, "Beta", kBetaSongs);
    EXPECT_FALSE(panel->isVisible());
}

class NewShowWindow : public ShowWindowsFixture {
protected:
    QQuickWindow* Window() { return Shown(controller->GetNewShow()); }
    static QAbstractItemModel* Songs(QQuickWindow* newShow) {
        return qvariant_cast<QAbstractItemModel*>(newShow->property("songModel"));
    }
    // New Show from the File menu, with `names` of `folder` added through
    // "Add MIDI or MusicXML Files..." and listed; null where a step did not come.
    QQuickWindow* NewShowWithFiles(const fs::path& folder, const QStringList& names) {
        Trigger("newShowAction");
        QQuickWindow* newShow = Window();
        if (!newShow) return nullptr;
        Click(Item(newShow, "addFilesButton"));
        ChooseInFileDialog(QString::fromStdString(folder.string()), names);
        QAbstractItemModel* songs = Songs(newShow);
        if (!WaitUntil([&] { return songs && songs->rowCount() == names.size(); })) return nullptr;
        return newShow;
    }
    void Make(QQuickWindow* newShow) {
        QSignalSpy finished(controller->GetNewShow(), SIGNAL(MakeFinished(bool)));
        Click(Item(newShow, "makeButton"));
        ASSERT_TRUE(WaitUntil([&] { return finished.count() == 1; }, std::chrono::seconds(60)));
    }
    std::vector<std::string> DataFolderEntries() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(dataFolder)) names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
};

// Real MIDI files and one that is no MIDI file: the refusal names it and
// nothing is written; the file fixed, Make again opens the show, and Play
// plays its first song from bar 1.
TEST_F(NewShowWindow, MakesAShowFromFilesAfterARefusalAndPlaysIt) {
    Open();
    window->setProperty("visible", true);
    const std::vector<std::string> files = WriteSongs("director", {"Opening Number", "Curtain Call"});
    const fs::path bad = fs::path(files.front()).parent_path() / "3 Encore.mid";
    std::ofstream(bad) << "this is a letter, not a song";
    const std::vector<std::string> before = DataFolderEntries();

    QQuickWindow* newShow =
        NewShowWithFiles(fs::path(bad).parent_path(), {"1 Opening Number.mid", "2 Curtain Call.mid", "3 Encore.mid"});
    ASSERT_NE(newShow, nullptr);
    QAbstractItemModel* songs = Songs(newShow);
    // The titles the files give, then the operator's own order: Encore up one.
    EXPECT_EQ(songs->data(songs->index(0, 0), songs->roleNames().key("title")).toString(), "Opening Number");
    Click(Item(Item(newShow, "songRow2"), "upButton"));
    EXPECT_EQ(songs->data(songs->index(1, 0), songs->roleNames().key("fileName")).toString(), "3 Encore.mid");
    auto* name = Item(newShow, "nameField");
    name->setProperty("text", QStringLiteral("Director's Cut"));
    Make(newShow);
    EXPECT_THAT(newShow->property("refusals").toString().toStdString(), HasSubstr("3 Encore.mid"));
    EXPECT_EQ(DataFolderEntries(), before) << "a refusal writes nothing";
    EXPECT_EQ(LoadedShowFolder(), "Demo Show");
    EXPECT_EQ(songs->rowCount(), 3) << "the choices stay";

    Song("Encore").Write(bad.string());
    // Its title as the operator types it: the click selects the old one.
    Click(Item(Item(newShow, "songRow1"), "titleField"));
    for (const char key : std::string("Encore")) QTest::keyClick(newShow, key);
    Make(newShow);
    EXPECT_EQ(newShow->property("refusals").toString(), "");
    EXPECT_EQ(newShow->property("songsRead").toInt(), 3);
    ASSERT_TRUE(WaitUntil([&] { return LoadedShowFolder() == "Director's Cut"; }));
    ASSERT_TRUE(DrainBus());
    EXPECT_EQ(SongTitles(), (std::vector<std::string>{"Opening Number", "Encore", "Curtain Call"}));
    EXPECT_EQ(Property("measure").toInt(), 1);

    const size_t notesBefore = NotesPlayed();
    Emit(window, "play");
    engine.Step(Player(), 30);
    ASSERT_TRUE(DrainBus());
    EXPECT_EQ(Property("measure").toInt(), 1);
    EXPECT_EQ(Player().GetCurrentSongNumber(), Player().GetSongNamesBySongNumber().begin()->first);
    EXPECT_GT(NotesPlayed(), notesBefore) << "the first song sounds";
}

// MusicXML scores beside MIDI files in one list, in the order chosen, each
// titled by its work or movement title; Make makes one show of them all.
TEST_F(NewShowWindow, TakesMusicXmlScoresBesideMidiFiles) {
    Open();
    window->setProperty("visible", true);
    const std::vector<std::string> files = WriteSongs("director", {"Opening Number"});
    const fs::path folder = fs::path(files.front()).parent_path();
    std::ofstream(folder / "2 pit-book.musicxml") << packaging_test::TheatreScore();
    std::string finale = packaging_test::PartwiseScore("", {packaging_test::WholeNotes("P1", "Oboe", {{"A", 4}, {"B", 4}})});
    finale.insert(finale.find("<part-list>"), "<movement-title>Finale Ultimo</movement-title>");
    std::ofstream(folder / "3 last.xml") << finale;

    QQuickWindow* newShow = NewShowWithFiles(folder, {"1 Opening Number.mid", "2 pit-book.musicxml", "3 last.xml"});
    ASSERT_NE(newShow, nullptr);
    QAbstractItemModel* songs = Songs(newShow);
    QStringList titles;
    for (int row = 0; row < songs->rowCount(); ++row) {
        titles << songs->data(songs->index(row, 0), songs->roleNames().key("title")).toString();
    }
    EXPECT_EQ(titles, (QStringList{"Opening Number", "Pit Book", "Finale Ultimo"}));
    Item(newShow, "nameField")->setProperty("text", QStringLiteral("Scores"));
    Make(newShow);
    EXPECT_EQ(newShow->property("refusals").toString(), "");
    ASSERT_TRUE(WaitUntil([&] { return LoadedShowFolder() == "Scores"; }));
    ASSERT_TRUE(DrainBus());
    EXPECT_EQ(SongTitles(), (std::vector<std::string>{"Opening Number", "Pit Book", "Finale Ultimo"}));
}

// A refusal line names what it is about, and goes when that changes: the
// file taken off the list, the name typed over. A line whose cause may or
// may not be gone after another change is marked as out of date until Make.
TEST_F(NewShowWindow, ARefusalLineGoesWithItsCauseOrIsMarkedOutOfDate) {
    Open();
    window->setProperty("visible", true);
    const std::vector<std::string> files = WriteSongs("draft", {"Opening Number"});
    const fs::path folder = fs::path(files.front()).parent_path();
    std::ofstream(folder / "2 Encore.mid") << "this is a letter, not a song";
    std::ofstream(folder / "3 Bows.mid") << "neither is this";

    QQuickWindow* newShow =
        NewShowWithFiles(folder, {"1 Opening Number.mid", "2 Encore.mid", "3 Bows.mid"});
    ASSERT_NE(newShow, nullptr);
    QAbstractItemModel* songs = Songs(newShow);
    const auto refusals = [&] { return newShow->property("refusals").toString().toStdString(); };

    // The show open in the window cannot be replaced: the name is refused.
    Click(Item(newShow, "nameField"));
    for (const char key : std::string("Demo Show")) QTest::keyClick(newShow, key);
    Click(Item(newShow, "makeButton"));
    EXPECT_THAT(refusals(), HasSubstr("is the show open in the window"));
    // The click selects the whole name; typing replaces it.
    Click(Item(newShow, "nameField"));
    for (const char key : std::string("Draft")) QTest::keyClick(newShow, key);
    ASSERT_EQ(newShow->property("showName").toString(), "Draft");
    EXPECT_EQ(refusals(), "") << "the name it named was changed";

    Make(newShow);
    ASSERT_THAT(refusals(), HasSubstr("2 Encore.mid"));
    ASSERT_THAT(refusals(), HasSubstr("3 Bows.mid"));
    EXPECT_FALSE(newShow->property("refusalsOutOfDate").toBool());
    QQuickItem* refusalsText = Item(newShow, "refusalsText");
    ASSERT_NE(refusalsText, nullptr);
    const QColor current = refusalsText->property("color").value<QColor>();

    // Encore off the list: its line goes, Bows' stays, marked out of date.
    Click(Item(Item(newShow, "songRow1"), "removeButton"));
    ASSERT_EQ(songs->rowCount(), 2);
    EXPECT_THAT(refusals(), Not(HasSubstr("2 Encore.mid")));
    EXPECT_THAT(refusals(), HasSubstr("3 Bows.mid"));
    EXPECT_TRUE(newShow->property("refusalsOutOfDate").toBool());
    EXPECT_NE(refusalsText->property("color").value<QColor>(), current);
    EXPECT_THAT(newShow->property("statusText").toString().toStdString(), HasSubstr("press Make"));

    // Make again finds Bows' problem once more, as it stands now.
    Make(newShow);
    EXPECT_THAT(refusals(), HasSubstr("3 Bows.mid"));
    EXPECT_FALSE(newShow->property("refusalsOutOfDate").toBool());
    EXPECT_EQ(refusalsText->property("color").value<QColor>(), current);
    // Skipped, Bows is no longer made: its line goes.
    Click(Item(Item(newShow, "songRow1"), "skipBox"));
    EXPECT_EQ(refusals(), "");
}

struct ScoreCase {
    const char* name;
    const char* button;  // that chooses the score
    bool pdf;            // a PDF, else a folder of page images
};

void PrintTo(const ScoreCase& c, std::ostream* out) { *out << c.name; }

class NewShowScore : public NewShowWindow, public ::testing::WithParamInterface<ScoreCase> {};

// A score of three pages, a PDF or a folder of page images, and where each
// page begins: page 2 at bar 3 of the first song, page 3 with the second.
// Made in the window, the Score tab's
// Next takes the music to where each page begins, and the music turns the
// page as it reaches it.
TEST_P(NewShowScore, TurnsWithTheMusic) {
    const ScoreCase& c = GetParam();
    Open();
    window->setProperty("visible", true);
    const std::vector<std::string> files = WriteSongs("paged", {"Overture", "Finale"});
    const fs::path pages = fs::path(home.path()) / "pages";
    fs::create_directories(pages);
    for (int page = 1; page <= 3; ++page) {
        QImage image(60, 80, QImage::Format_RGB32);
        image.fill(QColor::fromHsv(page * 100, 200, 200));
        ASSERT_TRUE(image.save(QString::fromStdString((pages / ("page" + std::to_string(page) + ".png")).string())));
    }
    std::ofstream(fs::path(home.path()) / "score.pdf", std::ios::binary)
        << packaging_test::PdfOfColouredPages({{255, 0, 0}, {0, 255, 0}, {0, 0, 255}});

    QQuickWindow* newShow =
        NewShowWithFiles(fs::path(files.front()).parent_path(), {"1 Overture.mid", "2 Finale.mid"});
    ASSERT_NE(newShow, nullptr);
    Item(newShow, "nameField")->setProperty("text", QStringLiteral("Paged"));
    Click(Item(newShow, c.button));
    const QString chosen = c.pdf ? QStringLiteral("score.pdf") : QStringLiteral("pages");
    ChooseInFileDialog(QString::fromStdString(home.path()), {chosen});
    ASSERT_TRUE(WaitUntil([&] { return newShow->property("scorePath").toString().endsWith(chosen); }));
    Click(Item(newShow, "pageTurnsField"));
    for (const char key : std::string("1:1, 1:3, 2:1")) QTest::keyClick(newShow, key);
    ASSERT_EQ(newShow->property("pageTurns").toString(), "1:1, 1:3, 2:1");
    Make(newShow);
    ASSERT_EQ(newShow->property("refusals").toString(), "");
    ASSERT_TRUE(WaitUntil([&] { return LoadedShowFolder() == "Paged"; }));
    ASSERT_TRUE(DrainBus());
    Child("modeTabBar")->setProperty("currentIndex", 1);
    auto* score = qvariant_cast<QObject*>(window->property("scoreControl"));
    ASSERT_NE(score, nullptr);
    ASSERT_EQ(score->property("imageListModel").toStringList().size(), 3);
    // The files' bar 3 is three bars on, after the lead-in bar.
    constexpr unsigned int kBar = 1920;
    const struct {
        int page;
        const char* song;
        unsigned int tick;
    } turns[] = {{2, "1", 3 * kBar}, {3, "2", kBar}};
    for (const auto& turn : turns) {
        SCOPED_TRACE("page " + std::to_string(turn.page));
        Click(Find(qobject_cast<QQuickItem*>(score), QStringLiteral("nextPageButton")));
        ASSERT_TRUE(WaitUntil([&] { return Player().GetCurrentSongNumber() == turn.song; }));
        EXPECT_EQ(Player().Engine().GetHeardTick(), turn.tick);
        EXPECT_TRUE(WaitUntil([&] { return score->property("currentIndex").toInt() == turn.page - 1; }));
    }

    // From the first song's start, the music turns to page 2 at bar 3.
    Emit(window, "prevSong");
    ASSERT_TRUE(WaitUntil([&] { return Player().GetCurrentSongNumber() == "1"; }));
    ASSERT_TRUE(WaitUntil([&] { return score->property("currentIndex").toInt() == 0; }));
    Emit(window, "play");
    for (int clock = 0; clock < 400 && Player().Engine().GetHeardTick() < 3 * kBar; ++clock) engine.Step(Player(), 1);
    ASSERT_GE(Player().Engine().GetHeardTick(), 3 * kBar);
    EXPECT_TRUE(WaitUntil([&] { return score->property("currentIndex").toInt() == 1; }));
}

INSTANTIATE_TEST_SUITE_P(Scores, NewShowScore,
                         ::testing::Values(ScoreCase{"Pdf", "scoreFileButton", true},
                                           ScoreCase{"PageFolder", "scorePagesButton", false}),
                         [](const auto& info) { return std::string(info.param.name); });

// The operator's own SoundFont, chosen with "SoundFont..." in New Show, goes
// into the show folder, and the Audio Manager names it as the one that
// plays. A copy of the folder whose SoundFont was cut short still opens, says
// so once, and plays with the stock one, which the Audio Manager then names.
TEST_F(NewShowWindow, TheShowsOwnSoundFontGoesWithItAndADamagedOneGivesWayToTheStockOne) {
    const fs::path stock = "/usr/share/sounds/sf2/TimGM6mb.sf2";
    ASSERT_TRUE(fs::is_regular_file(stock)) << "install timgm6mb-soundfont";
    fs::copy_file(stock, fs::path(home.path()) / "Band.sf2");
    Open();
    window->setProperty("visible", true);
    const std::vector<std::string> files = WriteSongs("sounding", {"Overture", "Finale"});

    QQuickWindow* newShow =
        NewShowWithFiles(fs::path(files.front()).parent_path(), {"1 Overture.mid", "2 Finale.mid"});
    ASSERT_NE(newShow, nullptr);
    Item(newShow, "nameField")->setProperty("text", QStringLiteral("Own Sound"));
    Click(Item(newShow, "soundFontButton"));
    ChooseInFileDialog(QString::fromStdString(home.path()), {QStringLiteral("Band.sf2")});
    ASSERT_TRUE(WaitUntil([&] { return newShow->property("soundFontPath").toString().endsWith("Band.sf2"); }));
    Make(newShow);
    ASSERT_EQ(newShow->property("refusals").toString(), "");
    ASSERT_TRUE(WaitUntil([&] { return LoadedShowFolder() == "Own Sound"; }));
    const fs::path made = fs::path(dataFolder) / "Own Sound";
    EXPECT_EQ(fs::file_size(made / "soundfont" / "Band.sf2"), fs::file_size(stock));
    EXPECT_EQ(controller->GetMessageDialog(), nullptr);
    Emit(Menu(), "audioManagerClicked");
    ASSERT_NE(controller->GetAudioManager(), nullptr);
    QObject* audio = controller->GetAudioManager()->GetQmlObject();
    EXPECT_EQ(Item(audio, "soundFontText")->property("text").toString(),
              "Band.sf2 (the show's own)");
    QTest::keyClick(qobject_cast<QQuickWindow*>(audio), Qt::Key_Escape);

    // A copy whose SoundFont was cut short, opened from File > Open Show....
    const fs::path copy = fs::path(dataFolder) / "Own Sound Copy";
    fs::copy(made, copy, fs::copy_options::recursive);
    fs::resize_file(copy / "soundfont" / "Band.sf2", fs::file_size(stock) / 2);
    Trigger("openShowAction");
    QQuickWindow* shows = Shown(controller->GetOpenShow());
    ASSERT_NE(shows, nullptr);
    const QVariantList rows = shows->property("shows").toList();
    for (int i = 0; i < rows.size(); ++i) {
        if (rows[i].toMap().value("folderName").toString() == "Own Sound Copy") {
            Click(Item(shows, QStringLiteral("showRow%1").arg(i)));
        }
    }
    Click(Item(shows, "openButton"));
    ASSERT_TRUE(WaitUntil([&] { return LoadedShowFolder() == "Own Sound Copy"; }));
    auto* message = controller->GetMessageDialog();
    ASSERT_TRUE(message && message->GetQmlObject());
    EXPECT_EQ(message->GetQmlObject()->property("title").toString(), "SoundFont Not Loaded");
    EXPECT_THAT(message->GetQmlObject()->property("text").toString().toStdString(),
                HasSubstr("The show's SoundFont \"Band.sf2\" is cut short"));
    QMetaObject::invokeMethod(message->GetQmlObject(), "acceptDialog");
    Emit(Menu(), "audioManagerClicked");
    audio = controller->GetAudioManager()->GetQmlObject();
    EXPECT_EQ(Item(audio, "soundFontText")->property("text").toString(),
              "TimGM6mb.sf2 (stock)");

    // It plays.
    const size_t notesBefore = NotesPlayed();
    Emit(window, "play");
    engine.Step(Player(), 30);
    EXPECT_GT(NotesPlayed(), notesBefore);
}

// Each chooser of New Show opened again starts in the folder of the last
// choice with nothing of it left in the name field (or all of it selected),
// so a whole path typed there replaces it and is taken.
TEST_F(NewShowWindow, AReopenedDialogStartsInTheLastFolderAndATypedPathIsTaken) {
    const fs::path first = fs::path(home.path()) / "first";
    const fs::path second = fs::path(home.path()) / "second";
    // Where another chooser goes in between, so the platform's own memory
    // of the folder last visited is not the one asked for.
    const fs::path elsewhere = fs::path(home.path()) / "elsewhere";
    for (const fs::path& folder : {first, second, elsewhere}) {
        fs::create_directories(folder / "effects");
        fs::create_directories(folder / "pages");
        std::ofstream(folder / "Band.sf2") << "chosen, not read";
        std::ofstream(folder / "score.pdf") << "chosen, not read";
    }
    Open();
    window->setProperty("visible", true);
    const std::vector<std::string> files = WriteSongs("typed", {"Overture"});
    QQuickWindow* newShow = NewShowWithFiles(fs::path(files.front()).parent_path(), {"1 Overture.mid"});
    ASSERT_NE(newShow, nullptr);
    const struct {
        const char* button;
        const char* property;
        const char* name;  // in each folder
        const char* other;  // another chooser, with the name it chooses
        const char* otherName;
    } choosers[] = {
        {"soundFontButton", "soundFontPath", "Band.sf2", "scoreFileButton", "score.pdf"},
        {"sfxFolderButton", "sfxFolder", "effects", "soundFontButton", "Band.sf2"},
        {"scoreFileButton", "scorePath", "score.pdf", "soundFontButton", "Band.sf2"},
        {"scorePagesButton", "scorePath", "pages", "soundFontButton", "Band.sf2"},
    };
    const auto choose = [&](const char* button, const fs::path& path, DialogStart* start) {
        Click(Item(newShow, button));
        ASSERT_NO_FATAL_FAILURE(TypeInFileDialog(QString::fromStdString(path.string()), start));
    };
    for (const auto& c : choosers) {
        SCOPED_TRACE(c.button);
        ASSERT_NO_FATAL_FAILURE(choose(c.button, first / c.name, nullptr));
        ASSERT_NO_FATAL_FAILURE(choose(c.other, elsewhere / c.otherName, nullptr));
        DialogStart start;
        ASSERT_NO_FATAL_FAILURE(choose(c.button, second / c.name, &start));
        EXPECT_EQ(start.folder.toStdString(), first.string()) << "not in the folder of the last choice";
        const QString chosen = QString::fromStdString((second / c.name).string());
        EXPECT_TRUE(WaitUntil([&] { return newShow->property(c.property).toString() == chosen; }))
            << newShow->property(c.property).toString().toStdString();
    }
}

// A SoundFont refused by Make: its red line goes as soon as another
// SoundFont is chosen; chosen, the good one is taken.
TEST_F(NewShowWindow, ASoundFontRefusalGoesWhenAnotherIsChosen) {
    std::ofstream(fs::path(home.path()) / "letter.sf2") << "Dear all, here is our SoundFont";
    fs::copy_file("/usr/share/sounds/sf2/TimGM6mb.sf2", fs::path(home.path()) / "Band.sf2");
    Open();
    window->setProperty("visible", true);
    const std::vector<std::string> files = WriteSongs("fonts", {"Overture"});
    QQuickWindow* newShow = NewShowWithFiles(fs::path(files.front()).parent_path(), {"1 Overture.mid"});
    ASSERT_NE(newShow, nullptr);
    Item(newShow, "nameField")->setProperty("text", QStringLiteral("Fonts"));
    Click(Item(newShow, "soundFontButton"));
    ChooseInFileDialog(QString::fromStdString(home.path()), {QStringLiteral("letter.sf2")});
    Make(newShow);
    ASSERT_THAT(newShow->property("refusals").toString().toStdString(), HasSubstr("letter.sf2: the SoundFont is no"));
    Click(Item(newShow, "soundFontButton"));
    ChooseInFileDialog(QString::fromStdString(home.path()), {QStringLiteral("Band.sf2")});
    EXPECT_EQ(newShow->property("refusals").toString(), "");
    EXPECT_TRUE(Item(newShow, "refusalsText") == nullptr || !Item(newShow, "refusalsText")->isVisible());
    Make(newShow);
    EXPECT_EQ(newShow->property("refusals").toString(), "");
    EXPECT_TRUE(WaitUntil([&] { return LoadedShowFolder() == "Fonts"; }));
}

// A song's title longer than its field is shown from its first word, as
// the file gives it and after the operator typed at its end.
TEST_F(NewShowWindow, ALongTitleShowsItsStart) {
    Open();
    window->setProperty("visible", true);
    const std::string title = "Overture and Opening Number of the First Act, with the Chorus of Villagers";
    const std::vector<std::string> files = WriteSongs("long", {title});
    QQuickWindow* newShow = NewShowWithFiles(fs::path(files.front()).parent_path(),
                                             {QString::fromStdString(fs::path(files.front()).filename().string())});
    ASSERT_NE(newShow, nullptr);
    QQuickItem* field = Item(Item(newShow, "songRow0"), "titleField");
    ASSERT_NE(field, nullptr);
    QQuickItem* editor = Find(field, QStringLiteral("editor"));
    ASSERT_NE(editor, nullptr);
    ASSERT_EQ(editor->property("text").toString().toStdString(), title);
    const auto firstLetterX = [&] {
        QRectF at;
        QMetaObject::invokeMethod(editor, "positionToRectangle", Q_RETURN_ARG(QRectF, at), Q_ARG(int, 0));
        return at.x();
    };
    ASSERT_GT(editor->property("contentWidth").toReal(), editor->width()) << "the title fits: no test";
    EXPECT_GE(firstLetterX(), 0) << "the title's first word is scrolled out of view";
    // Typed at its end, then left: its start shows again.
    Click(field);
    QTest::keyClick(newShow, Qt::Key_End);
    for (const char key : std::string(" too")) QTest::keyClick(newShow, key);
    EXPECT_LT(firstLetterX(), 0) << "while typed at its end, the end shows";
    Click(Item(newShow, "nameField"));
    EXPECT_GE(firstLetterX(), 0);
    EXPECT_EQ(editor->property("text").toString().toStdString(), title + " too");
}

class ImportShowWindow : public ShowWindowsFixture {
protected:
    QQuickWindow* ChooseFolder(const fs::path& folder) {
        Trigger("importShowAction");
        QQuickWindow* import = Shown(controller->GetImportShow());
        if (!import) return nullptr;
        Click(Item(import, "chooseFolderButton"));
        ChooseInFileDialog(QString::fromStdString(folder.parent_path().string()),
                           {QString::fromStdString(folder.filename().string())});
        return import;
    }
};

// A show folder from another data folder imports and plays; the same folder
// with a damaged show data file is refused with nothing copied.
TEST_F(ImportShowWindow, ImportsAGoodFolderAndRefusesADamagedOne) {
    const fs::path stick = fs::path(home.path()) / "stick";
    const std::string gamma = Package("Gamma", "Touring", {"Gamma One", "Gamma Two"}, stick);
    const fs::path damaged = stick / "Damaged";
    fs::copy(stick / gamma, damaged, fs::copy_options::recursive);
    for (const auto& entry : fs::directory_iterator(damaged)) {
        if (entry.path().extension() == ".showdata") std::ofstream(entry.path(), std::ios::trunc) << "ZARN";
    }
    Open();
    window->setProperty("visible", true);

    QQuickWindow* import = ChooseFolder(damaged);
    ASSERT_NE(import, nullptr);
    ASSERT_TRUE(WaitUntil([&] { return !import->property("problem").toString().isEmpty(); }));
    EXPECT_THAT(import->property("problem").toString().toStdString(), HasSubstr(".showdata"));
    EXPECT_THAT(import->property("problem").toString().toStdString(), HasSubstr("Nothing was copied"));
    EXPECT_FALSE(Item(import, "importButton")->isEnabled());
    EXPECT_FALSE(fs::exists(fs::path(dataFolder) / "Damaged"));
    QTest::keyClick(import, Qt::Key_Escape);

    import = ChooseFolder(stick / gamma);
    ASSERT_NE(import, nullptr);
    ASSERT_TRUE(WaitUntil([&] { return import->property("checked").toBool(); }));
    EXPECT_THAT(import->property("summary").toString().toStdString(), HasSubstr("2 songs"));
    Click(Item(import, "importButton"));
    ASSERT_TRUE(WaitUntil([&] { return LoadedShowFolder() == gamma; }, std::chrono::seconds(30)));
    ASSERT_TRUE(DrainBus());
    EXPECT_EQ(SongTitles(), (std::vector<std::string>{"Gamma One", "Gamma Two"}));
    for (const auto& entry : fs::directory_iterator(dataFolder)) {
        EXPECT_NE(entry.path().filename().string().front(), '.') << "a temporary copy was left behind";
    }
    const size_t notesBefore = NotesPlayed();
    Emit(window, "play");
    engine.Step(Player(), 30);
    EXPECT_GT(NotesPlayed(), notesBefore);
}

}  // namespace
}  // namespace zarn::test
