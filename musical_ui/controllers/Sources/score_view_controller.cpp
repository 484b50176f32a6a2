#include "musical_ui/controllers/Sources/score_view_controller.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QMetaObject>
#include <QQuickItem>
#include <QRegularExpression>
#include <algorithm>
#include <exception>

#include "kit/log_text.h"
#include "musical_ui/controllers/Sources/qml_invoke.h"
#include "player_core/Sources/interface/interface.h"

namespace zarn::qt {

namespace {

const QString kDataUrlPrefix = QStringLiteral("data:image/png;base64,");

// The whole file, or empty bytes and the reason when it cannot be read or is
// larger than the limit.
QByteArray ReadArchiveFile(const QString& path, std::int64_t limit, std::vector<std::string>& problems) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        problems.push_back("it cannot be opened (" + file.errorString().toStdString() + ")");
        return {};
    }
    if (file.size() > limit) {
        problems.push_back("it is larger than " + std::to_string(limit) + " bytes and was not read");
        return {};
    }
    QByteArray bytes = file.readAll();
    if (bytes.size() != file.size()) {
        problems.push_back("it could not be read (" + file.errorString().toStdString() + ")");
        return {};
    }
    return bytes;
}

// Built in one allocation: the pages are large and there may be many.
QString DataUrlOf(const QByteArray& png) {
    const QByteArray base64 = png.toBase64();
    QString url;
    url.reserve(kDataUrlPrefix.size() + base64.size());
    url += kDataUrlPrefix;
    url += QLatin1String(base64);
    return url;
}

// "page 4", "pages 4 and 7", "pages 2 to 5, 9 and 12": runs of pages in
// ranges, and past a handful of runs only how many more there are, so a
// sparse score does not make a message of hundreds of numbers.
std::string PagesText(const std::vector<int>& pages) {
    constexpr size_t kRunsNamed = 8;
    std::vector<std::string> runs;
    size_t more = 0;
    for (size_t i = 0; i < pages.size();) {
        size_t end = i;
        while (end + 1 < pages.size() && pages[end + 1] == pages[end] + 1) ++end;
        if (runs.size() < kRunsNamed) {
            runs.push_back(end == i ? std::to_string(pages[i])
                                    : std::to_string(pages[i]) + " to " + std::to_string(pages[end]));
        } else {
            more += end - i + 1;
        }
        i = end + 1;
    }
    std::string text = pages.size() == 1 ? "page " : "pages ";
    for (size_t i = 0; i < runs.size(); ++i) {
        if (i > 0) text += (i + 1 == runs.size() && more == 0) ? " and " : ", ";
        text += runs[i];
    }
    if (more > 0) text += " and " + std::to_string(more) + " more";
    return text;
}

// An entry name is outside bytes.
std::string Quoted(const QString& name) {
    std::string quoted(1, '"');
    quoted += kit::EscapeForLog(name.toStdString());
    quoted += '"';
    return quoted;
}

// The lines about page files not shown, the first few in full.
std::string LeftOutText(const std::vector<std::string>& leftOut) {
    constexpr size_t kNamed = 5;
    std::string text;
    for (size_t i = 0; i < leftOut.size() && i < kNamed; ++i) text += " " + leftOut[i];
    if (leftOut.size() > kNamed) {
        const size_t more = leftOut.size() - kNamed;
        // Appended piece by piece: GCC 12 at -O3 warns falsely (-Wrestrict) on " " + a temporary.
        text.append(" ").append(std::to_string(more));
        text.append(more == 1 ? " more page file is" : " more page files are");
        text.append(" not shown for one of these reasons.");
    }
    return text;
}

}  // namespace

ScoreViewController::ScoreViewController(QQuickItem* scoreItem, std::shared_ptr<Interface> player,
                                         std::filesystem::path showFolder, QQmlApplicationEngine* engine,
                                         score_archive::ScoreArchiveLimits limits)
    : QmlController(scoreItem, engine), player(std::move(player)), showFolder(std::move(showFolder)), limits(limits) {
    ConnectByName(scoreItem, SIGNAL(pageChanged(int)), this, SLOT(currentPageChanged_(int)));
}

ScoreViewController::~ScoreViewController() = default;

int ScoreViewController::PageNumberOf(const QString& name) {
    static const QRegularExpression pattern(QStringLiteral("(\\d+)(?=\\.\\w+$)"));
    const QRegularExpressionMatch match = pattern.match(name);
    if (!match.hasMatch()) return 0;
    bool ok = false;
    const int number = match.captured(1).toInt(&ok, 10);
    return ok ? number : 0;
}

void ScoreViewController::UpdateImages() {
    const QDir folder(QString::fromStdString(showFolder.string()));
    // By name, so that of two archives the same one wins on every load.
    const QStringList found = folder.entryList({QStringLiteral("*.score")}, QDir::Files, QDir::Name);
    if (found.isEmpty()) {
        qDebug() << "No .score file found.";
        if (qmlObject) {
            qmlObject->setProperty("scoreDamaged", false);
            qmlObject->setProperty("imageListModel", QStringList());
        }
        return;
    }
    const QString path = folder.filePath(found.first());
    std::vector<std::string> problems;
    archiveBytes = ReadArchiveFile(path, limits.archiveBytes, problems);
    if (problems.empty()) problems = ReadPages();
    BuildImageList();
    if (qmlObject) {
        // Before the list, so the view never counts the pages read as the
        // whole score. The same item serves every show load.
        qmlObject->setProperty("scoreDamaged", !problems.empty());
        qmlObject->setProperty("imageListModel", imageList);
        // Runs from the event loop, after the view has taken the new list.
        QMetaObject::invokeMethod(qmlObject, "updateImages", Qt::QueuedConnection);
    }
    if (!problems.empty()) {
        ReportUnreadScore(path, problems);
    } else if (!missingPages.empty() || !leftOut.empty()) {
        ReportMissingPages(path);
    }
}

