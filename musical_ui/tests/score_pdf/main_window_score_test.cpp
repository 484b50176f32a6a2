// The main window on the demo show with a score archive: the score view made
// at each show load, the player's page events, and the PDF export slot.
#include <gtest/gtest.h>

#include <QProcess>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QTest>
#include <QSignalSpy>
#include <sys/stat.h>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "musical_ui/controllers/Sources/player_event_display.h"
#include "musical_ui/controllers/Sources/score_view_controller.h"
#include "musical_ui/tests/main_window/main_window_fixture.h"
#include "musical_ui/tests/score_pdf/score_fixtures.h"
#include "player_core/Sources/player/player_state.h"
#include "qml/com/tallowmere/zarn_ui/dialog_controller.h"

namespace zarn::test {
namespace {

const QColor kPageColours[] = {Qt::red, Qt::green, Qt::blue, Qt::yellow, Qt::cyan, Qt::magenta};

class MainWindowScore : public MainWindowFixture {
protected:
    // The demo's six pages: 1 and 2 in song 1 (page 2 at tick 9600), 3 and 4
    // in song 2, 5 and 6 in song 3.
    void WriteScore(bool gzip = true, int without = 0) {
        std::vector<TarEntry> entries;
        for (int page = 1; page <= 6; ++page) {
            if (page == without) continue;
            entries.push_back({"score/page" + std::to_string(page) + ".png", SolidPng(kPageColours[page - 1])});
        }
        WriteBytes(std::filesystem::path(ShowFolder()) / "demo.score", WriteTar(entries, gzip));
    }
    QObject* Score() const { return qvariant_cast<QObject*>(window->property("scoreControl")); }
    QString PageUrl(int page) const { return DataUrl(SolidPng(kPageColours[page - 1])); }
    QString DialogTitle() const {
        auto* dialog = controller->GetMessageDialog();
        return dialog && dialog->GetQmlObject() ? dialog->GetQmlObject()->property("title").toString() : QString();
    }
    QString DialogText() const {
        return controller->GetMessageDialog()->GetQmlObject()->property("text").toString();
    }
    static QString Tool(const QString& program, const QStringList& arguments) {
        QProcess process;
        process.start(program, arguments);
        process.waitForFinished(60000);
        return QString::fromUtf8(process.readAllStandardOutput());
    }
};

TEST_F(MainWindowScore, TheScoreTabShowsPageOneAndNextMovesTheMusicToPageTwo) {
    WriteScore();
    Open();
    ASSERT_NE(controller->GetScoreView(), nullptr);
    EXPECT_EQ(Score()->property("imageListModel").toStringList().size(), 6);
    ASSERT_TRUE(WaitUntil([&] { return Score()->property("currentImage1").toString() == PageUrl(1); }));

    Emit(window, "play");
    engine.Step(Player(), 2);
    QObject* next = Score()->findChild<QObject*>("nextPageButton");
    ASSERT_NE(next, nullptr);
    Emit(next, "clicked");
    EXPECT_EQ(Player().GetCurrentSongNumber(), "1");
    EXPECT_TRUE(Is(PlayerState::Playing));
    const unsigned int tick = Player().GetTickIndex();
    EXPECT_GE(tick, 9600u);
    EXPECT_LT(tick, 9600u + 480u);
    // The view follows the player's page event, sent as the music plays on.
    ASSERT_TRUE(WaitUntil([&] {
        engine.Step(Player(), 1);
        return Score()->property("currentIndex").toInt() == 1;
    }));
    EXPECT_TRUE(WaitUntil([&] { return Score()->property("currentImage1").toString() == PageUrl(2); }));
}

TEST_F(MainWindowScore, PageEventsSetTheCurrentPageOfTheScoreMadeAtEachLoad) {
    WriteScore();
    QStringList created;
    Open();
    QObject::connect(controller.get(), &qt::MusicalMainController::controllerCreated,
                     [&](const QString& name, QObject*) { created << name; });
    controller->HandlePlayerEvent(qt::kPageNum, 5, QString());
    EXPECT_EQ(Score()->property("currentIndex").toInt(), 4);

    controller->LoadShow_();
    EXPECT_TRUE(created.contains("ScoreView"));
    controller->HandlePlayerEvent(qt::kPageNum, 3, QString());
    EXPECT_EQ(Score()->property("currentIndex").toInt(), 2);
}

TEST_F(MainWindowScore, WithoutAScoreTheViewCountsNoPages) {
    Open();
    ASSERT_NE(controller->GetScoreView(), nullptr);
    EXPECT_TRUE(Score()->property("imageListModel").toStringList().isEmpty());
    EXPECT_EQ(Score()->findChild<QObject*>("pageCounter")->property("text").toString(), "No Score");
}

struct ScoreFileCase {
    const char* name;
    int keptBytes;  // of the six-page TAR (a header and a data block per page); -1 keeps it whole, 0 writes none
    int pages;
    const char* said;  // in the message, after the file's path; empty when no message is due
    const char* counter;  // the Score tab's page counter on page 1
};

class MainWindowScoreFile : public MainWindowScore, public ::testing::WithParamInterface<ScoreFileCase> {};

// A score archive that cannot be read in full must not pass for "No Score" or
// for a score that simply ends early: the window names the file and says how
// many pages it shows; the tab never counts the pages read as the whole score.
TEST_P(MainWindowScoreFile, AScoreThatCannotBeReadInFullIsNamedInTheWindow) {
    const ScoreFileCase& c = GetParam();
    const std::filesystem::path file = std::filesystem::path(ShowFolder()) / "demo.score";
    if (c.keptBytes != 0) {
        WriteScore(false);
        if (c.keptBytes > 0) {
            std::ifstream in(file, std::ios::binary);
            const std::string whole((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            WriteBytes(file, QByteArray::fromStdString(whole).left(c.keptBytes));
        }
    }
    Open();
    EXPECT_EQ(Score()->property("imageListModel").toStringList().size(), c.pages);
    EXPECT_EQ(Score()->findChild<QObject*>("pageCounter")->property("text").toString().toStdString(), c.counter);
    if (*c.said == 0) {
        EXPECT_NE(DialogTitle(), QString(qt::kUnreadScoreTitle));
        return;
    }
    ASSERT_EQ(DialogTitle(), QString(qt::kUnreadScoreTitle));
    EXPECT_TRUE(DialogText().contains("\"" + QString::fromStdString(file.string()) + "\"")) << DialogText().toStdString();
    EXPECT_TRUE(DialogText().contains(c.said)) << DialogText().toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MainWindowScoreFile,
    ::testing::Values(ScoreFileCase{"Whole", -1, 6, "", "Page 1 of 6"}, ScoreFileCase{"NoScore", 0, 0, "", "No Score"},
                      ScoreFileCase{"CutInThePagesHeader", 2 * 1024 + 100, 2, "shows the 2 pages read before",
                                    "Page 1 of the 2 pages read"},
                      ScoreFileCase{"CutInThePagesData", 1024 + 600, 1, "shows the 1 page read before",
                                    "Page 1 of the 1 page read"},
                      ScoreFileCase{"NotAnArchive", 1, 0, "The Score tab shows no pages.",
                                    "No page of the score could be read"}),
    [](const auto& info) { return std::string(info.param.name); });

// A score cut after its third page: the Finale's page 5 was never read. On
// the Finale the tab shows no page of another song in its place, says that
// the page is not in the damaged score, and counts only the pages read.
TEST_F(MainWindowScore, ASongWhosePageWasNotReadShowsNoOtherSongsPage) {
    const std::filesystem::path file = std::filesystem::path(ShowFolder()) / "demo.score";
    WriteScore(false);
    {
        std::ifstream in(file, std::ios::binary);
        const std::string whole((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        WriteBytes(file, QByteArray::fromStdString(whole).left(3 * 1024 + 100));
    }
    Open();
    ASSERT_EQ(DialogTitle(), QString(qt::kUnreadScoreTitle));
    EXPECT_TRUE(DialogText().contains("shows the 3 pages read before")) << DialogText().toStdString();
    QMetaObject::invokeMethod(controller->GetMessageDialog()->GetQmlObject(), "acceptDialog");
    QObject* tabs = Child("modeTabBar");
    ASSERT_NE(tabs, nullptr);
    tabs->setProperty("currentIndex", 1);
    QObject* counter = Score()->findChild<QObject*>("pageCounter");
    QObject* notice = Score()->findChild<QObject*>("missingPageNotice");
    QObject* front = Score()->findChild<QObject*>("frontImage1");
    ASSERT_TRUE(counter && notice && front);
    // The music reports its page as it plays on.
    const auto playUntilPage = [&](int page) {
        return WaitUntil([&] {
            engine.Step(Player(), 1);
            return Score()->property("currentIndex").toInt() == page - 1;
        });
    };

    // The Ballad's page 3, the last page read.
    Emit(window, "nextSong");
    Emit(window, "play");
    ASSERT_TRUE(playUntilPage(3));
    ASSERT_TRUE(WaitUntil([&] { return Score()->property("currentImage1").toString() == PageUrl(3); }));
    EXPECT_EQ(counter->property("text").toString().toStdString(), "Page 3 of the 3 pages read");
    EXPECT_FALSE(notice->property("visible").toBool());

    Emit(window, "stop");
    Emit(window, "nextSong");
    ASSERT_EQ(Player().GetCurrentSongNumber(), "3");
    Emit(window, "play");
    ASSERT_TRUE(playUntilPage(5));
    const std::string missing = "Page 5 is not in the damaged score: only 3 pages could be read";
    const auto shownPage = [&] {
        for (int page = 1; page <= 6; ++page) {
            if (Score()->property("currentImage1").toString() == PageUrl(page)) return page;
        }
        return 0;
    };
    EXPECT_TRUE(WaitUntil([&] { return Score()->property("currentImage1").toString().isEmpty(); }))
        << "the Finale shows page " << shownPage();
    EXPECT_TRUE(front->property("source").toUrl().isEmpty());
    EXPECT_EQ(counter->property("text").toString().toStdString(), missing);
    EXPECT_TRUE(notice->property("visible").toBool());
    EXPECT_EQ(notice->property("text").toString().toStdString(), missing);
}

// An archive without page 4, whose page files are page1 to page3, page5 and
// page6: every page shows its own image under its own number, never the next
// page's; page 4 shows none and the counter claims no page for it; Next and
// Previous pass over it; and the load names it once.
TEST_F(MainWindowScore, EachPageShowsUnderItsOwnNumberAndAMissingPageShowsNone) {
    WriteScore(true, 4);
    Open();
    ASSERT_EQ(DialogTitle(), QString(qt::kMissingPagesTitle));
    EXPECT_TRUE(DialogText().contains("The score has no page 4:")) << DialogText().toStdString();
    QMetaObject::invokeMethod(controller->GetMessageDialog()->GetQmlObject(), "acceptDialog");
    Child("modeTabBar")->setProperty("currentIndex", 1);
    QObject* counter = Score()->findChild<QObject*>("pageCounter");
    QObject* notice = Score()->findChild<QObject*>("missingPageNotice");
    auto* front = Score()->findChild<QQuickItem*>("frontImage1");
    ASSERT_TRUE(counter && notice && front);
    QSignalSpy requests(Score(), SIGNAL(pageChanged(int)));

    const auto playUntilPage = [&](int page) {
        return WaitUntil([&] {
            engine.Step(Player(), 4);
            return Score()->property("currentIndex").toInt() == page - 1;
        });
    };
    // The page of the demo's colours painted where the page stands; 0 for
    // none of them.
    const auto paintedPage = [&] {
        const QImage shot = front->window()->grabWindow();
        const QColor at = shot.pixelColor(front->mapToScene(QPointF(front->width() / 2, front->height() * 3 / 4)).toPoint());
        for (int page = 1; page <= 6; ++page) {
            const QColor colour = kPageColours[page - 1];
            if (std::abs(at.red() - colour.red()) + std::abs(at.green() - colour.green()) +
                    std::abs(at.blue() - colour.blue()) < 24) {
                return page;
            }
        }
        return 0;
    };
    const auto showsItsOwnPage = [&](int page) {
        EXPECT_TRUE(WaitUntil([&] {
            return Score()->property("currentImage1").toString() == PageUrl(page) &&
                   front->property("status").toInt() == 1;  // Image.Ready
        })) << "page " << page;
        EXPECT_EQ(paintedPage(), page);
        EXPECT_EQ(counter->property("text").toString().toStdString(), "Page " + std::to_string(page) + " of 6");
        EXPECT_FALSE(notice->property("visible").toBool());
    };

    Emit(window, "play");
    ASSERT_TRUE(playUntilPage(1));
    showsItsOwnPage(1);
    struct Turn {
        const char* button;
        int asked;  // the page the button asks the player for, and then shows
    };
    for (const Turn& turn : {Turn{"nextPageButton", 2}, Turn{"nextPageButton", 3}, Turn{"nextPageButton", 5},
                             Turn{"nextPageButton", 6}, Turn{"previousPageButton", 5},
                             Turn{"previousPageButton", 3}}) {
        SCOPED_TRACE(std::string(turn.button) + " to page " + std::to_string(turn.asked));
        requests.clear();
        Emit(Score()->findChild<QObject*>(turn.button), "clicked");
        ASSERT_EQ(requests.count(), 1);
        EXPECT_EQ(requests.last().at(0).toInt(), turn.asked);
        ASSERT_TRUE(playUntilPage(turn.asked));
        showsItsOwnPage(turn.asked);
    }

    // The Ballad plays on from page 3 into page 4 (tick 8640), from a beat
    // before it: from page 3's start its vamp would take some 800 clocks,
    // more than a busy machine steps in the time a page may take to show.
    // Stepped until the music is heard there, then the view is waited for.
    ASSERT_EQ(Player().GetCurrentSongNumber(), "2");
    constexpr unsigned int kBalladPage4 = 8640;
    Player().Seek(kBalladPage4 - 480);
    for (int clock = 0; clock < 200 && Player().Engine().GetHeardTick() < kBalladPage4; ++clock) {
        engine.Step(Player(), 1);
    }
    ASSERT_GE(Player().Engine().GetHeardTick(), kBalladPage4);
    ASSERT_EQ(Player().GetCurrentSongNumber(), "2");
    ASSERT_TRUE(WaitUntil([&] { return Score()->property("currentIndex").toInt() == 3; }));
    EXPECT_TRUE(WaitUntil([&] { return Score()->property("currentImage1").toString().isEmpty(); }));
    EXPECT_TRUE(front->property("source").toUrl().isEmpty());
    EXPECT_EQ(paintedPage(), 0);
    EXPECT_EQ(counter->property("text").toString().toStdString(), "Page 4 is not in the score");
    EXPECT_TRUE(notice->property("visible").toBool());
    EXPECT_EQ(notice->property("text").toString().toStdString(), "Page 4 is not in the score");
    for (const Turn& turn : {Turn{"previousPageButton", 3}, Turn{"nextPageButton", 5}}) {
        requests.clear();
        Emit(Score()->findChild<QObject*>(turn.button), "clicked");
        ASSERT_EQ(requests.count(), 1) << turn.button;
        EXPECT_EQ(requests.last().at(0).toInt(), turn.asked) << turn.button;
    }
    // Told once, at load: reaching the page brings no message back.
    EXPECT_FALSE(controller->GetMessageDialog()->GetQmlObject()->property("visible").toBool()) << DialogTitle().toStdString();
}

// The page controls are usable exactly when the show has pages; without
// them a press moves nothing.
TEST_F(MainWindowScore, PageControlsFollowWhetherTheShowHasPages) {
    for (const bool withScore : {false, true}) {
        SCOPED_TRACE(withScore ? "with a score" : "without a score");
        if (withScore) WriteScore();
        Open();
        for (const char* name : {"previousPageButton", "nextPageButton", "pageModeButton", "zoomSlider"}) {
            QObject* control = Score()->findChild<QObject*>(name);
            ASSERT_NE(control, nullptr) << name;
            EXPECT_EQ(control->property("enabled").toBool(), withScore) << name;
        }
        if (!withScore) {
            QObject* tabs = Child("modeTabBar");
            ASSERT_NE(tabs, nullptr);
            tabs->setProperty("currentIndex", 1);
            auto* previous = qobject_cast<QQuickItem*>(Score()->findChild<QObject*>("previousPageButton"));
            ASSERT_TRUE(WaitUntil([&] { return previous->isVisible() && previous->width() > 0; }));
            QSignalSpy requests(Score(), SIGNAL(pageChanged(int)));
            const unsigned int tick = Player().GetTickIndex();
            // A real click: a disabled button takes no mouse press.
            QQuickWindow* quickWindow = previous->window();
            const QPointF centre = previous->mapToScene(QPointF(previous->width() / 2, previous->height() / 2));
            ASSERT_NE(quickWindow->contentItem()->childAt(centre.x(), centre.y()), nullptr);
            QTest::mouseClick(quickWindow, Qt::LeftButton, Qt::NoModifier, centre.toPoint());
            EXPECT_EQ(requests.count(), 0);
            EXPECT_EQ(Player().GetTickIndex(), tick);
        }
    }
}

TEST_F(MainWindowScore, TheWindowsExportRequestWritesTheDemoShowsReport) {
    Open();
    Emit(window, "play");
    engine.Step(Player(), 4);
    const std::filesystem::path pdf = std::filesystem::path(home.path()) / "demo report.pdf";
    Emit(window, "exportChangelogClicked", "QUrl", QUrl::fromLocalFile(QString::fromStdString(pdf.string())));
    ASSERT_TRUE(std::filesystem::exists(pdf));
    EXPECT_TRUE(Is(PlayerState::Paused));
    EXPECT_TRUE(Tool("pdfinfo", {QString::fromStdString(pdf.string())}).contains("595 x 842 pts (A4)"));
    const QString text = Tool("pdftotext", {QString::fromStdString(pdf.string()), "-"});
    for (const char* heading : {"Event Log Summary", "Table of Contents", "Network Paths", "Osc Listening Port: 55037"}) {
        EXPECT_TRUE(text.contains(heading)) << heading;
    }
    EXPECT_TRUE(DialogTitle().isEmpty());
}

// A printed report of edits that no file holds yet says so next to the
// version, so a band book printed from it names no version that does not
// exist; without unsaved edits the version stands alone.
TEST_F(MainWindowScore, TheReportsVersionSaysWhenItHoldsUnsavedEdits) {
    Open();
    // The report's "Version" line, as the printed page reads it.
    const auto exportedVersionLine = [&](const char* fileName) {
        const std::filesystem::path pdf = std::filesystem::path(home.path()) / fileName;
        Emit(window, "exportChangelogClicked", "QUrl", QUrl::fromLocalFile(QString::fromStdString(pdf.string())));
        EXPECT_TRUE(std::filesystem::exists(pdf)) << DialogTitle().toStdString();
        const QString text = Tool("pdftotext", {"-layout", QString::fromStdString(pdf.string()), "-"});
        const QRegularExpressionMatch line =
            QRegularExpression(QStringLiteral("Version[ \\t]+([^\\n]*)")).match(text.section("Log Date", 0, 0));
        return line.captured(1).trimmed().toStdString();
    };
    EXPECT_EQ(exportedVersionLine("saved.pdf"), "1.0");

    QObject* panel = qvariant_cast<QObject*>(Property("editPanelControl"));
    ASSERT_NE(panel, nullptr);
    QObject* songs = qvariant_cast<QObject*>(panel->property("songListControl"));
    ASSERT_NE(songs, nullptr);
    ASSERT_TRUE(QMetaObject::invokeMethod(songs, "attaccaStateChanged", Q_ARG(QString, "3")));
    ASSERT_TRUE(controller->HasUnsavedChanges());
    EXPECT_EQ(exportedVersionLine("unsaved.pdf"), "1.0 (unsaved edits)");
    EXPECT_TRUE(controller->HasUnsavedChanges()) << "the export saves nothing";
}

TEST_F(MainWindowScore, AFailedExportIsShownWithItsPath) {
    Open();
    const QString path = QString::fromStdString((std::filesystem::path(home.path()) / "missing" / "r.pdf").string());
    controller->ExportChangelogRequested_(QUrl::fromLocalFile(path));
    EXPECT_EQ(DialogTitle(), "Export Failed");
    EXPECT_TRUE(DialogText().contains(path)) << DialogText().toStdString();
    EXPECT_FALSE(std::filesystem::exists(path.toStdString()));
}

// The export dialog lets the operator pick a folder, a pipe or a device whose
// name ends in ".pdf" and confirm replacing it: the report is refused, named
// with its path, and what was there stays what it was.
TEST_F(MainWindowScore, AnExportOntoSomethingThatIsNotAFileReplacesNothing) {
    const std::filesystem::path folder = std::filesystem::path(home.path()) / "folder.pdf";
    const std::filesystem::path pipe = std::filesystem::path(home.path()) / "pipe.pdf";
    std::filesystem::create_directory(folder);
    WriteBytes(folder / "inside.txt", "kept");
    ASSERT_EQ(mkfifo(pipe.c_str(), 0644), 0);
    Open();
    for (const std::filesystem::path& target : {folder, pipe}) {
        SCOPED_TRACE(target.filename().string());
        const QString path = QString::fromStdString(target.string());
        Emit(window, "exportChangelogClicked", "QUrl", QUrl::fromLocalFile(path));
        EXPECT_EQ(DialogTitle(), "Export Failed");
        EXPECT_TRUE(DialogText().contains(path)) << DialogText().toStdString();
        EXPECT_TRUE(DialogText().contains("not a regular file")) << DialogText().toStdString();
        // OK, as the operator does, so the next message is the one on screen.
        QMetaObject::invokeMethod(controller->GetMessageDialog()->GetQmlObject(), "acceptDialog");
    }
    EXPECT_TRUE(std::filesystem::is_fifo(pipe));
    EXPECT_TRUE(std::filesystem::is_directory(folder));
    EXPECT_TRUE(std::filesystem::exists(folder / "inside.txt"));
}

// The name the export dialog accepted, the file the report goes to; empty
// when the export is refused.
struct ExportNameCase {
    const char* chosen;
    const char* written;
};

class ExportName : public MainWindowScore, public ::testing::WithParamInterface<ExportNameCase> {};

TEST_P(ExportName, TheReportIsAPdfFileWhateverTheNameTyped) {
    // A report already there under the completed name is not replaced.
    const std::filesystem::path kept = std::filesystem::path(home.path()) / "kept.pdf";
    WriteBytes(kept, "an earlier report");
    Open();
    const std::filesystem::path chosen = std::filesystem::path(home.path()) / GetParam().chosen;
    Emit(window, "exportChangelogClicked", "QUrl", QUrl::fromLocalFile(QString::fromStdString(chosen.string())));
    if (std::string(GetParam().written).empty()) {
        EXPECT_EQ(DialogTitle(), "Export Failed");
        EXPECT_TRUE(DialogText().contains("kept.pdf already exists")) << DialogText().toStdString();
    } else {
        const std::filesystem::path written = std::filesystem::path(home.path()) / GetParam().written;
        ASSERT_TRUE(std::filesystem::exists(written));
        EXPECT_TRUE(Tool("pdfinfo", {QString::fromStdString(written.string())}).contains("A4"));
        if (written != chosen) EXPECT_FALSE(std::filesystem::exists(chosen));
    }
    std::ifstream in(kept);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "an earlier report");
}

INSTANTIATE_TEST_SUITE_P(Names, ExportName,
                         ::testing::Values(ExportNameCase{"plain", "plain.pdf"},
                                           ExportNameCase{"report.pdf", "report.pdf"},
                                           ExportNameCase{"SHOUTED.PDF", "SHOUTED.PDF"},
                                           ExportNameCase{"Act 1.v2", "Act 1.v2.pdf"},
                                           ExportNameCase{"kept", ""}));

}  // namespace
}  // namespace zarn::test
