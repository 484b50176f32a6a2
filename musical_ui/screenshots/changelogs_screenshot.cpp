// changelogs_screenshot <download png> <manager png> <unlinked manager png>
// <failed manager png>: the show download window while the fake service drips
// a file into a show folder, and the change-log manager of the main window on
// the demo show, under X: linked to the service, with its local row selected
// and marked as the one loaded; unlinked, saying so where the server rows
// would be; and linked while the service answers with an error, saying why
// the server rows are missing. Each picture is checked at its bar and panel,
// its rows or its notice.
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "kestrun2/Sources/kestrun_player_factory.h"
#include "musical_ui/Sources/web_identity.h"
#include "musical_ui/controllers/Sources/changelog_manager_controller.h"
#include "musical_ui/controllers/Sources/musical_main_controller.h"
#include "musical_ui/controllers/Sources/show_downloader_controller.h"
#include "musical_ui/screenshots/demo_show_session.h"
#include "tests/support/http/fake_http_server.h"
#include "tests/support/http/scoped_service_endpoints.h"
#include "tests/support/quick/pixel_probes.h"
#include "tests/support/temp_dir.h"

namespace {

using zarn::test::HttpReply;

// The picture file keeps the grab's own size, while the probes are compared on a copy scaled to
// the window's logical size, the units the callers' item rectangles are in. A grab of 1600 x 1200
// from an 800 x 600 window is thus probed at 800 x 600. With no probes, only a failed grab or
// write is a problem.
QStringList Save(QQuickWindow* window, const char* path, const std::vector<zarn::test::PixelProbe>& probes) {
    const QImage image = zarn::test::SaveScreenshot(window, QString::fromLocal8Bit(path));
    if (image.isNull()) return {QStringLiteral("cannot grab or write %1").arg(path)};
    const QImage scaled = image.scaled(window->size());
    QStringList problems = zarn::test::CheckProbes(scaled, probes);
    std::printf("%s: %d x %d, %s\n", path, image.width(), image.height(), problems.isEmpty() ? "ok" : "FAILED");
    return problems;
}

// Hands the controller a ready plan of one file and takes the picture while that file is still
// arriving. A missing window, bar or panel ends it early with that single problem.
QStringList DownloadPicture(QQmlApplicationEngine& engine, zarn::test::FakeHttpServer& server, const char* path) {
    server.Route("POST", "/getshowinfo",
                 HttpReply::Bytes(200, R"({"show_info":{"customer_name":"Demo","show_name":"Demo Show","license_id":"L1"}})"));
    // Slow enough to be caught half way.
    server.Route("GET", "/files/song.mid",
                 HttpReply::Generated(200, 400000, 9).Drip(8000, std::chrono::milliseconds(40)));
    auto plan = std::make_unique<DownloadPlan>();
    DownloadPlanEntry entry;
    entry.file_type = "SONG";
    entry.destination = "data/song.mid";
    // The same number as the body the server generates, so the plan and the transfer agree on the
    // total.
    entry.size = 400000;
    entry.link = server.Origin() + "/files/song.mid";
    plan->entries.push_back(entry);

    // Declared before the controller, so that on return the controller goes first and the folder
    // it writes to is removed after it.
    zarn::test::TempDir folder;
    zarn::qt::ShowDownloaderController download(&engine, nullptr, nullptr, 1);
    auto* window = qobject_cast<QQuickWindow*>(download.GetQmlObject());
    if (!window) return {QStringLiteral("no download window")};
    download.Download(folder.path().string(), std::move(plan), false, zarn::WebIdentity{});
    QObject* bar = window->findChild<QObject*>(QStringLiteral("progressBar"));
    if (!bar) return {QStringLiteral("no progress bar")};
    // At 8000 bytes every 40 ms the file takes about two seconds, so 0.35 is passed after some 0.7
    // s. If progress never gets there, the picture is still taken after the time limit, and an
    // empty bar fails the fill probe.
    zarn::test::ProcessEventsUntil([&] { return bar->property("value").toDouble() > 0.35; }, 20000);
    // A condition that is never true makes this a plain wait with events running, here for the bar
    // to be drawn. It must stay short, or the download ends before the grab.
    zarn::test::ProcessEventsUntil([] { return false; }, 200);
    auto* barItem = qobject_cast<QQuickItem*>(bar);
    auto* panel = window->findChild<QQuickItem*>(QStringLiteral("statusPanel"));
    if (!barItem || !panel) return {QStringLiteral("no bar or panel")};
    const QRect barRect = zarn::test::SceneRect(barItem);
    const QRect panelRect = zarn::test::SceneRect(panel);
    QStringList problems =
        Save(window, path,
             {{QStringLiteral("bar fill"), barRect.left() + 6, barRect.center().y(), QColor("#26a5de"), 6},
              {QStringLiteral("panel"), panelRect.right() - 6, panelRect.bottom() - 6, QColor("#333333"), 3}});
    // The file is still under way here, so the transfer is stopped before the controller and the
    // folder go.
    download.Cancel_();
    return problems;
}

// The current-show file with or without the keys that link the show to
// the service, readable by its owner only.
void WriteLinkedCurrentShow(const std::string& dataFolder, bool linked) {
    const std::filesystem::path file = std::filesystem::path(dataFolder) / "current_show.zarn";
    // The stream is a temporary, closed at the end of this statement, so the whole text is on disk
    // before the permissions change and before a controller is built.
    std::ofstream(file, std::ios::trunc) << "[CurrentShow]\nfolderName=Demo Show\nshowName=Demo Show\n"
                                            "customerName=Demo\n"
                                         << (linked ? "accountHash=0a0b0c\neditorCode=a1b2\n" : "");
    std::filesystem::permissions(file, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
}

// Listing and Failing both write the linking keys and differ in the service's reply, 200 or 504.
// NotLinked leaves the keys out and expects no request, though a good reply stands ready.
enum class ServerState { Listing, NotLinked, Failing };

// Builds a main window of its own for each state, since the link is set up in the current-show
// file before the controller exists.
QStringList ManagerPicture(QQmlApplicationEngine& engine, zarn::test::FakeHttpServer& server, ServerState state,
                           const char* path) {
    const bool linked = state != ServerState::NotLinked;
    // The server is shared by all pictures, so each call sets the reply for its own state before
    // anything can ask.
    server.Route("POST", "/getavailablelogs",
                 state == ServerState::Failing
                     ? HttpReply::Bytes(504, "gateway time-out")
                     : HttpReply::Bytes(200, R"({"result":{"available_logs":[{"major":1,"minor":0,"update_time":1666893600},)"
                                             R"({"major":2,"minor":0,"update_time":1667000000}]}})"));
    zarn::qt::KestrunPlayerFactory product;
    product.performanceEssentialsEnabled = false;
    WriteLinkedCurrentShow(product.GetDataDirectoryPath(), linked);
    // Earlier pictures have already raised this count, so only its growth from here on tells
    // whether this window asked the service.
    const size_t requestsBefore = server.RequestCount();
    QStringList problems;
    // Keeps pointers to the engine and the product, so it is declared after the product and
    // destroyed before it.
    zarn::qt::MusicalMainController controller(&engine, &product);
    zarn::test::ProcessEventsUntil([] { return false; }, 500);
    controller.ShowChangelogManager_();
    zarn::qt::ChangelogManagerController* manager = controller.GetChangelogManager();
    QQuickWindow* window = zarn::test::WindowOf(manager);
    if (!window) return {QStringLiteral("no change-log manager window")};
    auto* local = window->findChild<QObject*>(QStringLiteral("localList"));
    auto* serverList = window->findChild<QObject*>(QStringLiteral("serverList"));
    auto* notice = serverList ? serverList->findChild<QQuickItem*>(QStringLiteral("listNotice")) : nullptr;
    auto* localRows = local ? local->findChild<QQuickItem*>(QStringLiteral("logList")) : nullptr;
    if (!localRows || !notice) return {QStringLiteral("no local list or no server notice")};
    // Selected before the wait below, so the highlighted row is drawn by the time of the grab.
    if (state == ServerState::Listing) local->setProperty("index", 0);
    // A fixed time rather than a condition, because in the unlinked state the expected outcome is
    // that no request comes.
    zarn::test::ProcessEventsUntil([] { return false; }, 1500);
    // Wrong both ways: a linked show that never asked, or an unlinked one that did. With 3
    // requests before and 3 after, NotLinked passes and Failing is reported.
    if ((server.RequestCount() > requestsBefore) != linked) problems << QStringLiteral("the service was asked wrongly");
    // The demo show's one change log is the one loaded.
    QQuickItem* firstRow = nullptr;
    // The list gives no item for a row it has not created. The pointer then stays null and the log
    // counts as not marked.
    QMetaObject::invokeMethod(localRows, "itemAtIndex", Q_RETURN_ARG(QQuickItem*, firstRow), Q_ARG(int, 0));
    auto* mark = firstRow ? firstRow->findChild<QQuickItem*>(QStringLiteral("loadedMark")) : nullptr;
    if (!mark || !mark->isVisible()) problems << QStringLiteral("the loaded log is not marked");
    if (state == ServerState::Listing) {
        auto* row = window->findChild<QQuickItem*>(QStringLiteral("selectedRow"));
        if (!row) return {QStringLiteral("no selected row")};
        const QRect rowRect = zarn::test::SceneRect(row);
        problems << Save(window, path,
                         {{QStringLiteral("selected row"), rowRect.right() - 8, rowRect.center().y(), QColor("#363636"), 4}});
        if (notice->isVisible()) problems << QStringLiteral("a notice over the server rows");
    } else {
        if (!notice->isVisible()) problems << QStringLiteral("no notice where the server rows would be");
        const QString expected = linked ? QStringLiteral("Server Logs Unavailable") : QStringLiteral("Show Not Linked");
        // Only the beginning is compared, so the text after it may vary, for instance with the
        // error.
        if (!notice->property("text").toString().startsWith(expected)) {
            problems << QStringLiteral("the notice does not begin with \"%1\"").arg(expected);
        }
        problems << Save(window, path, {});
    }
    window->close();
    return problems;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 5) {
        std::fprintf(stderr,
                     "usage: changelogs_screenshot <download png> <manager png> <unlinked manager png> "
                     "<failed manager png>\n");
        return 2;
    }
    zarn::test::DemoShowSession session(argc, argv);
    zarn::test::FakeHttpServer server;
    // In place before any controller is built, so requests go to the fake server. Being declared
    // last, it is undone first, while the server and session still exist.
    zarn::test::ScopedServiceEndpoints endpoints(server.Origin());

    QStringList problems;
    problems << DownloadPicture(session.engine(), server, argv[1]);
    // A problem in one picture does not stop the next: all are gathered and reported together at
    // the end.
    problems << ManagerPicture(session.engine(), server, ServerState::Listing, argv[2]);
    problems << ManagerPicture(session.engine(), server, ServerState::NotLinked, argv[3]);
    problems << ManagerPicture(session.engine(), server, ServerState::Failing, argv[4]);
    return zarn::test::ReportProblems(problems);
}