void ScoreViewController::ReportUnreadScore(const QString& path, const std::vector<std::string>& problems) {
    // The Score tab alone would show "No Score" or a score that stops short:
    // the operator is told which file failed and what is shown instead.
    std::string message = "The score \"" + path.toStdString() + "\" could not be read in full: ";
    for (size_t i = 0; i < problems.size(); ++i) message += (i ? "; " : "") + problems[i];
    if (!message.empty() && message.back() != '.') message += '.';
    const auto shown = static_cast<size_t>(PagesShown());
    message += shown == 0 ? " The Score tab shows no pages."
                          : " The Score tab shows the " + std::to_string(shown) + (shown == 1 ? " page" : " pages") +
                                " read before the problem.";
    // The pages after the damage are unknown, so no gap is named; a page
    // file read but not shown is.
    message += LeftOutText(leftOut);
    qWarning().noquote() << QString::fromStdString(message);
    emit error(message, kUnreadScoreTitle);
}

std::vector<std::string> ScoreViewController::ReadPages() {
    const std::string_view bytes(archiveBytes.constData(), static_cast<size_t>(archiveBytes.size()));
    return score_archive::ReadScoreArchive(bytes, limits, [this](score_archive::ScorePage&& page) {
        const QString name = QString::fromUtf8(page.name);
        pageList.push_back({PageNumberOf(name), name, DataUrlOf(QByteArray::fromStdString(page.bytes))});
    });
}

void ScoreViewController::ReportMissingPages(const QString& path) {
    // Said once, at load: the Score tab alone would only show an empty page
    // when the music reaches one.
    std::string message;
    if (!missingPages.empty()) {
        const bool one = missingPages.size() == 1;
        message = "The score has no " + PagesText(missingPages) + ": the archive \"" + path.toStdString() + "\" holds no " +
                  (one ? "page file with that number" : "page files with those numbers") +
                  ". The Score tab shows no image for " + (one ? "it" : "them") +
                  ", and Previous and Next pass over " + (one ? "it." : "them.");
    } else {
        message = "Some page files of the score \"" + path.toStdString() + "\" are not shown.";
    }
    message += LeftOutText(leftOut);
    qWarning().noquote() << QString::fromStdString(message);
    emit error(message, kMissingPagesTitle);
}

void ScoreViewController::BuildImageList() {
    // Stable: of two files with one number the first in the archive is the
    // page shown.
    std::stable_sort(pageList.begin(), pageList.end(),
                     [](const Page& a, const Page& b) { return a.number < b.number; });
    // A number is a place in the list: one past the page limit is no page,
    // so a stray "page100000.png" cannot make a list of a hundred thousand.
    int last = 0;
    for (const Page& page : pageList) {
        if (page.number >= 1 && page.number <= limits.pages) last = page.number;
    }
    imageList = QStringList(last, QString());
    for (const Page& page : pageList) {
        if (page.number < 1) {
            leftOut.push_back(Quoted(page.name) + " carries no page number of 1 or more and is not shown.");
        } else if (page.number > limits.pages) {
            leftOut.push_back(Quoted(page.name) + " is numbered past the " + std::to_string(limits.pages) +
                              " pages a score may have and is not shown.");
        } else if (!imageList[page.number - 1].isEmpty()) {
            leftOut.push_back(Quoted(page.name) + " has the number of a page before it in the archive and is not shown.");
        } else {
            imageList[page.number - 1] = page.dataUrl;
        }
    }
    for (int i = 0; i < last; ++i) {
        if (imageList[i].isEmpty()) missingPages.push_back(i + 1);
    }
}

int ScoreViewController::PagesShown() const {
    return static_cast<int>(std::count_if(imageList.begin(), imageList.end(), [](const QString& url) { return !url.isEmpty(); }));
}

void ScoreViewController::SetCurrentPage(int page) {
    if (qmlObject) qmlObject->setProperty("currentIndex", page - 1);
}

void ScoreViewController::currentPageChanged_(int newIndex) {
    // A page the score does not map, or a player that fails, moves nothing;
    // a player paused before the failure stays paused.
    try {
        if (!player) return;
        const bool wasPlaying = player->GetIsPlaying();
        if (wasPlaying) player->Pause(false);
        const auto [songNumber, tick] = player->LookupPage(static_cast<unsigned int>(newIndex));
        if (songNumber == player->GetCurrentSongNumber()) {
            player->Seek(tick);
        } else {
            player->LoadSongAtTime(songNumber, tick);
        }
        if (wasPlaying) player->Play();
    } catch (const std::exception&) {
    }
}

}  // namespace zarn::qt
