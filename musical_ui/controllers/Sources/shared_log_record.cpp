/*
 * Keeps, beside a folder's change logs, a small JSON file naming those confirmed as shared. Both
 * public functions derive its path from a change log's path and use the same reader: the query
 * looks up one file name, while recording merges the new names into the old ones and replaces the
 * whole file.
 */
#include "musical_ui/controllers/Sources/shared_log_record.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <QString>
#include <filesystem>
#include <set>
#include <stdexcept>

namespace zarn::qt {
namespace {

namespace fs = std::filesystem;

const QString kVersion = QStringLiteral("1.0");
const QString kSharedKey = QStringLiteral("shared");

QString RecordPathBeside(const std::string& changeLogPath) {
    return QString::fromStdString((fs::path(changeLogPath).parent_path() / kSharedLogRecordName).string());
}

QString FileName(const std::string& changeLogPath) {
    return QString::fromStdString(fs::path(changeLogPath).filename().string());
}

// Broken JSON needs no test of its own: it gives an empty object, whose version reads as "" and
// fails the comparison. A record of another version counts as empty too.
std::set<QString> ReadRecord(const QString& recordPath) {
    QFile file(recordPath);
    if (!file.open(QIODevice::ReadOnly)) return {};
    const QJsonObject object = QJsonDocument::fromJson(file.readAll()).object();
    if (object.value(QStringLiteral("version")).toString() != kVersion) return {};
    std::set<QString> names;
    for (const QJsonValue& name : object.value(kSharedKey).toArray()) {
        if (name.isString()) names.insert(name.toString());
    }
    return names;
}

}  // namespace

bool IsRecordedShared(const std::string& changeLogPath) {
    if (changeLogPath.empty()) return false;
    return ReadRecord(RecordPathBeside(changeLogPath)).count(FileName(changeLogPath)) != 0;
}

void RecordShared(const std::vector<std::string>& changeLogPaths) {
    if (changeLogPaths.empty()) return;
    // The first path alone decides the folder, so the others must lie in it: just their file names
    // are kept.
    const QString recordPath = RecordPathBeside(changeLogPaths.front());
    std::set<QString> names = ReadRecord(recordPath);
    for (const std::string& path : changeLogPaths) names.insert(FileName(path));
    QJsonArray list;
    for (const QString& name : names) list.append(name);
    const QByteArray text =
        QJsonDocument(QJsonObject{{QStringLiteral("version"), kVersion}, {kSharedKey, list}}).toJson();
    QSaveFile file(recordPath);
    // The order counts: a failed open or short write skips commit, and QSaveFile then discards its
    // temporary file.
    if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size() || !file.commit()) {
        throw std::runtime_error("The record of shared change logs " + recordPath.toStdString() +
                                 " could not be written: " + file.errorString().toStdString());
    }
}

}  // namespace zarn::qt
