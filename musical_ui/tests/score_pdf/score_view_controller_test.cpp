// The score view controller on a stand-in item: reading the archive, the
// order of the pages, the limits, and page turns on the real engine.
#include <gtest/gtest.h>

#include <QQmlApplicationEngine>
#include <chrono>
#include <memory>

#include "musical_ui/controllers/Sources/score_view_controller.h"
#include "musical_ui/tests/score_pdf/score_fixtures.h"
#include "player_core/Sources/player/player_state.h"
#include "tests/support/qt/qt_event_loop.h"

namespace zarn::test {
namespace {

using score_archive::ScoreArchiveLimits;
using qt::ScoreViewController;

// Reads archives without a player: a test writes its files into the folder, calls Load(), then
// compares the controller's list with the one the item received. Errors told on the way are
// collected in messages.
class ScoreArchive : public ::testing::Test {
protected:
    ScoreArchive() : item(MakeScoreItem(engine)) {}
    // The controller goes first because it works on the item, then the item, which nobody else
    // owns. The engine is a member and is destroyed after this body, so it outlives both.
    ~ScoreArchive() override {
        controller.reset();
        delete item;
    }

    void Load(ScoreArchiveLimits limits = {}) {
        controller = std::make_unique<ScoreViewController>(item, nullptr, folder.path(), &engine, limits);
        // Connected before UpdateImages(), or an error told while the archive is read would be
        // missed.
        QObject::connect(controller.get(), &qt::QmlController::error,
                         [this](const std::string& message, const std::string& title) {
                             messages.push_back(title + ": " + message);
                         });
        controller->UpdateImages();
    }
    QVariant ViewList() const { return item->property("imageListModel"); }
    int Updates() const { return item->property("updates").toInt(); }
    // The queued updateImages() has run.
    void Settle() { WaitUntil([] { return false; }, std::chrono::milliseconds(20)); }

