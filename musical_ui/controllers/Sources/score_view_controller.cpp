#include "musical_ui/controllers/Sources/score_view_controller.h"

#include <archive.h>
#include <archive_entry.h>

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

// The whole file, or empty bytes when it cannot be read or is larger than
// the limit (both reported).
QByteArray ReadArchiveFile(const QString& path, std::int64_t limit) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        qWarning().noquote() << "Cannot read the score archive" << path << ":" << file.errorString();
        return {};
    }
    if (file.size() > limit) {
        qWarning().noquote() << "The score archive" << path << "is larger than" << limit << "bytes; not read.";
        return {};
    }
    return file.readAll();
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

ScoreViewController::~ScoreViewController() { ReleaseReader(); }

void ScoreViewController::ReleaseReader() {
    if (reader) archive_read_free(reader);
    reader = nullptr;
}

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
        if (qmlObject) qmlObject->setProperty("imageListModel", QStringList());
        return;
    }
    archiveBytes = ReadArchiveFile(folder.filePath(found.first()), limits.archiveBytes);
    GenerateArchive();
    if (reader) ReadPages();
    BuildImageList();
    if (!qmlObject) return;
    qmlObject->setProperty("imageListModel", imageList);
    // Runs from the event loop, after the view has taken the new list.
    QMetaObject::invokeMethod(qmlObject, "updateImages", Qt::QueuedConnection);
}

void ScoreViewController::GenerateArchive() {
    reader = archive_read_new();
    const char* failure = nullptr;
    if (!reader) {
        failure = "Failed to create the archive reader.";
    } else if (archive_read_support_format_tar(reader) != ARCHIVE_OK) {
        failure = "Failed to add TAR Support.";
    } else if (archive_read_support_filter_all(reader) != ARCHIVE_OK) {
        failure = "Failed to add ALL Support.";
    } else if (archive_read_open_memory(reader, archiveBytes.constData(), static_cast<size_t>(archiveBytes.size())) !=
               ARCHIVE_OK) {
        const char* reason = archive_error_string(reader);
        qWarning().noquote() << "Failed to open in-memory archive:" << (reason ? reason : "no data");
        ReleaseReader();
        return;
    }
    if (failure) {
        qWarning().noquote() << failure;
        ReleaseReader();
    }
}

void ScoreViewController::ReadPages() {
    std::int64_t decodedBytes = 0;
    archive_entry* entry = nullptr;
    while (archive_read_next_header(reader, &entry) == ARCHIVE_OK) {
        const char* path = archive_entry_pathname(entry);
        if (!path) continue;
        const QString name = QString::fromUtf8(path);
        if (!name.endsWith(QLatin1String(".png")) || name.startsWith(QLatin1Char('.'))) continue;
        if (static_cast<int>(pageList.size()) >= limits.pages) {
            qWarning().noquote() << "The score has more than" << limits.pages << "pages; the rest are left out.";
            return;
        }
        QByteArray bytes;
        // The header's size is only a hint, trusted no further than the
        // archive's own size and the budget left: the data read counts.
        const la_int64_t expected = archive_entry_size_is_set(entry) ? archive_entry_size(entry) : 0;
        if (expected > 0 && expected <= archiveBytes.size() && expected <= limits.pageBytes - decodedBytes) {
            bytes.reserve(static_cast<qsizetype>(expected));
        }
        const void* block = nullptr;
        size_t size = 0;
        la_int64_t offset = 0;
        while (archive_read_data_block(reader, &block, &size, &offset) == ARCHIVE_OK) {
            decodedBytes += static_cast<std::int64_t>(size);
            if (decodedBytes > limits.pageBytes) {
                qWarning().noquote() << "The score's pages pass" << limits.pageBytes
                                     << "bytes; the rest are left out.";
                return;
            }
            bytes.append(static_cast<const char*>(block), static_cast<qsizetype>(size));
        }
        pageList.push_back({PageNumberOf(name), DataUrlOf(bytes)});
    }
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
