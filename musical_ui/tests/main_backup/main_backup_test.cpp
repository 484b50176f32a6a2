// Two machines through the window: the program's window linked to a console
// player on the same show, its role set in the Main and Backup window, its
// header read, its Take Over pressed, its own decisions refused while it
// follows and passed on while it leads.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <QColor>
#include <QFile>
#include <chrono>
#include <map>
#include <string>

#include "musical_ui/tests/main_backup/main_backup_fixture.h"
#include "player_core/Sources/player/player_state.h"

namespace zarn::test {
namespace {

using std::chrono::seconds;

// The window as the backup of a console main: it follows, takes no decision
// of its own, and leads at the operator's Take Over, which the main follows.
TEST_F(MainBackupFixture, BackupWindowFollowsTheConsoleMainAndTakesOver) {
    const quint16 mainPort = FreeUdpPort();
    ASSERT_NE(mainPort, 0);
    ASSERT_NO_FATAL_FAILURE(StartPeer({"--sync-port", std::to_string(mainPort)}, kKey));
    ASSERT_NO_FATAL_FAILURE(Open());
    EXPECT_EQ(Header(), QString()) << "no link without a key";
    ASSERT_NO_FATAL_FAILURE(SetInWindow({1, "127.0.0.1", QString::number(mainPort), "0", kKey}));

    ASSERT_TRUE(WaitUntil([&] { return HeaderShows("BACKUP: following main (", " ms)"); }, seconds(30)))
        << Header().toStdString() << "\n" << PeerOutput().toStdString();
    EXPECT_TRUE(Child(window, "takeOverButton")->property("visible").toBool());
    EXPECT_EQ(Child(window, "syncStatusText")->property("text").toString(), Header());
    // The main plays the show: so does its backup.
    ASSERT_TRUE(WaitUntil([&] { return product.lastPlayer->GetIsPlaying(); }, seconds(30)));

    // A follower's own Stop is refused on the command path: the facade
    // carries it out at once or never. Its edit bar takes no clicks.
    Emit(window, "stop");
    EXPECT_TRUE(product.lastPlayer->GetIsPlaying()) << "the following backup took a decision of its own";
    QObject* editBar = Child(window, "editBar");
    ASSERT_NE(editBar, nullptr);
    EXPECT_FALSE(editBar->property("enabled").toBool());

    ASSERT_NO_FATAL_FAILURE(Press("takeOverButton"));
    ASSERT_TRUE(WaitUntil([&] { return Header() == "BACKUP: main lost - this machine now leads"; }, seconds(10)))
        << Header().toStdString();
    EXPECT_FALSE(Child(window, "takeOverButton")->property("visible").toBool());
    // The console main hears the new leader and follows it.
    ASSERT_TRUE(WaitUntil([&] { return PeerOutput().contains("MAIN: following the backup, which leads"); },
                          seconds(10)))
        << PeerOutput().toStdString();
    // Leading, the window's decisions are its own again.
    Emit(window, "stop");
    EXPECT_FALSE(product.lastPlayer->GetIsPlaying());
    EXPECT_TRUE(editBar->property("enabled").toBool());
}

// Jump to Bar on a following window: the bar exists, yet nothing moves, and
// the prompt says why instead of closing as if it had jumped. Once the window
// leads, the same jump is made.
TEST_F(MainBackupFixture, AFollowingWindowsJumpToBarSaysWhyNothingMoved) {
    // The main stops at once, so that the two stand still.
    ASSERT_NO_FATAL_FAILURE(FollowAConsoleMain({"1 stop"}));
    ASSERT_TRUE(WaitUntil([&] { return PeerOutput().contains("decision: 1 stop"); }, seconds(30)))
        << PeerOutput().toStdString();
    ASSERT_TRUE(WaitUntil([&] { return product.lastPlayer->GetIsStopped(); }, seconds(30)));
    Ke2AudioInterface& player = *product.lastPlayer;
    const unsigned int barThree =
        player.GetChangeLogEditor()->GetBarTickIndex(player.GetCurrentSongNumber(), "3");
    ASSERT_NE(player.GetTickIndex(), barThree);

    QObject* popup = Child(window, "jumpToBarPopup");
    QObject* field = Child(window, "barField");
    QObject* refusal = Child(window, "refusalText");
    QObject* ok = Child(popup, "okButton");
    ASSERT_TRUE(popup && field && refusal && ok);
    const auto jumpWithOk = [&](const char* bar) {
        QObject* menu = qvariant_cast<QObject*>(window->property("menu"));
        ASSERT_TRUE(QMetaObject::invokeMethod(Child(menu, "jumpToBarAction"), "trigger"));
        ASSERT_TRUE(WaitUntil([&] { return popup->property("opened").toBool(); }, seconds(10)));
        ASSERT_TRUE(field->setProperty("text", QString::fromLatin1(bar)));
        ASSERT_TRUE(QMetaObject::invokeMethod(ok, "clicked"));
    };

    ASSERT_NO_FATAL_FAILURE(jumpWithOk("3"));
    EXPECT_TRUE(popup->property("visible").toBool()) << "the prompt closed as if the jump were made";
    EXPECT_TRUE(refusal->property("visible").toBool());
    EXPECT_EQ(refusal->property("text").toString(),
              "This machine follows the main: it takes no decision of its own. Press Take Over to lead.");
    EXPECT_NE(field->property("text").toString(), "Bar not found!");
    EXPECT_NE(player.GetTickIndex(), barThree);
    EXPECT_TRUE(player.GetIsStopped());
    ASSERT_TRUE(QMetaObject::invokeMethod(Child(popup, "cancelButton"), "clicked"));
    ASSERT_TRUE(WaitUntil([&] { return !popup->property("visible").toBool(); }, seconds(10)));

    ASSERT_NO_FATAL_FAILURE(Press("takeOverButton"));
    ASSERT_TRUE(WaitUntil([&] { return Header() == "BACKUP: main lost - this machine now leads"; }, seconds(10)))
        << Header().toStdString();
    ASSERT_NO_FATAL_FAILURE(jumpWithOk("3"));
    EXPECT_TRUE(WaitUntil([&] { return !popup->property("visible").toBool(); }, seconds(10)));
    EXPECT_FALSE(refusal->property("visible").toBool());
    EXPECT_TRUE(WaitUntil([&] { return player.GetTickIndex() == barThree; }, seconds(10))) << player.GetTickIndex();
}

// The main's operator edits its change log: the following window takes the
// main's log and shows its events (the event list, the timeline's lanes),
// as the main's, not as an unsaved edit of its own.
TEST_F(MainBackupFixture, AFollowingWindowShowsTheEventsOfTheMainsEditedLog) {
    // Bars 1 and 2 of the first song up five semitones, once the window
    // follows (or, started late, it takes the edited log when it joins).
    ASSERT_NO_FATAL_FAILURE(FollowAConsoleMain({"8 edit-transpose 1920 5760 5"}));
    // The demo show has no transposition of its own.
    const QColor transpositionColor("#FFFF00");
    const auto transposeRow = [&] { return steps.EventRow(QStringLiteral("Transpose")); };

    ASSERT_TRUE(WaitUntil([&] { return PeerOutput().contains("decision: 8 edit-transpose"); }, seconds(60)))
        << PeerOutput().toStdString();
    ASSERT_TRUE(WaitUntil([&] { return transposeRow() >= 0; }, seconds(60)))
        << Header().toStdString() << "\n" << PeerOutput().toStdString();
    EXPECT_EQ(EventText(transposeRow(), "count"), "+5");
    EXPECT_TRUE(WaitUntil([&] { return TimeRegions(transpositionColor).size() == 1; }, seconds(10)))
        << TimeRegions(transpositionColor).size() << " transpositions drawn";
    // The log is the main's: this machine offers no Save of it.
    EXPECT_FALSE(steps.MenuAllows("canSave"));
    EXPECT_TRUE(HeaderShows("BACKUP: following main (", " ms)")) << Header().toStdString();
}

// An edit on a following window makes no edit: it says why under "Edit
// Failed", and the log, the lists and Save stay as they were. Its edit bar
// and the menu's edits take no clicks; these ways in stay open.
class FollowingWindowEdits;
struct RefusedEdit {
    const char* name;
    void (FollowingWindowEdits::*make)();
};

class FollowingWindowEdits : public MainBackupFixture, public ::testing::WithParamInterface<RefusedEdit> {
public:
    QObject* PanelView(const char* name) const {
        QObject* panel = qvariant_cast<QObject*>(window->property("editPanelControl"));
        return panel ? qvariant_cast<QObject*>(panel->property(name)) : nullptr;
    }
    // The vamp's tool, opened from the event list, and its OK.
    void VampToolOk() {
        const int vamp = steps.EventRow(QStringLiteral("Vamp"));
        ASSERT_GE(vamp, 0) << "the demo's first song has a vamp";
        ASSERT_NO_FATAL_FAILURE(steps.SelectEventRow(vamp));
        ASSERT_TRUE(QMetaObject::invokeMethod(PanelView("eventListControl"), "editSelectedItem"));
        qt::EditToolController* tool = controller->GetEditTool('@');
        ASSERT_NE(tool, nullptr) << "the vamp's tool did not open";
        QObject* ok = tool->GetQmlObject()->findChild<QObject*>(QStringLiteral("okButton"));
        ASSERT_NE(ok, nullptr);
        ASSERT_TRUE(QMetaObject::invokeMethod(ok, "clicked"));
    }
    // A click on the first song's attacca state in the song list.
    void AttaccaClick() {
        ASSERT_TRUE(QMetaObject::invokeMethod(PanelView("songListControl"), "attaccaStateChanged",
                                              Q_ARG(QString, QStringLiteral("1"))));
    }
    // The vamp's region on the timeline dragged one bar (1920 ticks, 25 a
    // pixel) later.
    void VampDrag() {
        const std::vector<QQuickItem*> vamps = TimeRegions(QColor("#00BFFF"));
        ASSERT_FALSE(vamps.empty()) << "the demo's first song has a vamp";
        const int start = static_cast<int>(vamps.front()->property("basePosition").toDouble()) + 1920 / 25;
        const int end = start + static_cast<int>(vamps.front()->property("baseWidth").toDouble());
        ASSERT_TRUE(QMetaObject::invokeMethod(vamps.front(), "dragged", Q_ARG(int, start), Q_ARG(int, end),
                                              Q_ARG(bool, false), Q_ARG(bool, false)));
    }
    QStringList ListTexts() const {
        QStringList texts;
        for (const char* name : {"eventListModel", "songListModel"}) {
            auto* model = qvariant_cast<QAbstractItemModel*>(window->property(name));
            if (!model) continue;
            for (int row = 0; row < model->rowCount(); ++row) {
                for (const int role : model->roleNames().keys()) {
                    texts << model->data(model->index(row, 0), role).toString();
                }
            }
        }
        return texts;
    }
};

TEST_P(FollowingWindowEdits, SaysWhyAndChangesNothing) {
    ASSERT_NO_FATAL_FAILURE(FollowAConsoleMain({}));
    const std::vector<uint8_t> log = product.lastPlayer->ChangeLogBytes();
    const QStringList lists = ListTexts();

    ASSERT_NO_FATAL_FAILURE((this->*GetParam().make)());
    ASSERT_TRUE(WaitUntil([&] { return steps.DialogTitle() == "Edit Failed"; }, seconds(10)))
        << steps.DialogTitle().toStdString();
    QObject* box = controller->GetMessageDialog()->GetQmlObject();
    EXPECT_TRUE(box->property("text").toString().contains(
        "This machine follows the main: it takes no decision of its own. Press Take Over to lead."))
        << box->property("text").toString().toStdString();
    EXPECT_EQ(product.lastPlayer->ChangeLogBytes(), log) << "the follower's log was edited";
    EXPECT_EQ(ListTexts(), lists);
    EXPECT_FALSE(steps.MenuAllows("canSave"));
}

INSTANTIATE_TEST_SUITE_P(
    Following, FollowingWindowEdits,
    ::testing::Values(RefusedEdit{"ToolOk", &FollowingWindowEdits::VampToolOk},
                      RefusedEdit{"TimelineDrag", &FollowingWindowEdits::VampDrag},
                      RefusedEdit{"SongListAttacca", &FollowingWindowEdits::AttaccaClick}),
    [](const ::testing::TestParamInfo<RefusedEdit>& info) { return std::string(info.param.name); });

// The window as the main of a console backup: alone it says so, and once
// the backup follows it says how far apart they are; the window's Play is
// passed on.
TEST_F(MainBackupFixture, MainWindowServesAConsoleBackup) {
    ASSERT_NO_FATAL_FAILURE(Open());
    ASSERT_NO_FATAL_FAILURE(SetInWindow({0, "", "8311", "0", kKey}));
    ASSERT_TRUE(WaitUntil([&] { return Header() == "MAIN: no backup"; }, seconds(10))) << Header().toStdString();
    EXPECT_FALSE(Child(window, "takeOverButton")->property("visible").toBool());
    const std::uint16_t port = controller->GetMainBackupLink()->Port();
    ASSERT_NE(port, 0);

    ASSERT_NO_FATAL_FAILURE(StartPeer({"--backup-of", "127.0.0.1:" + std::to_string(port)}, kKey));
    ASSERT_TRUE(WaitUntil([&] { return HeaderShows("MAIN: backup in step (", " ms)"); }, seconds(30)))
        << Header().toStdString() << "\n" << PeerOutput().toStdString();
    Emit(window, "play");
    EXPECT_TRUE(product.lastPlayer->GetIsPlaying());
    ASSERT_TRUE(WaitUntil([&] { return PeerOutput().contains("BACKUP: following main ("); }, seconds(10)))
        << PeerOutput().toStdString();
    EXPECT_EQ(Child(window, "syncRefusedText")->property("visible").toBool(), false);
}

// A backup that signs with another key steers nothing: each of its messages
// is refused and counted in the header, and the main stays alone.
TEST_F(MainBackupFixture, MessagesWithAnotherKeyAreRefusedAndCounted) {
    ASSERT_NO_FATAL_FAILURE(Open());
    ASSERT_NO_FATAL_FAILURE(SetInWindow({0, "", "8311", "0", kKey}));
    ASSERT_TRUE(WaitUntil([&] { return Header() == "MAIN: no backup"; }, seconds(10))) << Header().toStdString();
    const std::uint16_t port = controller->GetMainBackupLink()->Port();
    ASSERT_NE(port, 0);
    ASSERT_NO_FATAL_FAILURE(StartPeer({"--backup-of", "127.0.0.1:" + std::to_string(port)}, "another-key"));
    QObject* refused = Child(window, "syncRefusedText");
    ASSERT_NE(refused, nullptr);
    ASSERT_TRUE(WaitUntil([&] { return refused->property("text").toString().endsWith(" messages refused"); },
                          seconds(30)))
        << Header().toStdString();
    EXPECT_TRUE(refused->property("visible").toBool());
    EXPECT_EQ(Header().toStdString(), "MAIN: no backup");
}

// A cue goes out once, from whichever machine leads: the console main's
// while the window follows (the window holds its own back), the window's
// once it took over (the console, following now, holds its own back).
TEST_F(MainBackupFixture, ACueGoesOutOnceFromTheMachineThatLeads) {
    CueReceiver desk;
    ASSERT_TRUE(desk.bound);
    ASSERT_NO_FATAL_FAILURE(AddDeskCue(desk.Port()));
    const quint16 mainPort = FreeUdpPort();
    ASSERT_NO_FATAL_FAILURE(StartPeer({"--sync-port", std::to_string(mainPort), "--cues-to",
                                       "127.0.0.1:" + std::to_string(desk.Port())},
                                      kKey));
    ASSERT_NO_FATAL_FAILURE(Open());
    ASSERT_NO_FATAL_FAILURE(SetInWindow({1, "127.0.0.1", QString::number(mainPort), "0", kKey}));
    ASSERT_TRUE(WaitUntil([&] { return HeaderShows("BACKUP: following main (", " ms)"); }, seconds(30)))
        << Header().toStdString() << "\n" << PeerOutput().toStdString();

    // What the desk heard: the console's "/zarn/cue" datagrams name the cue's
    // id, the window's are the cue's own message.
    std::map<std::string, int> heard;
    const auto listen = [&] {
        for (const QByteArray& datagram : desk.Take()) {
            for (const char* id : {kCueOne, kCueTwo}) {
                if (datagram.startsWith("/zarn/cue") && datagram.contains(id)) ++heard[std::string("main ") + id];
            }
            if (datagram.startsWith("/desk/one")) ++heard["window one"];
            if (datagram.startsWith("/desk/two")) ++heard["window two"];
        }
    };
    // Both passes of the vamp in step: the window's music passed cue one
    // while the main sent it.
    ASSERT_TRUE(WaitUntil([&] { listen(); return heard[std::string("main ") + kCueOne] == 2; }, seconds(60)))
        << PeerOutput().toStdString();
    listen();
    EXPECT_EQ(heard["window one"], 0) << "the following window sent the main's cue again";

    // Three bars before cue two.
    ASSERT_NO_FATAL_FAILURE(Press("takeOverButton"));
    ASSERT_TRUE(WaitUntil([&] { listen(); return heard["window two"] >= 2; }, seconds(60)))
        << Header().toStdString() << "\n" << PeerOutput().toStdString();
    EXPECT_EQ(Header(), "BACKUP: main lost - this machine now leads");
    EXPECT_EQ(heard[std::string("main ") + kCueTwo], 0) << "both machines sent cue two";
    EXPECT_EQ(heard["window one"], 0);
}

// Two machines on different shows: the backup refuses to follow and says so
// in red, and the main says so too.
TEST_F(MainBackupFixture, ABackupOnAnotherShowSaysSoInRedAndDoesNotFollow) {
    const std::string other = OtherShow();
    const quint16 mainPort = FreeUdpPort();
    ASSERT_NE(mainPort, 0);
    ASSERT_NO_FATAL_FAILURE(StartPeer({"--sync-port", std::to_string(mainPort)}, kKey, other));
    ASSERT_NO_FATAL_FAILURE(Open());
    ASSERT_NO_FATAL_FAILURE(SetInWindow({1, "127.0.0.1", QString::number(mainPort), "0", kKey}));
    ASSERT_TRUE(WaitUntil([&] { return Header() == "BACKUP: the main plays another show - not following"; },
                          seconds(30)))
        << Header().toStdString() << "\n" << PeerOutput().toStdString();
    EXPECT_TRUE(window->property("syncAlarm").toBool());
    EXPECT_EQ(Child(window, "syncStatusText")->property("color").value<QColor>(), QColor("#ff6b6b"));
    EXPECT_FALSE(product.lastPlayer->GetIsPlaying()) << "a backup on another show followed";
    ASSERT_TRUE(WaitUntil([&] { return PeerOutput().contains("MAIN: the backup holds another show"); }, seconds(10)))
        << PeerOutput().toStdString();
}

// The settings are kept in a file only its owner may read; the key typed is
// stored and never put back into the window.
TEST_F(MainBackupFixture, SettingsAreStoredForTheOwnerAloneAndTheKeyIsNotShownBack) {
    ASSERT_NO_FATAL_FAILURE(Open());
    ASSERT_NO_FATAL_FAILURE(SetInWindow({1, "10.0.0.9", "9000", "0", kKey}));
    struct stat info {};
    ASSERT_EQ(::stat(SettingsFile().c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600);

    QObject* settings = OpenSettingsWindow();
    ASSERT_NE(settings, nullptr);
    EXPECT_EQ(settings->property("roleIndex").toInt(), 1);
    EXPECT_EQ(settings->property("mainHost").toString(), "10.0.0.9");
    EXPECT_EQ(settings->property("mainPortText").toString(), "9000");
    EXPECT_EQ(settings->property("keyText").toString(), QString());
    EXPECT_TRUE(settings->property("keyStored").toBool());
    // A backup of a main that does not answer waits for it.
    EXPECT_TRUE(WaitUntil([&] { return Header() == "BACKUP: waiting for main"; }, seconds(10)))
        << Header().toStdString();
}

// What OK refuses, with the window still up and nothing stored.
struct TypedCase {
    const char* name;
    int role;
    const char* host;
    const char* mainPort;
    const char* listenPort;
    const char* key;
    const char* problemStart;
};

class RefusedSettings : public MainBackupFixture, public ::testing::WithParamInterface<TypedCase> {};

TEST_P(RefusedSettings, OkSaysWhatIsWrongAndStoresNothing) {
    const TypedCase& typed = GetParam();
    ASSERT_NO_FATAL_FAILURE(Open());
    QObject* settings = OpenSettingsWindow();
    ASSERT_NE(settings, nullptr);
    settings->setProperty("roleIndex", typed.role);
    settings->setProperty("mainHost", QString::fromLatin1(typed.host));
    settings->setProperty("mainPortText", QString::fromLatin1(typed.mainPort));
    settings->setProperty("listenPortText", QString::fromLatin1(typed.listenPort));
    settings->setProperty("keyText", QString::fromLatin1(typed.key));
    ASSERT_TRUE(QMetaObject::invokeMethod(Child(settings, "okButton"), "clicked"));
    EXPECT_TRUE(settings->property("problem").toString().startsWith(QString::fromLatin1(typed.problemStart)))
        << settings->property("problem").toString().toStdString();
    EXPECT_TRUE(settings->property("visible").toBool());
    EXPECT_FALSE(QFile::exists(QString::fromStdString(SettingsFile())));
    EXPECT_EQ(Header(), QString());
}

INSTANTIATE_TEST_SUITE_P(
    Typed, RefusedSettings,
    ::testing::Values(TypedCase{"NoHost", 1, " ", "8311", "0", "k", "Type the main's address"},
                      TypedCase{"MainPortZero", 1, "127.0.0.1", "0", "0", "k", "The main's port"},
                      TypedCase{"MainPortText", 1, "127.0.0.1", "main", "0", "k", "The main's port"},
                      TypedCase{"ListenPortTooHigh", 0, "", "8311", "65536", "k", "The port to listen on"},
                      TypedCase{"BackupWithoutKey", 1, "127.0.0.1", "8311", "0", "", "Type the shared key"}),
    [](const ::testing::TestParamInfo<TypedCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace zarn::test
