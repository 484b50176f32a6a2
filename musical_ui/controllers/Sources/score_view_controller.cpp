#include "musical_ui/controllers/Sources/score_view_controller.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QMetaObject>
#include <QQuickItem>
#include <QRegularExpression>
#include <algorithm>
#include <exception>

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

}  // namespace

ScoreViewController::ScoreViewController(QQuickItem* scoreItem, std::shared_ptr<Interface> player,
                                         std::filesystem::path showFolder, QQmlApplicationEngine* engine,
                                         ScoreArchiveLimits limits)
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
    if (!problems.empty()) ReportUnreadScore(path, problems);
}

void ScoreViewController::ReportUnreadScore(const QString& path, const std::vector<std::string>& problems) {
    // The Score tab alone would show "No Score" or a score that stops short:
    // the operator is told which file failed and what is shown instead.
    std::string message = "The score \"" + path.toStdString() + "\" could not be read in full: ";
    for (size_t i = 0; i < problems.size(); ++i) message += (i ? "; " : "") + problems[i];
    if (!message.empty() && message.back() != '.') message += '.';
    const auto shown = static_cast<size_t>(imageList.size());
    message += shown == 0 ? " The Score tab shows no pages."
                          : " The Score tab shows the " + std::to_string(shown) + (shown == 1 ? " page" : " pages") +
                                " read before the problem.";
    qWarning().noquote() << QString::fromStdString(message);
    emit error(message, kUnreadScoreTitle);
}

std::vector<std::string> ScoreViewController::ReadPages() {
    const std::string_view bytes(archiveBytes.constData(), static_cast<size_t>(archiveBytes.size()));
    return ReadScoreArchive(bytes, limits, [this](ScorePage&& page) {
        pageList.push_back({PageNumberOf(QString::fromUtf8(page.name)), DataUrlOf(QByteArray::fromStdString(page.bytes))});
    });
}

void ScoreViewController::BuildImageList() {
    // Stable: pages of equal number keep their archive order.
    std::stable_sort(pageList.begin(), pageList.end(),
                     [](const Page& a, const Page& b) { return a.number < b.number; });
    for (const Page& page : pageList) imageList.append(page.dataUrl);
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