    QQmlApplicationEngine engine;
    QQuickItem* item;
    TempDir folder;
    std::unique_ptr<ScoreViewController> controller;
    std::vector<std::string> messages;  // "title: text" of each error told
};

// The parameter chooses the packing: false writes a plain TAR, true a gzip-compressed one.
class ScoreArchiveFormats : public ScoreArchive, public ::testing::WithParamInterface<bool> {};

TEST_P(ScoreArchiveFormats, PagesStandAtTheirNumbersWithoutHiddenAndOtherEntries) {
    const QByteArray p1 = SolidPng(Qt::red), p2 = SolidPng(Qt::green), p10 = SolidPng(Qt::blue);
    // Page 10 comes first, so neither archive order nor text order gives the right list. The
    // hidden "._page1.png" stands before the real page 1 and would take its place if it were not
    // passed over.
    WriteBytes(folder.path() / "show.score", WriteTar({{"pages/page10.png", p10},
                                                        {"page2.png", p2},
                                                        {"._page1.png", SolidPng(Qt::black)},
                                                        {"notes.txt", "no page"},
                                                        {"page1.png", p1}},
                                                       GetParam()));
    Load();
    // The highest number, 10, sets the length. Page n stands at index n - 1, and pages 3 to 9 stay
    // empty strings.
    QStringList expected(10, QString());
    expected[0] = DataUrl(p1);
    expected[1] = DataUrl(p2);
    expected[9] = DataUrl(p10);
    EXPECT_EQ(controller->Images(), expected);
    EXPECT_EQ(ViewList().toStringList(), expected);
    // Queued: it runs after the view has taken the list.
    EXPECT_EQ(Updates(), 0);
    Settle();
    EXPECT_EQ(Updates(), 1);
}

INSTANTIATE_TEST_SUITE_P(PlainAndGzip, ScoreArchiveFormats, ::testing::Bool());

TEST_F(ScoreArchive, WithoutArchiveTheViewGetsAnEmptyListAndNoUpdate) {
    WriteBytes(folder.path() / "notes.txt", "not a score");
    Load();
    ASSERT_TRUE(ViewList().isValid());
    EXPECT_TRUE(ViewList().toStringList().isEmpty());
    // Gives a queued call time to run, so that a count of 0 means no call was made and not merely
    // none yet.
    Settle();
    EXPECT_EQ(Updates(), 0);
}

TEST_F(ScoreArchive, OfTwoArchivesTheFirstByNameIsRead) {
    // Written in reverse name order, and with different pages, so the result shows which archive
    // was taken: two pages can come only from a.score.
    WriteBytes(folder.path() / "b.score", WriteTar({{"1.png", SolidPng(Qt::red)}}, false));
    WriteBytes(folder.path() / "a.score", WriteTar({{"1.png", SolidPng(Qt::green)}, {"2.png", SolidPng(Qt::blue)}}, true));
    Load();
    EXPECT_EQ(controller->Images(), (QStringList{DataUrl(SolidPng(Qt::green)), DataUrl(SolidPng(Qt::blue))}));
}

// Each page file at the place its number gives, whatever the others are
// called: the page shown under a number is the file with that number.
struct PlaceCase {
    const char* name;
    std::vector<std::string> files;  // in archive order; the i-th gets colour i
    // The value is really a colour index, the same as the file index for the first six files. From
    // the seventh on the colours repeat, so file 6, page 13 of the long case, is listed as 0.
    std::vector<int> shown;          // for each list index, the file shown there (-1: none)
    // Page numbers counted from 1, unlike the places in shown.
    std::vector<int> missing;
    std::vector<const char*> said;  // in the one message at load; none: no message
};

const QColor kColours[] = {Qt::red, Qt::green, Qt::blue, Qt::yellow, Qt::cyan, Qt::magenta};

class PagePlaces : public ScoreArchive, public ::testing::WithParamInterface<PlaceCase> {};

TEST_P(PagePlaces, EachPageStandsAtItsNumberAndWhatIsNotShownIsSaid) {
    const PlaceCase& c = GetParam();
    std::vector<TarEntry> entries;
    // Entries keep the order of files, which matters where two files carry the same number.
    for (size_t i = 0; i < c.files.size(); ++i) entries.push_back({c.files[i], SolidPng(kColours[i % 6])});
    WriteBytes(folder.path() / "s.score", WriteTar(entries, false));
    Load();
    QStringList expected;
    for (const int file : c.shown) expected << (file < 0 ? QString() : DataUrl(SolidPng(kColours[file])));
    EXPECT_EQ(controller->Images(), expected);
    EXPECT_EQ(ViewList().toStringList(), expected);
    EXPECT_EQ(controller->MissingPages(), c.missing);
    // The early return keeps the checks below from indexing an empty list. messages.front() is
    // evaluated only when the expectation fails, and then there is an element.
    if (c.said.empty()) {
        EXPECT_TRUE(messages.empty()) << messages.front();
        return;
    }
    // However many gaps and odd files there are, one load tells them together in a single message.
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_TRUE(messages[0].starts_with(std::string(qt::kMissingPagesTitle) + ": ")) << messages[0];
    for (const char* text : c.said) EXPECT_NE(messages[0].find(text), std::string::npos) << text << "\n" << messages[0];
}

// OddPagesTo(41) gives 21 files, p1.png to p41.png, and so leaves the 20 even pages from 2 to 40
// missing. The message names the first eight and counts the other 12.
std::vector<std::string> OddPagesTo(int last) {
    std::vector<std::string> files;
    for (int page = 1; page <= last; page += 2) files.push_back("p" + std::to_string(page) + ".png");
    return files;
}

// The list ends at the highest accepted number: files 1, 5 and 7 give seven places, with 2 to 4
// told as a run and 6 alone. Files without a usable number, repeated numbers and numbers past the
// limit take no place and leave no gap, but each is named in the message.
INSTANTIATE_TEST_SUITE_P(
    Cases, PagePlaces,
    ::testing::Values(
        PlaceCase{"Whole", {"page3.png", "page1.png", "page2.png"}, {1, 2, 0}, {}, {}},
        PlaceCase{"OneGap",
                  {"s/page1.png", "s/page2.png", "s/page3.png", "s/page5.png", "s/page6.png"},
                  {0, 1, 2, -1, 3, 4},
                  {4},
                  {"The score has no page 4:", "s.score\" holds no page file with that number",
                   "Previous and Next pass over it."}},
        PlaceCase{"TwoGaps", {"1.png", "3.png", "5.png"}, {0, -1, 1, -1, 2}, {2, 4}, {"The score has no pages 2 and 4:"}},
        PlaceCase{"ARunAndAGap",
                  {"1.png", "5.png", "7.png"},
                  {0, -1, -1, -1, 1, -1, 2},
                  {2, 3, 4, 6},
                  {"no pages 2 to 4 and 6:"}},
        PlaceCase{"NoPageOne", {"2.png", "3.png"}, {-1, 0, 1}, {1}, {"no page 1:"}},
        PlaceCase{"ManyGapsAreCounted",
                  OddPagesTo(41),
                  {0, -1, 1, -1, 2, -1, 3, -1, 4, -1, 5, -1, 0, -1, 1, -1, 2, -1, 3, -1, 4,
                   -1, 5, -1, 0, -1, 1, -1, 2, -1, 3, -1, 4, -1, 5, -1, 0, -1, 1, -1, 2},
                  {2, 4, 6, 8, 10, 12, 14, 16, 18, 20, 22, 24, 26, 28, 30, 32, 34, 36, 38, 40},
                  {"no pages 2, 4, 6, 8, 10, 12, 14, 16 and 12 more:"}},
        // The first in the archive is the page; the other is named.
        PlaceCase{"TwoFilesOfOneNumber",
                  {"b/page1.png", "a/page1.png", "page2.png"},
                  {0, 2},
                  {},
                  {"\"a/page1.png\" has the number of a page before it in the archive and is not shown."}},
        PlaceCase{"UnnumberedFiles",
                  {"b/cover.png", "1.png", "a/title.png", "page0.png"},
                  {1},
                  {},
                  {"\"b/cover.png\" carries no page number", "\"a/title.png\" carries no page number",
                   "\"page0.png\" carries no page number"}},
        // Past the page limit a number is no page: no list of 100000.
        PlaceCase{"ANumberPastThePageLimit",
                  {"page1.png", "page100000.png", "page2.png"},
                  {0, 2},
                  {},
                  {"\"page100000.png\" is numbered past the 2000 pages a score may have and is not shown."}}),
    [](const auto& info) { return std::string(info.param.name); });

struct BadArchive {
    const char* name;
    QByteArray bytes;
};

class UnreadableArchives : public ScoreArchive, public ::testing::WithParamInterface<BadArchive> {};

TEST_P(UnreadableArchives, GiveAnOpenWarningAndNoPages) {
    WriteBytes(folder.path() / "show.score", GetParam().bytes);
    // Must exist before Load(), because only messages sent during its lifetime are recorded.
    MessageLog log;
    Load();
    EXPECT_TRUE(log.Contains("Failed to open in-memory archive:"));
    EXPECT_TRUE(controller->Images().isEmpty());
    EXPECT_TRUE(ViewList().toStringList().isEmpty());
}

// One file has no bytes at all; the other is as long as four 512-byte TAR blocks, so it fails for
// its content and not for being too short for a header.
INSTANTIATE_TEST_SUITE_P(Cases, UnreadableArchives,
                         ::testing::Values(BadArchive{"Empty", QByteArray()},
                                           BadArchive{"NotAnArchive", QByteArray(2048, 'x')}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ScoreArchive, ADamagedArchiveKeepsThePagesBeforeTheDamage) {
    const QByteArray p1 = SolidPng(Qt::red), p2 = SolidPng(Qt::green);
    // The cut below is counted in blocks. A PNG over 512 bytes would take a second data block and
    // move the cut into an earlier entry.
    ASSERT_LT(p1.size(), 512);
    ASSERT_LT(p2.size(), 512);
    // Each small entry takes a 512-byte header and one 512-byte data block;
    // the cut falls into the third entry's header.
    const QByteArray tar = WriteTar({{"1.png", p1}, {"2.png", p2}, {"3.png", SolidPng(Qt::blue)}}, false);
    // The first two entries fill bytes 0 to 2047, so 2148 bytes leave 100 of the third header.
    WriteBytes(folder.path() / "show.score", tar.left(2 * 1024 + 100));
    Load();
    EXPECT_EQ(controller->Images(), (QStringList{DataUrl(p1), DataUrl(p2)}));
}

struct LimitCase {
    const char* name;
    // The cases fill this in the order size of the archive file, bytes of the pages together,
    // number of pages.
    ScoreArchiveLimits limits;
    std::vector<int> shown;  // for each list index, the page shown there (0: none)
    // Part of the Qt log message expected, not of an error signal.
    const char* warning;
};

class ScoreLimits : public ScoreArchive, public ::testing::WithParamInterface<LimitCase> {};

// Three pages of known sizes; a limit stops the reading where it is passed.
TEST_P(ScoreLimits, StopReadingAndKeepWhatWasRead) {
    const QByteArray pages[] = {SolidPng(Qt::red), SolidPng(Qt::green), SolidPng(Qt::blue)};
    WriteBytes(folder.path() / "show.score",
               WriteTar({{"3.png", pages[2]}, {"1.png", pages[0]}, {"2.png", pages[1]}}, false));
    MessageLog log;
    // A copy, since GetParam() is const and the PNG sizes are known only after encoding.
    ScoreArchiveLimits limits = GetParam().limits;
    // Byte limits given as -1 stand for "the first two pages and one byte".
    if (limits.pageBytes < 0) limits.pageBytes = pages[2].size() + pages[0].size() + 1;
    Load(limits);
    QStringList expected;
    for (const int page : GetParam().shown) expected << (page == 0 ? QString() : DataUrl(pages[page - 1]));
    EXPECT_EQ(controller->Images(), expected);
    EXPECT_TRUE(log.Contains(GetParam().warning));
}

// In PageBytes pages 3 and 1 fit and page 2 goes over, so the list has three places with the
// second empty. In ArchiveFile three entries need at least 3 * 1024 = 3072 bytes, past the 1000
// allowed, so no page is read.
INSTANTIATE_TEST_SUITE_P(
    Cases, ScoreLimits,
    // Archive order: pages 3 and 1 are read before a limit is passed; with a
    // limit of 2 pages, page 3 is also numbered past it.
    ::testing::Values(LimitCase{"PageCount", {std::int64_t{1} << 20, std::int64_t{1} << 20, 2}, {1}, "more than 2 pages"},
                      LimitCase{"PageBytes", {std::int64_t{1} << 20, -1, 10}, {1, 0, 3}, "the rest are left out"},
                      LimitCase{"ArchiveFile", {1000, std::int64_t{1} << 20, 10}, {}, "not read"}),
    [](const auto& info) { return std::string(info.param.name); });

struct PageNumberCase {
    const char* name;
    int page;
};

class PageNumbers : public ::testing::TestWithParam<PageNumberCase> {};

// A result of 0 means the name carries no usable page number.
TEST_P(PageNumbers, ComeFromTheDigitsBeforeTheExtension) {
    EXPECT_EQ(ScoreViewController::PageNumberOf(QString::fromLatin1(GetParam().name)), GetParam().page);
}

// Digits in a folder name do not count, so "2/scan.png" gives 0, and of several groups the one
// next to the extension wins, so "p3.v2.png" gives 2. The eleven digits of the last name exceed a
// 32-bit int and give 0 instead of a wrapped number.
INSTANTIATE_TEST_SUITE_P(Names, PageNumbers,
                         ::testing::Values(PageNumberCase{"pages/page12.png", 12}, PageNumberCase{"07.png", 7},
                                           PageNumberCase{"cover.png", 0}, PageNumberCase{"2/scan.png", 0},
                                           PageNumberCase{"p3.v2.png", 2},
                                           PageNumberCase{"page99999999999.png", 0}));

// No archive is loaded, so the index is plainly page - 1 without a check against the list: page 7
// gives 6 on an empty list, and page 0 gives -1.
TEST_F(ScoreArchive, SetCurrentPageSetsTheZeroBasedIndex) {
    Load();
    for (const auto& [page, index] : {std::pair{1, 0}, std::pair{0, -1}, std::pair{7, 6}}) {
        controller->SetCurrentPage(page);
        EXPECT_EQ(item->property("currentIndex").toInt(), index) << "page " << page;
    }
}

// Page turns: the view asks, the controller moves the real player.
struct TurnCase {
    const char* name;
    int page;
    bool playing;
    const char* song;
    bool moved;  // to the page's tick
    // Compared only when moved is true; the other cases leave it at 0.
    uint32_t tick;
    // The state expected after the turn, not before it.
    PlayerState state;
};

class PageTurns : public ::testing::TestWithParam<TurnCase> {
protected:
    PageTurns() : item(MakeScoreItem(engine)) {}
    // Same order as in ScoreArchive: the controller, then its item, while the show and the engine
    // still exist.
    ~PageTurns() override {
        controller.reset();
        delete item;
    }
    QQmlApplicationEngine engine;
    QQuickItem* item;
    PagedShow show;
    std::unique_ptr<ScoreViewController> controller;
};

TEST_P(PageTurns, MoveThePlayerToWhereThePageBegins) {
    const TurnCase& c = GetParam();
    controller = std::make_unique<ScoreViewController>(item, show.player, show.Folder(), &engine);
    // Bar 2 of song 1, within page 1. Starting away from 0 lets a wrong jump to the song's start
    // be noticed.
    show.player->Seek(1920);
    if (c.playing) {
        show.player->Play();
        // Advances the playing engine a little, so the turn meets a player in motion.
        show.engine.Step(*show.player, 4);
    }
    // Invoking a signal by name emits it, just as the view does when a page is asked for; false
    // would mean the item lacks it.
    ASSERT_TRUE(QMetaObject::invokeMethod(item, "pageChanged", Q_ARG(int, c.page)));
    EXPECT_EQ(show.player->GetCurrentSongNumber(), c.song);
    EXPECT_EQ(show.player->GetState(), static_cast<unsigned char>(c.state));
    if (c.moved) {
        EXPECT_EQ(show.player->GetTickIndex(), c.tick);
    } else {
        // Where it was: a few clocks past bar 2.
        EXPECT_GE(show.player->GetTickIndex(), 1920u);
        // 2400 is one beat of 480 ticks past 1920, room enough for the steps taken while playing.
        EXPECT_LT(show.player->GetTickIndex(), 2400u);
    }
    // The view follows the player's page event, never the request.
    EXPECT_EQ(item->property("currentIndex").toInt(), 0);
    // A case may end with the player still running, so it is stopped before the fixture is taken
    // down.
    show.player->Stop();
}

// Pages 2 and 3 begin at 9600 in song 1 and 3840 in song 2, and a turn across songs keeps playing.
// No song has page 9 or 0: the position stays, but a playing player is paused while a stopped one
// remains stopped.
INSTANTIATE_TEST_SUITE_P(
    Cases, PageTurns,
    ::testing::Values(TurnCase{"SameSongStopped", 2, false, "1", true, 9600, PlayerState::Stopped},
                      TurnCase{"OtherSongWhilePlaying", 3, true, "2", true, 3840, PlayerState::Playing},
                      TurnCase{"UnknownPageWhilePlaying", 9, true, "1", false, 0, PlayerState::Paused},
                      TurnCase{"PageZeroStopped", 0, false, "1", false, 0, PlayerState::Stopped}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace zarn::test
