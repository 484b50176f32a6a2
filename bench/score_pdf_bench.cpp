// The score view's archive reading and the PDF report, offscreen.
//
// UpdateImages: 50, 200 and 500 pages of 300 KB, plain and gzip TAR: time
// and the growth of the peak resident set over the run, also as a multiple
// of the archive's size. Targets at 200 pages: under 2 s and under 4 x the
// archive.
// Export: 100, 1,000 and 10,000 events over 30 songs, to an A4 PDF. Target
// at 1,000 events: under 5 s. BuildHtml: the HTML alone.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <QApplication>
#include <QQmlApplicationEngine>
#include <QQmlComponent>
#include <QQuickItem>
#include <QRandomGenerator>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/Sources/kestrun2/ke2_audio_interface.h"
#include "musical_ui/controllers/Sources/export_manager.h"
#include "musical_ui/controllers/Sources/score_view_controller.h"
#include "musical_ui/controllers/Sources/show_manager.h"
#include "musical_ui/tests/main_window/test_engine.h"
#include "musical_ui/tests/score_pdf/score_archive_writer.h"
#include "tests/support/changelogs/change_log_builder.h"
#include "tests/support/shows/show_builder.h"
#include "tests/support/shows/show_folder.h"
#include "tests/support/temp_dir.h"

namespace {

// Scans /proc/self/status for the first line that begins with `field` and returns the number after
// it. std::stol skips the padding and stops at the unit, so "VmRSS:   2048 kB" gives 2048. The
// colon belongs in `field`, since stol would throw on it. 0 when no line matches.
long StatusKilobytes(const char* field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind(field, 0) == 0) return std::stol(line.substr(std::string(field).size()));
    }
    return 0;
}

// Makes the kernel's peak resident set start again from the current one.
void ResetPeakRss() { std::ofstream("/proc/self/clear_refs") << "5"; }

// Builds the item from inline QML, so no .qml file is needed. It gets no parent, so the caller
// owns it; null when the QML does not compile or its root is not an Item.
QQuickItem* MakeScoreItem(QQmlEngine& engine) {
    QQmlComponent component(&engine);
    component.setData(
        "import QtQuick\nItem { property var imageListModel: null; property int currentIndex: 0;"
        " signal pageChanged(int value); function updateImages() {} }",
        QUrl());
    return qobject_cast<QQuickItem*>(component.create());
}

// The archive is written once, before the timed loop; each pass then reads it with a new
// controller, while the engine and the item are shared by all passes.
void BM_UpdateImages(benchmark::State& state) {
    const int pages = static_cast<int>(state.range(0));
    const bool gzip = state.range(1) != 0;
    zarn::test::TempDir folder;
    {
        std::vector<zarn::test::TarEntry> entries;
        // Seeded with the page count, so a case gets the same bytes on every run. Random bytes
        // hardly compress, which keeps the gzip archive about as large as the plain one.
        QRandomGenerator random(pages);
        for (int page = 1; page <= pages; ++page) {
            QByteArray bytes(300 * 1024, Qt::Uninitialized);
            // fillRange counts 32-bit words, not bytes: 300 * 1024 / 4 = 76,800 words fill one
            // page.
            random.fillRange(reinterpret_cast<quint32*>(bytes.data()), bytes.size() / 4);
            entries.push_back({"page" + std::to_string(page) + ".png", bytes});
        }
        const QByteArray archive = zarn::test::WriteTar(entries, gzip);
        // The temporary stream closes at the end of this statement, so the file is complete before
        // its size is taken below.
        std::ofstream(folder.path() / "show.score", std::ios::binary).write(archive.constData(), archive.size());
    }
    const double archiveMb = static_cast<double>(std::filesystem::file_size(folder.path() / "show.score")) / (1 << 20);
    QQmlApplicationEngine engine;
    std::unique_ptr<QQuickItem> item(MakeScoreItem(engine));
    double growthMb = 0;
    qsizetype pagesRead = 0;
    for (auto _ : state) {
        // The heap gives back what earlier runs freed, so it cannot hide this
        // run's growth.
        malloc_trim(0);
        // The order matters: trim the heap, lower the peak to the current resident size, then read
        // that size. VmHWM minus `before` is then the growth of this pass alone.
        ResetPeakRss();
        const long before = StatusKilobytes("VmRSS:");
        {
            // The controller lives only in this block, so its teardown is part of the pass. The
            // peak read afterwards still includes what it held, because VmHWM does not fall when
            // memory is freed.
            zarn::qt::ScoreViewController controller(item.get(), nullptr, folder.path(), &engine);
            controller.UpdateImages();
            pagesRead = controller.Images().size();
            // The item outlives the controller, so its model property is emptied while the
            // controller still exists.
            item->setProperty("imageListModel", QVariant());
        }
        // Both figures are in kB, hence the division by 1024. The largest growth of the passes is
        // kept, not the mean.
        growthMb = std::max(growthMb, static_cast<double>(StatusKilobytes("VmHWM:") - before) / 1024);
    }
    state.counters["pages_read"] = static_cast<double>(pagesRead);
    state.counters["archive_MB"] = archiveMb;
    state.counters["peak_rss_growth_MB"] = growthMb;
    state.counters["growth_per_archive"] = growthMb / archiveMb;
}

BENCHMARK(BM_UpdateImages)
    ->ArgsProduct({{50, 200, 500}, {0, 1}})
    ->ArgNames({"pages", "gzip"})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2);

// 30 songs of 40 bars; the events spread evenly over them, each kind in turn.
class ReportShow {
public:
    // The division rounds down: 1,000 events give 33 per song, 990 in all, and fewer than 30 give
    // none. Dividing the song by perSong + 1 keeps the last event inside it: with 33, step is
    // 76,800 / 34 = 2,258, the last tick is 32 * 2,258 + 30 = 72,286, and a region of half a step
    // from there still ends before 76,800.
    explicit ReportShow(int events) {
        constexpr uint32_t kLength = 40 * 1920;
        std::vector<zarn::test::SongDef> songs;
        zarn::test::ChangeLogBuilder log("S");
        const int perSong = events / 30;
        for (int song = 1; song <= 30; ++song) {
            const std::string number = std::to_string(song);
            songs.push_back({number, "Song " + number, 480, kLength});
            log.Song(number, "Song " + number, 480, kLength);
            const uint32_t step = kLength / static_cast<uint32_t>(perSong + 1);
            for (int i = 0; i < perSong; ++i) {
                const uint32_t tick = step * static_cast<uint32_t>(i) + 30;
                switch (i % 4) {
                    case 0: log.Marker(tick, "Marker " + std::to_string(i)); break;
                    case 1: log.Vamp(tick, tick + step / 2, 2); break;
                    case 2: log.Caesura(tick, 1); break;
                    default: log.Click(tick, tick + step / 2, 8); break;
                }
            }
        }
        // Both files go into the show folder before the player is constructed on it.
        zarn::test::WriteShowDataFile(show.path(), "S.showdata", zarn::test::BuildShow("S", songs));
        zarn::test::WriteChangeLogFile(show.path(), "S-1.0.logdata", log.Build());
        player = std::make_shared<zarn::Ke2AudioInterface>(show.path().string(), data.path().string(), nullptr,
                                                           engine.Environment());
        manager = std::make_shared<zarn::ShowManager>(player, [](const std::string&) {});
    }

    // Members are destroyed in reverse order, so the manager and the player go before the engine
    // whose environment the player was given, and before the two folders it was given paths to.
    // Keep the folders first.
    zarn::test::TempDir show;
    zarn::test::TempDir data;
    zarn::test::TestEngine engine;
    std::shared_ptr<zarn::Ke2AudioInterface> player;
    std::shared_ptr<zarn::ShowManager> manager;
};

// Building the show and the player is not timed. The report must exist when the loop ends, because
// file_size throws on a missing file.
void BM_Export(benchmark::State& state) {
    ReportShow show(static_cast<int>(state.range(0)));
    const QString pdf = QString::fromStdString((show.data.path() / "report.pdf").string());
    for (auto _ : state) {
        // A new manager for each pass, so its construction counts towards the time.
        zarn::qt::ExportManager(show.manager, show.player, 55037, "Show", QUrl::fromLocalFile(pdf), "Kestrun",
                                "Customer", "id")
            .Export();
    }
    state.counters["pdf_KB"] = static_cast<double>(std::filesystem::file_size(pdf.toStdString())) / 1024;
}

BENCHMARK(BM_Export)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(1);

// The HTML alone, without layout and printing.
void BM_BuildHtml(benchmark::State& state) {
    ReportShow show(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        // The URL stays empty because this case asks only for the HTML; the other arguments match
        // BM_Export, so the difference between the two is roughly layout and printing.
        benchmark::DoNotOptimize(zarn::qt::ExportManager(show.manager, show.player, 55037, "Show", QUrl(), "Kestrun",
                                                         "Customer", "id")
                                     .BuildHtml());
    }
}

BENCHMARK(BM_BuildHtml)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
    // Both variables must be set before QApplication is constructed, since it picks the platform
    // plugin then. It also removes the arguments Qt knows from argv before the benchmark library
    // parses the rest.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QT_QUICK_BACKEND", "software");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
